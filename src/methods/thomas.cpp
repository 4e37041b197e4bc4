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
    GridDecl grid{1, {}};
    std::vector<TwipsRect> labelRects;
    for (int r = 0; r < 2; ++r) {
        for (const TwipsRect &box : row(15, 1080, 1080 + 720 * r, 240, 150, 285)) {
            grid.boxes.push_back(box);
            labelRects.push_back({box.left, box.top - 360, 255, 255});
        }
    }
    w.grids = {grid};
    addElementLabels(w.labels, QStringLiteral("Label3"), labelRects, itemNumbers(kItems));
    oneGridEntryOrder(w, kItems);
    w.keys.accepted = QStringLiteral("01");
    w.clearButton = {QStringLiteral("Command3"), QStringLiteral("Очистить"), {240, 2280, 1335, 375}};
    w.resultButton = {QStringLiteral("Command2"), QStringLiteral("Результат"), {3000, 2280, 1215, 375}};
    w.cancelButton = {QStringLiteral("Command1"), QStringLiteral("Отмена"), {4560, 2280, 1215, 375}};
    w.tabOrder = boxesThen(w.entryOrder, {QStringLiteral("Command1"), QStringLiteral("Command2"),
                                          QStringLiteral("Command3")});
    w.check = Check::Completeness;
    w.failedCheckFocusesFirstBox = true;
    return w;
}

} // namespace

Method thomasMethod()
{
    return {.menuEntry = QStringLiteral("Томаса"), .entryWindowName = QStringLiteral("Form8"), .entryWindow = entryWindow};
}

} // namespace tala
