#include "methods/method.h"

namespace tala {

namespace {

EntryWindowSpec entryWindow()
{
    EntryWindowSpec w;
    w.name = QStringLiteral("Form15");
    w.caption = QStringLiteral("Гилфорд");
    w.client = {6000, 4000};
    return w;
}

} // namespace

Method guilfordMethod()
{
    return {QStringLiteral("Гилфорда"), entryWindow};
}

} // namespace tala
