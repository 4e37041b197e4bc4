#include "methods/method.h"

namespace tala {

namespace {

EntryWindowSpec entryWindow()
{
    EntryWindowSpec w;
    w.name = QStringLiteral("Form6");
    w.caption = QStringLiteral("В.Шутц");
    w.client = {6000, 4000};
    return w;
}

} // namespace

Method schutzMethod()
{
    return {QStringLiteral("В.Шутца"), entryWindow};
}

} // namespace tala
