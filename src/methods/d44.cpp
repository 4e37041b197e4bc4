// D-44: 44 domino tiles "d/d" and the working time in minutes.
#include "methods/method.h"

namespace tala {

namespace {

constexpr int kItems = 44;

EntryWindowDecl entryWindow()
{
    EntryWindowDecl w;
    w.name = QStringLiteral("Form21");
    w.caption = QStringLiteral("D-44");
    w.client = {7770, 3270};
    w.labels = {
        {QStringLiteral("Label1"), QStringLiteral("Методика D-44"), {120, 120, 2415, 375}, {13.5, true}},
        {QStringLiteral("Label2"), QStringLiteral("Пример ввода: 5/3"), {4440, 240, 1935, 255}, {8.25, true}},
        {QStringLiteral("Label4"), QStringLiteral("Время:"), {5760, 720, 975, 255}, {8.25, true}},
    };
    addOneGrid(w,
               {.itemsPerRow = {11, 11, 11, 11}, .left = 120, .step = 480, .firstTop = 960, .rowStep = 600,
                .boxWidth = 375, .boxHeight = 285, .labelRise = 240},
               itemNumbers(kItems));
    // Digits compose a tile with the box's first character; "/" is typed in place.
    w.keys.accepted = QStringLiteral("0123456/");
    w.keys.typing = Typing::Tile;
    w.keys.maxLength = 3;
    w.keys.firstBoxBackspaceEdits = true;
    w.minutesBox = MinutesBoxDecl{QStringLiteral("Text2"), {6960, 720, 495, 285}, QStringLiteral("25"), 25,
                     QStringLiteral("Не может быть > 25."), QStringLiteral("Время")};
    addStandardButtons(w, {5880, 1560, 1455, 375}, {5880, 2160, 1455, 375}, {5880, 2760, 1455, 375});
    w.tabOrder = standardTabOrder(w, {QStringLiteral("Text2")});
    // No check: empty answers are marked and count as not attempted.
    w.check = Check::MarkEmpty;
    w.emptyMark = QStringLiteral("-");
    w.activationFocusesFirstBox = false; // box 1 has the focus only by being first in tab order
    return w;
}

} // namespace

Method d44Method()
{
    return {.menuEntry = QStringLiteral("D-44"), .entryWindowName = QStringLiteral("Form21"), .entryWindow = entryWindow};
}

} // namespace tala
