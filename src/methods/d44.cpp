#include "methods/method.h"

namespace tala {

namespace {

EntryWindowSpec entryWindow()
{
    EntryWindowSpec w;
    w.name = QStringLiteral("Form21");
    w.caption = QStringLiteral("D-44");
    w.client = {6000, 4000};
    return w;
}

} // namespace

Method d44Method()
{
    return {QStringLiteral("D-44"), entryWindow};
}

} // namespace tala
