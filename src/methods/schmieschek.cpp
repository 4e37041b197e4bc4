// Schmieschek: 97 items with the answers a to d typed as "1" to "4", counted for ten weighted
// accentuation scales and the lie scale.
#include "core/answervalue.h"
#include "core/numbertext.h"
#include "methods/method.h"

#include <array>

namespace tala {

namespace {

constexpr int kItems = 97;

// A scale counts its c/d items answered 3 or 4 and its a/b items answered 1 or 2; the count
// times the weight is its value.
struct Scale {
    const char *name;
    std::vector<int> cd; // score for answer 3 or 4
    std::vector<int> ab; // score for answer 1 or 2
    int weight;
};

const std::array<Scale, 11> kScales = {{
    {"GIP", {1, 12, 25, 36, 50, 61, 75, 85}, {}, 3},
    {"EMO", {3, 14, 52, 64, 77, 87}, {28, 39}, 3},
    {"TRE", {17, 30, 42, 54, 79, 91}, {5, 67}, 3},
    {"DEM", {7, 21, 24, 32, 45, 49, 71, 74, 81, 94, 97}, {56}, 2},
    {"DIS", {10, 23, 48, 83, 96}, {34, 58, 73}, 3},
    {"ZAS", {2, 16, 26, 38, 41, 62, 76, 86, 90}, {13, 51, 66}, 2},
    {"PED", {4, 15, 19, 29, 43, 53, 65, 69, 78, 89, 92}, {40}, 2},
    {"ZIK", {6, 20, 31, 44, 55, 70, 80, 93}, {}, 3},
    {"VOZ", {8, 22, 33, 46, 57, 72, 82, 95}, {}, 3},
    {"EXZ", {11, 35, 60, 84}, {}, 6},
    {"LIE", {9, 47, 59, 68, 88}, {18, 27, 37, 63}, 1},
}};

EntryWindowDecl entryWindow()
{
    EntryWindowDecl w;
    w.name = QStringLiteral("Form19");
    w.caption = QStringLiteral("Шмишек");
    w.client = {6720, 3825};
    // clang-format off
    w.labels = {
        {QStringLiteral("Label1"), QStringLiteral("Методика Шмишека"), {120, 120, 2655, 375}, {12, true}},
        {QStringLiteral("Label2"), QStringLiteral("Результаты: a - 1, b - 2, c - 3, d - 4"),
         {3000, 240, 3375, 255}, {8.25, true}},
    };
    // clang-format on
    // clang-format off
    addOneGrid(w,
               {.itemsPerRow = {25, 25, 25, 22}, .left = 240, .step = 240, .firstTop = 840, .rowStep = 600,
                .boxWidth = 150, .boxHeight = 285, .labelRise = 240},
               itemNumbers(kItems));
    // clang-format on
    w.keys.accepted = QStringLiteral("1234");
    addStandardButtons(w, {240, 3120, 1335, 375}, {3840, 3120, 1215, 375}, {5280, 3120, 1215, 375});
    w.tabOrder = standardTabOrder(w);
    w.failedCheckFocusesFirstBox = false; // the focus stays on "Результат"
    w.clearFocusesFirstBox = true;
    return w;
}

// Eleven rows, no title: "GIP=" … "LIE=" (Label1 … Label11) and the values in Label12 … Label22.
ResultsWindowDecl resultsWindow()
{
    ResultsWindowDecl w;
    w.name = QStringLiteral("Form20");
    w.caption = QStringLiteral("Результаты Шмишека");
    w.client = {3120, 4875};
    QStringList captions, names;
    std::vector<ValueRange> ranges; // a scale counts its items answered on their side, times its weight
    for (const Scale &scale : kScales) {
        captions << QLatin1String(scale.name) + QLatin1Char('=');
        names << QStringLiteral("schmieschek_") + QString::fromLatin1(scale.name).toLower();
        ranges.push_back(wholeRange(0, qint64(scale.cd.size() + scale.ab.size()) * scale.weight));
    }
    // clang-format off
    addCaptionValueRows(w,
                        {.firstCaption = 1, .firstValue = 12, .top = 120, .captionLeft = 720,
                         .captionWidth = 735, .valueLeft = 1560, .valueWidth = 855},
                        captions, names, ranges);
    // clang-format on
    w.okButton = {QStringLiteral("Command1"), QStringLiteral("OK!"), {960, 4200, 1215, 375}, {8.25, true}};
    return w;
}

// The answer of a box as a whole number; a text that is not one (possible only by pasting)
// is no answer and scores for no item.
int answerOf(const QString &text)
{
    long long a = 0;
    return toInteger(text, &a) && a >= 1 && a <= 4 ? int(a) : 0;
}

// The scoring step of the Schmieschek entry window.
LabelTexts Pod19(const AnswerSheet &answers, QChar)
{
    LabelTexts out;
    out.reserve(kScales.size());
    for (int s = 0; s < int(kScales.size()); ++s) {
        const Scale &scale = kScales[size_t(s)];
        qint64 count = 0;
        for (int item : scale.cd) {
            const int a = answerOf(answers.text(1, item - 1));
            count += a == 3 || a == 4;
        }
        for (int item : scale.ab) {
            const int a = answerOf(answers.text(1, item - 1));
            count += a == 1 || a == 2;
        }
        out.push_back({labelName(12 + s), generalNumberText(count * scale.weight)});
    }
    return out;
}

// The profile: the ten accentuations as bars, the lie scale apart from them, on its own.
ProfileDecl profile()
{
    ProfileSection accentuations{.heading = QStringLiteral("Акцентуации")};
    ProfileSection lie{.heading = QStringLiteral("Шкала лжи")};
    for (const Scale &scale : kScales) {
        const QString name = QString::fromLatin1(scale.name);
        (name == QLatin1String("LIE") ? lie : accentuations)
            .scales.push_back({QStringLiteral("schmieschek_") + name.toLower(), name});
    }
    return {{accentuations, lie}};
}

Method schmieschekMethod()
{
    return {.menuEntry = QStringLiteral("Шмишека"),
            .latinName = QStringLiteral("schmieschek"),
            .entryWindow = entryWindow,
            .resultsWindow = resultsWindow,
            .score = Pod19,
            .profile = profile};
}

// Eighth in the method list.
const MethodRegistration registration{8, schmieschekMethod};

} // namespace

} // namespace tala
