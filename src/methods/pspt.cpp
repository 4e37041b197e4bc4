#include "methods/method.h"

namespace tala {

namespace {

EntryWindowSpec entryWindow()
{
    EntryWindowSpec w;
    w.name = QStringLiteral("Form17");
    w.caption = QStringLiteral("PSPT");
    w.client = {6000, 4000};
    return w;
}

} // namespace

Method psptMethod()
{
    return {QStringLiteral("PSPT"), entryWindow};
}

} // namespace tala
