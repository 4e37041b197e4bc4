#include "methods/method.h"

namespace tala {

namespace {

EntryWindowSpec entryWindow()
{
    EntryWindowSpec w;
    w.name = QStringLiteral("Form8");
    w.caption = QStringLiteral("Томас");
    w.client = {6000, 4000};
    return w;
}

} // namespace

Method thomasMethod()
{
    return {QStringLiteral("Томаса"), entryWindow};
}

} // namespace tala
