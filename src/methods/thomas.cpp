// Thomas: 30 forced-choice items, "1" for alternative a and "0" for alternative b.
#include "methods/method.h"

namespace tala {

namespace {

constexpr int kItems = 30;

EntryWindowDecl entryWindow()
{
    EntryWindowDecl w;
    w.name = QStringLiteral("Form8");
    w.caption = QStringLiteral("Томас");
    w.client = {6030, 2760};
    w.labels = {
        {QStringLiteral("Label1"), QStringLiteral("Методика Томаса"), {360, 120, 2535, 375}, {12, true}},
        {QStringLiteral("Label2"), QStringLiteral("Результат 1 или 0 (a или b)"), {3360, 240, 3135, 255}},
    };
    addOneGrid(w,
               {.itemsPerRow = {15, 15}, .left = 1080, .step = 240, .firstTop = 1080, .rowStep = 720,
                .boxWidth = 150, .boxHeight = 285, .labelRise = 360},
               itemNumbers(kItems));
    w.keys.accepted = QStringLiteral("01");
    addStandardButtons(w, {240, 2280, 1335, 375}, {3000, 2280, 1215, 375}, {4560, 2280, 1215, 375});
    w.tabOrder = standardTabOrder(w);
    return w;
}

} // namespace

Method thomasMethod()
{
    return {.menuEntry = QStringLiteral("Томаса"), .entryWindowName = QStringLiteral("Form8"), .entryWindow = entryWindow};
}

} // namespace tala
