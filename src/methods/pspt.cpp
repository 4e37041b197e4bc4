// PSPT: 107 items answered 0, 1 or 2, summed into fourteen scales A to N.
#include "core/answervalue.h"
#include "core/numbertext.h"
#include "methods/method.h"

#include <array>

namespace tala {

namespace {

constexpr int kItems = 107;
constexpr int kScales = 14;

// Items of the scales A to N. Items 53 and 57 count for A and C, item 55 for B and C; every
// other item for exactly one scale.
const std::array<std::vector<int>, kScales> kKey = {{
    {53, 54, 56, 57, 79, 80, 84},
    {55, 58, 59, 60, 93, 94, 95},
    {12, 16, 53, 55, 57, 63, 88, 96, 97},
    {19, 81, 83, 102, 103, 104, 105, 106},
    {8, 9, 45, 51, 85, 89, 100, 101, 107},
    {15, 46, 47, 48, 49, 50, 86, 87},
    {10, 13, 14, 17, 18, 20, 24, 52, 78},
    {61, 62, 64, 65, 66, 91, 92},
    {22, 38, 39, 40, 41, 42, 43, 44},
    {1, 2, 3, 4, 21, 23, 72, 99},
    {5, 30, 32, 67, 68, 69, 70},
    {11, 31, 73, 74, 75, 76, 77, 82},
    {6, 7, 29, 33, 34, 35, 36, 37},
    {25, 26, 27, 28, 71, 90, 98},
}};

const QString kScaleLetters = QStringLiteral("ABCDEFGHIJKLMN");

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
    // clang-format off
    w.labels = {
        {QStringLiteral("Label1"), QStringLiteral("PSPT"), {120, 120, 1095, 375}, {12, true}},
        {QStringLiteral("Label2"), QStringLiteral("Результаты: 0, 1, 2"), {5040, 360, 1935, 255}, {8.25, true}},
    };
    // clang-format on
    // clang-format off
    addOneGrid(w,
               {.itemsPerRow = {27, 27, 27, 26}, .left = 240, .step = 240, .firstTop = 960, .rowStep = 600,
                .boxWidth = 150, .boxHeight = 285, .labelRise = 240},
               itemLabelTexts());
    // clang-format on
    w.keys.accepted = QStringLiteral("012");
    addStandardButtons(w, {240, 3360, 1215, 375}, {4320, 3360, 1215, 375}, {5760, 3360, 1215, 375});
    w.tabOrder = standardTabOrder(w);
    w.clearFocusesFirstBox = true;
    return w;
}

// One row per scale: "Шкала A" … "Шкала N" (Label1 … Label14) and the sums in Label15 … Label28.
ResultsWindowDecl resultsWindow()
{
    ResultsWindowDecl w;
    w.name = QStringLiteral("Form18");
    w.caption = QStringLiteral("Результаты PSPT");
    w.client = {2730, 5985};
    QStringList captions, names;
    std::vector<ValueRange> ranges; // a scale sums the answers 0 to 2 of its items
    for (QChar letter : kScaleLetters) {
        captions << QStringLiteral("Шкала ") + letter;
        names << QStringLiteral("pspt_") + letter.toLower();
        ranges.push_back(wholeRange(0, 2 * qint64(kKey[size_t(ranges.size())].size())));
    }
    // clang-format off
    addCaptionValueRows(w,
                        {.firstCaption = 1, .firstValue = 15, .top = 120, .captionLeft = 480,
                         .captionWidth = 975, .valueLeft = 1560, .valueWidth = 735},
                        captions, names, ranges);
    // clang-format on
    w.okButton = {QStringLiteral("Command1"), QStringLiteral("OK!"), {720, 5400, 1215, 375}, {8.25, true}};
    return w;
}

// The scoring step of the PSPT entry window: each scale sums the numeric answers of its items
// (the number at the start of a box's text, 0 when it has none).
LabelTexts Pod17(const AnswerSheet &answers, QChar)
{
    LabelTexts out;
    out.reserve(kScales);
    for (int s = 0; s < kScales; ++s) {
        qint64 sum = 0;
        for (int item : kKey[size_t(s)])
            sum += leadingNumber(answers.text(1, item - 1));
        out.push_back({labelName(15 + s), generalNumberText(sum)});
    }
    return out;
}

// The profile: a bar per scale.
ProfileDecl profile()
{
    ProfileSection bars;
    for (int s = 0; s < kScales; ++s) {
        const QChar letter = kScaleLetters.at(s);
        bars.scales.push_back({QStringLiteral("pspt_") + letter.toLower(), letter});
    }
    return {{bars}};
}

Method psptMethod()
{
    return {.menuEntry = QStringLiteral("PSPT"),
            .latinName = QStringLiteral("pspt"),
            .entryWindow = entryWindow,
            .resultsWindow = resultsWindow,
            .score = Pod17,
            .profile = profile};
}

// Seventh in the method list.
const MethodRegistration registration{7, psptMethod};

} // namespace

} // namespace tala
