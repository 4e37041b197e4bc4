#include "methods/method.h"

namespace tala {

namespace {

EntryWindowSpec entryWindow()
{
    EntryWindowSpec w;
    w.name = QStringLiteral("Form23");
    w.caption = QStringLiteral("МЛВ");
    w.client = {6000, 4000};
    return w;
}

} // namespace

Method mlvMethod()
{
    return {QStringLiteral("МЛВ"), entryWindow};
}

} // namespace tala
