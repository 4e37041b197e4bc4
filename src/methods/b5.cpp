#include "methods/method.h"

namespace tala {

namespace {

EntryWindowSpec entryWindow()
{
    EntryWindowSpec w;
    w.name = QStringLiteral("Form10");
    w.caption = QStringLiteral("B - 5");
    w.client = {6000, 4000};
    return w;
}

} // namespace

Method b5Method()
{
    return {QStringLiteral("B-5"), entryWindow};
}

} // namespace tala
