// Guilford's social intelligence test: four subtests of 14, 15, 12 and 14 multiple-choice items,
// the choices a to d typed as 1 to 4.
#include "core/answervalue.h"
#include "core/numbertext.h"
#include "methods/method.h"

#include <array>

namespace tala {

namespace {

constexpr int kSubtests = 4;
constexpr int kBoxesPerRow = 15;
constexpr std::array<int, kSubtests> kItemCounts = {14, 15, 12, 14};
constexpr std::array<int, kSubtests> kRowTops = {1080, 1440, 1800, 2160};

// The keyed choice of every item, subtest by subtest, items 1 onward; the choices a, b, c, d
// are typed as 1, 2, 3, 4.
constexpr std::array<const char *, kSubtests> kKey = {
    "bbbcaccccccaab",  // subtest 1, 14 items
    "adccbabbadaabdd", // subtest 2, 15 items
    "cccaabbabcab",    // subtest 3, 12 items
    "dccbaadaababba",  // subtest 4, 14 items
};

constexpr bool keyMatchesItemCounts()
{
    for (size_t s = 0; s < kSubtests; ++s) {
        int n = 0;
        while (kKey[s][n])
            ++n;
        if (n != kItemCounts[s])
            return false;
    }
    return true;
}
static_assert(keyMatchesItemCounts());

EntryWindowDecl entryWindow()
{
    EntryWindowDecl w;
    w.name = QStringLiteral("Form15");
    w.caption = QStringLiteral("Гилфорд");
    w.client = {6780, 3315};
    // clang-format off
    w.labels = {
        {QStringLiteral("Label1"), QStringLiteral("Методика Гилфорда"), {120, 120, 2655, 255}, {9.75, true}},
        {QStringLiteral("Label2"), QStringLiteral("Ввод результатов: a - 1; b - 2; c - 3; d - 4"),
         {2880, 240, 3780, 255}},
    };
    // clang-format on

    // One row of 15 boxes per subtest; the boxes beyond a subtest's items are spares that
    // always hold "None", so that the completeness check over all sixty boxes passes on them.
    for (int s = 0; s < kSubtests; ++s) {
        const int grid = s + 1;
        w.labels.push_back({labelName(3 + s),
                            QStringLiteral("Субтест №%1").arg(grid),
                            {120, kRowTops[size_t(s)], 1095, 255},
                            {8.25, true}});
        w.grids.push_back({grid, row(kBoxesPerRow, 1320, kRowTops[size_t(s)], 360, 255, 285)});
        for (int j = 0; j < kBoxesPerRow; ++j) {
            if (j < kItemCounts[size_t(s)]) {
                w.entryOrder.push_back({grid, j});
                w.itemNames.push_back(QStringLiteral("Субтест №%1, вопрос %2").arg(grid).arg(j + 1));
            } else {
                w.spareBoxes.push_back({grid, j});
            }
        }
    }
    w.spareText = QStringLiteral("None");
    // Item numbers restart in every subtest, so the labels above the first row number the columns.
    addElementLabels(w.labels, QStringLiteral("Label7"), row(kBoxesPerRow, 1320, 720, 360, 255, 255),
                     itemNumbers(kBoxesPerRow));

    w.keys.accepted = QStringLiteral("1234");
    // Backspace in the first box of a subtest steps back to the previous subtest's last item
    // and leaves that answer alone.
    w.keys.stepBackAcrossGridsKeepsPrevious = true;
    addStandardButtons(w, {240, 2760, 1215, 375}, {3600, 2760, 1215, 375}, {5040, 2760, 1215, 375});
    w.tabOrder = standardTabOrder(w);

    return w;
}

ResultsWindowDecl resultsWindow()
{
    ResultsWindowDecl w;
    w.name = QStringLiteral("Form16");
    w.caption = QStringLiteral("Результаты Гилфорда");
    w.client = {3150, 2475};
    // One row per subtest: its caption Label1 … Label4 and its count Label5 … Label8.
    QStringList captions, names;
    std::vector<ValueRange> ranges; // a subtest counts its items answered with the keyed choice
    for (int s = 0; s < kSubtests; ++s) {
        captions << QStringLiteral("Субтест №%1 =").arg(1 + s);
        names << QStringLiteral("guilford_%1").arg(1 + s);
        ranges.push_back(wholeRange(0, kItemCounts[size_t(s)]));
    }
    // clang-format off
    addCaptionValueRows(w,
                        {.firstCaption = 1, .firstValue = 5, .top = 240, .captionLeft = 360,
                         .captionWidth = 1095, .valueLeft = 1680, .valueWidth = 1095},
                        captions, names, ranges);
    // clang-format on
    w.okButton = {QStringLiteral("Command1"), QStringLiteral("OK!"), {840, 1800, 1335, 375}, {8.25, true}};
    // Closing only re-enables the entry window; it is not brought back to the front.
    w.closingShowsEntryWindow = false;
    return w;
}

// The scoring step of the Guilford entry window: each subtest counts its items answered with the
// keyed choice. An answer counts only when its whole text is that digit as an integer; any other
// text counts as a wrong choice. The spare boxes are not items and are never read.
LabelTexts Pod15(const AnswerSheet &answers, QChar)
{
    LabelTexts out;
    out.reserve(kSubtests);
    for (int s = 0; s < kSubtests; ++s) {
        qint64 count = 0;
        for (int j = 0; j < kItemCounts[size_t(s)]; ++j) {
            long long answer = 0;
            const long long keyed = kKey[size_t(s)][j] - 'a' + 1;
            if (toInteger(answers.text(s + 1, j), &answer) && answer == keyed)
                ++count;
        }
        out.push_back({labelName(5 + s), generalNumberText(count)});
    }
    return out;
}

// The profile: a bar per subtest.
ProfileDecl profile()
{
    ProfileSection bars;
    for (int s = 0; s < kSubtests; ++s)
        bars.scales.push_back(
            {QStringLiteral("guilford_%1").arg(1 + s), QStringLiteral("Субтест №%1").arg(1 + s)});
    return {{bars}};
}

Method guilfordMethod()
{
    return {.menuEntry = QStringLiteral("Гилфорда"),
            .latinName = QStringLiteral("guilford"),
            .entryWindow = entryWindow,
            .resultsWindow = resultsWindow,
            .score = Pod15,
            .inputNote = QStringLiteral("subtests 1 to 4, items ascending."),
            .profile = profile};
}

// Sixth in the method list.
const MethodRegistration registration{6, guilfordMethod};

} // namespace

} // namespace tala
