// B-5: 60 statements answered 1 to 5, rotating through the five scales N, E, O, A, C.
#include "methods/method.h"

namespace tala {

namespace {

constexpr int kItems = 60;
constexpr int kScales = 5;
constexpr int kItemsPerScale = 12;

// Grid Text<g> holds the items of scale g: item n is element (n − 1) div 5 of grid
// ((n − 1) mod 5) + 1.
BoxRef itemBox(int item)
{
    return {(item - 1) % kScales + 1, (item - 1) / kScales};
}

EntryWindowDecl entryWindow()
{
    EntryWindowDecl w;
    w.name = QStringLiteral("Form10");
    w.caption = QStringLiteral("B - 5");
    w.client = {6885, 4950};
    w.labels = {
        {QStringLiteral("Label1"), QStringLiteral("Методика B - 5"), {1800, 120, 2775, 375}, {18}, true},
        {QStringLiteral("Label3"), QStringLiteral("Варианты ответов: 1 2 3 4 5"), {3000, 840, 3255, 255},
         {8.25, true}},
    };

    // Six rows of ten items; each item's box stands 360 twips right of its number.
    for (int g = 1; g <= kScales; ++g)
        w.grids.push_back({g, std::vector<TwipsRect>(kItemsPerScale)});
    std::vector<TwipsRect> labelRects;
    for (int n = 1; n <= kItems; ++n) {
        const int left = 240 + 600 * ((n - 1) % 10);
        const int top = 1320 + 480 * ((n - 1) / 10);
        labelRects.push_back({left, top, 375, 255});
        const BoxRef box = itemBox(n);
        w.grids[size_t(box.grid - 1)].boxes[size_t(box.index)] = {left + 360, top, 150, 285};
        w.entryOrder.push_back(box);
        w.itemNames.push_back(QStringLiteral("Вопрос %1").arg(n));
    }
    addElementLabels(w.labels, QStringLiteral("Label2"), labelRects, itemNumbers(kItems));

    w.keys.accepted = QStringLiteral("12345");
    addStandardButtons(w, {120, 4320, 1215, 375}, {3600, 4320, 1335, 375}, {5160, 4320, 1455, 375});

    // Grid by grid, then "Отмена", "Результат", "Очистить".
    std::vector<BoxRef> gridByGrid;
    for (int g = 1; g <= kScales; ++g)
        for (int i = 0; i < kItemsPerScale; ++i)
            gridByGrid.push_back({g, i});
    w.tabOrder = boxesThen(gridByGrid, {QStringLiteral("Command1"), QStringLiteral("Command2"),
                                        QStringLiteral("Command3")});

    w.check = Check::ExactValues;
    w.failedCheckFocusesFirstBox = false;
    return w;
}

} // namespace

Method b5Method()
{
    return {.menuEntry = QStringLiteral("B-5"), .entryWindowName = QStringLiteral("Form10"), .entryWindow = entryWindow};
}

} // namespace tala
