// B-5: 60 statements answered 1 to 5, rotating through the five scales N, E, O, A, C.
#include "core/answervalue.h"
#include "core/numbertext.h"
#include "methods/method.h"

#include <algorithm>
#include <array>
#include <vector>

namespace tala {

namespace {

constexpr int kItems = 60;
constexpr int kScales = 5;
constexpr int kItemsPerScale = 12;

// The reverse-keyed items of the scales N, E, O, A and C; they contribute 6 minus the answer
// (1 and 5 swap, 2 and 4 swap, 3 stays). Every other item contributes its answer.
const std::array<std::vector<int>, kScales> kReversed = {{
    {1, 16, 31, 46},                 // N
    {12, 27, 42, 57},                // E
    {3, 8, 18, 23, 33, 38, 48},      // O
    {9, 14, 24, 29, 39, 44, 54, 59}, // A
    {15, 30, 45, 55},                // C
}};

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
    // clang-format off
    w.labels = {
        {QStringLiteral("Label1"), QStringLiteral("Методика B - 5"), {1800, 120, 2775, 375}, {18}, true},
        {QStringLiteral("Label3"), QStringLiteral("Варианты ответов: 1 2 3 4 5"), {3000, 840, 3255, 255},
         {8.25, true}},
    };
    // clang-format on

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
    w.tabOrder = boxesThen(
        gridByGrid, {QStringLiteral("Command1"), QStringLiteral("Command2"), QStringLiteral("Command3")});

    w.check = Check::ExactValues;
    w.failedCheckFocusesFirstBox = false;
    return w;
}

ResultsWindowDecl resultsWindow()
{
    ResultsWindowDecl w;
    w.name = QStringLiteral("Form12");
    w.caption = QStringLiteral("Результаты B-5");
    w.client = {2955, 3510};
    w.labels.push_back({QStringLiteral("Label11"),
                        QStringLiteral("Результаты теста B-5"),
                        {120, 120, 2655, 375},
                        {9.75, true},
                        true});
    // One row per scale: its caption Label1 … Label5 and its total Label6 … Label10.
    const QStringList captions = {QStringLiteral(" N ="), QStringLiteral(" E ="), QStringLiteral(" O ="),
                                  QStringLiteral(" A ="), QStringLiteral(" C =")};
    // clang-format off
    addCaptionValueRows(w,
                        {.firstCaption = 1, .firstValue = 6, .top = 960, .captionLeft = 960,
                         .captionWidth = 375, .valueLeft = 1440, .valueWidth = 855},
                        captions,
                        {QStringLiteral("b5_n"), QStringLiteral("b5_e"), QStringLiteral("b5_o"),
                         QStringLiteral("b5_a"), QStringLiteral("b5_c")},
                        // twelve answers of 1 to 5 each, turned round or not
                        std::vector<ValueRange>(kScales, wholeRange(kItemsPerScale * 1, kItemsPerScale * 5)));
    // clang-format on
    w.okButton = {QStringLiteral("Command1"), QStringLiteral("OK!"), {720, 2880, 1575, 495}, {9.75, true}};
    return w;
}

bool isReversed(int item)
{
    const std::vector<int> &items = kReversed[size_t((item - 1) % kScales)];
    return std::find(items.begin(), items.end(), item) != items.end();
}

// The scoring of "Результат" once every box holds one of 1 to 5: each scale sums the answers
// of its twelve items, reverse-keyed ones turned round, and shows the total with a leading blank.
LabelTexts scaleTotals(const AnswerSheet &answers, QChar)
{
    std::array<qint64, kScales> total{};
    for (int n = 1; n <= kItems; ++n) {
        const long long answer = leadingNumber(answers.text(itemBox(n)));
        total[size_t((n - 1) % kScales)] += isReversed(n) ? 6 - answer : answer;
    }
    LabelTexts out;
    out.reserve(kScales);
    for (int s = 0; s < kScales; ++s)
        out.push_back({labelName(6 + s), signedBlankNumberText(Decimal{total[size_t(s)], 0})});
    return out;
}

// The profile: a bar per scale.
ProfileDecl profile()
{
    ProfileSection bars;
    const QString letters = QStringLiteral("NEOAC");
    for (QChar letter : letters)
        bars.scales.push_back({QStringLiteral("b5_") + letter.toLower(), letter});
    return {{bars}};
}

Method b5Method()
{
    return {.menuEntry = QStringLiteral("B-5"),
            .latinName = QStringLiteral("b5"),
            .entryWindow = entryWindow,
            .resultsWindow = resultsWindow,
            .score = scaleTotals,
            .profile = profile};
}

// Second in the method list.
const MethodRegistration registration{2, b5Method};

} // namespace

} // namespace tala
