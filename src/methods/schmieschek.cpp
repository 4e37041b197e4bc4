// Schmieschek: 97 items with the answers a to d typed as "1" to "4".
#include "methods/method.h"

namespace tala {

namespace {

constexpr int kItems = 97;

EntryWindowDecl entryWindow()
{
    EntryWindowDecl w;
    w.name = QStringLiteral("Form19");
    w.caption = QStringLiteral("Шмишек");
    w.client = {6720, 3825};
    w.labels = {
        {QStringLiteral("Label1"), QStringLiteral("Методика Шмишека"), {120, 120, 2655, 375}, {12, true}},
        {QStringLiteral("Label2"), QStringLiteral("Результаты: a - 1, b - 2, c - 3, d - 4"),
         {3000, 240, 3375, 255}, {8.25, true}},
    };
    addOneGrid(w,
               {.itemsPerRow = {25, 25, 25, 22}, .left = 240, .step = 240, .firstTop = 840, .rowStep = 600,
                .boxWidth = 150, .boxHeight = 285, .labelRise = 240},
               itemNumbers(kItems));
    w.keys.accepted = QStringLiteral("1234");
    addStandardButtons(w, {240, 3120, 1335, 375}, {3840, 3120, 1215, 375}, {5280, 3120, 1215, 375});
    w.tabOrder = standardTabOrder(w);
    w.failedCheckFocusesFirstBox = false; // the focus stays on "Результат"
    w.clearFocusesFirstBox = true;
    return w;
}

} // namespace

Method schmieschekMethod()
{
    return {.menuEntry = QStringLiteral("Шмишека"), .entryWindowName = QStringLiteral("Form19"), .entryWindow = entryWindow};
}

} // namespace tala
