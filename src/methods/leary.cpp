#include "methods/method.h"

namespace tala {

namespace {

EntryWindowSpec entryWindow()
{
    EntryWindowSpec w;
    w.name = QStringLiteral("Form9");
    w.caption = QStringLiteral("Т.Лири");
    w.client = {6000, 4000};
    return w;
}

} // namespace

Method learyMethod()
{
    return {QStringLiteral("Т.Лири"), entryWindow};
}

} // namespace tala
