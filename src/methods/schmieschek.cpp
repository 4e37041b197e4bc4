#include "methods/method.h"

namespace tala {

namespace {

EntryWindowSpec entryWindow()
{
    EntryWindowSpec w;
    w.name = QStringLiteral("Form19");
    w.caption = QStringLiteral("Шмишек");
    w.client = {6000, 4000};
    return w;
}

} // namespace

Method schmieschekMethod()
{
    return {QStringLiteral("Шмишека"), entryWindow};
}

} // namespace tala
