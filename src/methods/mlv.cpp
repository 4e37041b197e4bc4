// MLV: 26 items answered "1" or "0".
#include "methods/method.h"

namespace tala {

namespace {

constexpr int kItems = 26;

EntryWindowDecl entryWindow()
{
    EntryWindowDecl w;
    w.name = QStringLiteral("Form23");
    w.caption = QStringLiteral("МЛВ");
    w.client = {7830, 2520};
    w.labels = {
        {QStringLiteral("Label1"), QStringLiteral("Методика МЛВ"), {240, 120, 2535, 375}, {13.5, true}},
        {QStringLiteral("Label2"), QStringLiteral("Результаты: 1 или 0"), {5400, 240, 2175, 255}, {8.25, true}},
    };
    addOneGrid(w,
               {.itemsPerRow = {13, 13}, .left = 360, .step = 360, .firstTop = 1080, .rowStep = 720,
                .boxWidth = 150, .boxHeight = 285, .labelRise = 240},
               itemNumbers(kItems));
    // A digit is added at the caret, not put in the box's place; Esc empties the box.
    w.keys.accepted = QStringLiteral("01");
    w.keys.typing = Typing::Append;
    w.keys.clearKey = Code::Esc;
    addStandardButtons(w, {5760, 720, 1335, 375}, {5760, 1440, 1335, 375}, {5760, 1920, 1335, 375});
    w.tabOrder = standardTabOrder(w);
    // Deliberately stricter than a completeness check: a box holding two digits ("10") would pass
    // it and then count for no pole, so "Результат" refuses every box that is not exactly "1" or
    // "0" with the usual message, and the focus stays on the button.
    w.check = Check::ExactValues;
    w.failedCheckFocusesFirstBox = false;
    w.clearFocusesFirstBox = true;
    return w;
}

} // namespace

Method mlvMethod()
{
    return {.menuEntry = QStringLiteral("МЛВ"), .entryWindowName = QStringLiteral("Form23"), .entryWindow = entryWindow};
}

} // namespace tala
