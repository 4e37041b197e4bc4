// LSI: 97 yes/no statements, each scoring for one of eight defence scales A to H.
#include "core/answervalue.h"
#include "core/numbertext.h"
#include "methods/method.h"

#include <array>

namespace tala {

namespace {

// The grid's row lengths in entryWindow must add up to this (25 + 25 + 25 + 22 = 97), and kKey
// must stay within 1 to 97, as Pod4 turns each of its numbers into a box index.
constexpr int kItems = 97;

// Items of the scales A to H.
const std::array<std::vector<int>, 8> kKey = {{
    {1, 16, 22, 28, 34, 42, 51, 61, 68, 77, 82, 90, 94},
    {6, 11, 19, 25, 35, 43, 49, 59, 66, 75, 85, 89},
    {2, 14, 18, 26, 33, 48, 50, 58, 69, 78, 86, 88, 93, 95},
    {3, 10, 24, 29, 37, 45, 52, 64, 65, 74},
    {7, 9, 23, 27, 38, 41, 55, 63, 71, 73, 84, 92, 96},
    {8, 15, 20, 31, 40, 47, 54, 60, 67, 76, 83, 91, 97},
    {4, 13, 17, 30, 36, 44, 56, 62, 70, 80, 81, 87},
    {5, 12, 21, 32, 39, 46, 53, 57, 72, 79},
}};

// Declares one box per item in a single grid; Pod4 later reads the boxes in that same item order.
EntryWindowDecl entryWindow()
{
    EntryWindowDecl w;
    w.name = QStringLiteral("Form4");
    w.caption = QStringLiteral("LSI");
    w.client = {6390, 4950};
    w.labels = {
        {QStringLiteral("Label1"), QStringLiteral(" Методика LSI"), {1800, 120, 1935, 375}, {13.5}, true},
        {QStringLiteral("Label2"), QStringLiteral("Результат - 1 или 0"), {4560, 600, 1695, 255}},
    };
    // clang-format off
    addOneGrid(w,
               {.itemsPerRow = {25, 25, 25, 22}, .left = 240, .step = 240, .firstTop = 1440, .rowStep = 720,
                .boxWidth = 150, .boxHeight = 285, .labelRise = 240},
               itemNumbers(kItems));
    // clang-format on
    w.keys.accepted = QStringLiteral("01");
    addStandardButtons(w, {120, 4320, 1335, 375}, {3120, 4320, 1335, 375}, {4800, 4320, 1335, 375});
    // Worked out from w as it stands, so it has to follow the grid and the buttons.
    w.tabOrder = standardTabOrder(w);
    return w;
}

// Lays out one row per scale in kKey order. Label1 is the heading, so captions take Label2 to
// Label9 and values Label10 to Label17, the labels Pod4 fills.
ResultsWindowDecl resultsWindow()
{
    ResultsWindowDecl w;
    w.name = QStringLiteral("Form5");
    w.caption = QStringLiteral("Результаты LSI");
    w.client = {2790, 4200};
    w.labels.push_back({QStringLiteral("Label1"),
                        QStringLiteral("Результаты теста LSI"),
                        {120, 120, 2535, 255},
                        {9.75, true}});
    QStringList captions, names;
    std::vector<ValueRange> ranges; // a scale counts its items answered "1"
    for (QChar letter : QStringLiteral("ABCDEFGH")) {
        captions << QStringLiteral("Шкала %1 :").arg(letter);
        names << QStringLiteral("lsi_") + letter.toLower();
        // The size before the push is the index of the current scale: for A it is 0, and kKey[0]
        // has 13 items, giving the range 0 to 13.
        ranges.push_back(wholeRange(0, qint64(kKey[size_t(ranges.size())].size())));
    }
    // clang-format off
    addCaptionValueRows(w,
                        {.firstCaption = 2, .firstValue = 10, .top = 600, .captionLeft = 480,
                         .captionWidth = 855, .valueLeft = 1440, .valueWidth = 855},
                        captions, names, ranges);
    // clang-format on
    w.okButton = {QStringLiteral("Command1"), QStringLiteral("OK!"), {720, 3600, 1335, 375}, {9.75, true}};
    return w;
}

// The scoring step of the LSI entry window: each scale counts the answers "1" of its items.
LabelTexts Pod4(const AnswerSheet &answers, QChar)
{
    std::array<long long, 8> score{};
    for (int s = 0; s < 8; ++s)
        for (int item : kKey[size_t(s)])
            score[size_t(s)] += leadingNumber(answers.text(1, item - 1));
    LabelTexts out;
    out.reserve(8);
    // The 10 must match firstValue in resultsWindow, or scores land beside the wrong captions.
    for (int s = 0; s < 8; ++s)
        out.push_back({labelName(10 + s), generalNumberText(qint64(score[size_t(s)]))});
    return out;
}

// The profile: a bar per scale.
ProfileDecl profile()
{
    ProfileSection bars;
    for (int s = 0; s < int(kKey.size()); ++s) {
        const QChar letter = QLatin1Char(char('A' + s));
        // Must spell the same names as resultsWindow gives its values, lsi_a to lsi_h.
        bars.scales.push_back({QStringLiteral("lsi_") + letter.toLower(), letter});
    }
    return {{bars}};
}

Method lsiMethod()
{
    // The windows are passed as functions, unbuilt; entryDeclaration and resultsDeclaration call
    // them on first use and keep the result.
    return {.menuEntry = QStringLiteral("LSI"),
            .latinName = QStringLiteral("lsi"),
            .entryWindow = entryWindow,
            .resultsWindow = resultsWindow,
            .score = Pod4,
            .profile = profile};
}

// Third in the method list.
const MethodRegistration registration{3, lsiMethod};

} // namespace

} // namespace tala
