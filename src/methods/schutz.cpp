// Schutz: 54 items answered with one digit each.
#include "methods/method.h"

namespace tala {

namespace {

constexpr int kItems = 54;

EntryWindowDecl entryWindow()
{
    EntryWindowDecl w;
    w.name = QStringLiteral("Form6");
    w.caption = QStringLiteral("В.Шутц");
    w.client = {6210, 3825};
    // The hint stands to the right of the first row of boxes.
    w.labels = {
        {QStringLiteral("Label1"), QStringLiteral("Методика В.Шутца"), {240, 120, 2655, 375}, {12, true}},
        {QStringLiteral("Label2"), QStringLiteral("Результат 0 - 9          "), {4620, 960, 1530, 255}},
    };
    addOneGrid(w,
               {.itemsPerRow = {18, 18, 18}, .left = 240, .step = 240, .firstTop = 960, .rowStep = 720,
                .boxWidth = 150, .boxHeight = 285, .labelRise = 360},
               itemNumbers(kItems));
    w.keys.accepted = QStringLiteral("0123456789");
    addStandardButtons(w, {120, 3240, 1455, 375}, {2520, 3240, 1455, 375}, {4440, 3240, 1455, 375});
    // "Отмена" and "Результат" come before the boxes in this window's tab order.
    w.tabOrder = QStringList{QStringLiteral("Command1"), QStringLiteral("Command2")}
                 + boxesThen(w.entryOrder, {QStringLiteral("Command3")});
    return w;
}

} // namespace

Method schutzMethod()
{
    return {.menuEntry = QStringLiteral("В.Шутца"), .entryWindowName = QStringLiteral("Form6"), .entryWindow = entryWindow};
}

} // namespace tala
