// PSPT: 107 items answered 0, 1 or 2.
#include "methods/method.h"

namespace tala {

namespace {

constexpr int kItems = 107;

// The item labels show the item number modulo 100: items 100 to 107 read "0" to "7".
QStringList itemLabelTexts()
{
    QStringList texts;
    for (int item = 1; item <= kItems; ++item)
        texts << QString::number(item % 100);
    return texts;
}

EntryWindowDecl entryWindow()
{
    EntryWindowDecl w;
    w.name = QStringLiteral("Form17");
    w.caption = QStringLiteral("PSPT");
    w.client = {7230, 3930};
    w.labels = {
        {QStringLiteral("Label1"), QStringLiteral("PSPT"), {120, 120, 1095, 375}, {12, true}},
        {QStringLiteral("Label2"), QStringLiteral("Результаты: 0, 1, 2"), {5040, 360, 1935, 255}, {8.25, true}},
    };
    addOneGrid(w,
               {.itemsPerRow = {27, 27, 27, 26}, .left = 240, .step = 240, .firstTop = 960, .rowStep = 600,
                .boxWidth = 150, .boxHeight = 285, .labelRise = 240},
               itemLabelTexts());
    w.keys.accepted = QStringLiteral("012");
    addStandardButtons(w, {240, 3360, 1215, 375}, {4320, 3360, 1215, 375}, {5760, 3360, 1215, 375});
    w.tabOrder = standardTabOrder(w);
    w.clearFocusesFirstBox = true;
    return w;
}

} // namespace

Method psptMethod()
{
    return {.menuEntry = QStringLiteral("PSPT"), .entryWindowName = QStringLiteral("Form17"), .entryWindow = entryWindow};
}

} // namespace tala
