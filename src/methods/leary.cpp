// Leary's interpersonal diagnosis: 128 yes/no statements in eight octants of 16, entered in
// turn for the three ratings "Самооценка", "БПС" and "МПС".
#include "core/answervalue.h"
#include "core/numbertext.h"
#include "methods/method.h"

#include <array>

namespace tala {

namespace {

constexpr int kItems = 128;
constexpr int kOctants = 8;
constexpr int kBoxesPerOctant = 16;

// The answer key: the first items of the four runs of four consecutive items of each octant.
// Every item answered "1" scores one for its octant; no item is reversed or weighted.
const std::array<std::array<int, 4>, kOctants> kOctantRuns = {{
    {1, 33, 65, 97},   // I
    {5, 37, 69, 101},  // II
    {9, 41, 73, 105},  // III
    {13, 45, 77, 109}, // IV
    {17, 49, 81, 113}, // V
    {21, 53, 85, 117}, // VI
    {25, 57, 89, 121}, // VII
    {29, 61, 93, 125}, // VIII
}};
constexpr int kRunLength = 4;

// The 128 items form four blocks of 32, each one row of the window; inside a block, runs of
// four consecutive items belong to the octants I … VIII in turn. Grid Text<k> holds octant k.
int blockOf(int item)
{
    return (item - 1) / 32;
}
int columnOf(int item)
{
    return (item - 1) % 32;
}

BoxRef itemBox(int item)
{
    const int c = columnOf(item);
    return {c / 4 + 1, 4 * blockOf(item) + c % 4};
}

// The item labels are too narrow for three digits: from 100 on they show item − 100.
QString itemLabel(int item)
{
    return item < 100 ? QString::number(item) : signedBlankNumberText(double(item - 100));
}

EntryWindowDecl entryWindow()
{
    EntryWindowDecl w;
    w.name = QStringLiteral("Form9");
    w.caption = QStringLiteral("Т.Лири");
    w.client = {7920, 4575};
    // clang-format off
    w.labels = {
        {QStringLiteral("Label1"), QStringLiteral("Методика Т Лири"), {2040, 120, 3492, 372}, {12}, true},
        {QStringLiteral("Label6"), QStringLiteral("Самооценка"), {240, 720, 996, 192}},
        {QStringLiteral("Label7"), QStringLiteral("Результат 0 или 1  (1 - Да , 0 - Нет )."),
         {4080, 720, 3732, 252}},
    };
    // clang-format on

    const int labelTops[] = {1200, 1920, 2760, 3480};
    const int boxTops[] = {1440, 2160, 3000, 3720};
    for (int k = 1; k <= kOctants; ++k)
        w.grids.push_back({k, std::vector<TwipsRect>(kBoxesPerOctant)});
    std::vector<TwipsRect> labelRects;
    QStringList labelTexts;
    for (int n = 1; n <= kItems; ++n) {
        const int left = 120 + 240 * columnOf(n);
        labelRects.push_back({left, labelTops[blockOf(n)], 270, 255});
        labelTexts << itemLabel(n);
        const BoxRef box = itemBox(n);
        w.grids[size_t(box.grid - 1)].boxes[size_t(box.index)] = {left, boxTops[blockOf(n)], 168, 288};
        w.entryOrder.push_back(box);
        w.itemNames.push_back(QStringLiteral("Вопрос %1").arg(n));
    }
    addElementLabels(w.labels, QStringLiteral("Label2"), labelRects, labelTexts);

    w.keys.accepted = QStringLiteral("01");
    w.keys.maxLength = 1;
    w.clearButton = {QStringLiteral("Command2"), QStringLiteral("Очистить"), {120, 4080, 1335, 375}};
    w.resultButton = {QStringLiteral("Command4"), QStringLiteral("Результат"), {4800, 4080, 1332, 372}};
    w.cancelButton = {QStringLiteral("Command3"), QStringLiteral("Отмена"), {6360, 4080, 1212, 372}};
    w.ratingSwitch = RatingSwitchDecl{
        {QStringLiteral("Command1"), QStringLiteral("Следующая"), {3360, 4080, 1215, 375}},
        QStringLiteral("Label6"),
        {QStringLiteral("Самооценка"), QStringLiteral("БПС"), QStringLiteral("МПС")},
        QStringLiteral("Оценка"),
    };

    // "Отмена", the grids one after another (Text1 begins with its element 1), then
    // "Результат", the rating switch and "Очистить".
    w.tabOrder = {QStringLiteral("Command3"), boxName({1, 1}), boxName({1, 0})};
    for (int k = 1; k <= kOctants; ++k)
        for (int i = 0; i < kBoxesPerOctant; ++i)
            if (k > 1 || i > 1)
                w.tabOrder << boxName({k, i});
    w.tabOrder << QStringLiteral("Command4") << QStringLiteral("Command1") << QStringLiteral("Command2");

    w.check = Check::ExactValues;
    w.failedCheckFocusesFirstBox = false;
    return w;
}

// The octants' rows of the results table, their value labels and the fractions that set the
// opposite octants one over the other.
constexpr int kFirstRawLabel = 11;        // Label11 … Label18: raw I … VIII
constexpr int kFirstPercentageLabel = 19; // Label19 … Label26: percentages of I … VIII
const QString kDominanceLabel = QStringLiteral("Label28");
const QString kFriendlinessLabel = QStringLiteral("Label30");
// Beside the title; it shows nothing and is emptied by every run (the rating is named only where
// the results are copied).
const QString kUnusedLabel = QStringLiteral("Label43");

struct Fraction {
    const char *caption;
    int captionLabel;
    int numeratorLabel;
    int numeratorOctant; // 1 … 8
    int denominatorLabel;
    int denominatorOctant;
    int captionTop;
    int numeratorTop;
    int denominatorTop; // the rule between the two lies along it
};

const std::array<Fraction, 4> kFractions = {{
    {"1F=", 31, 32, 1, 33, 5, 2520, 2400, 2640}, // I over V
    {"2F=", 36, 34, 2, 35, 6, 3000, 2880, 3120}, // II over VI
    {"3F=", 39, 37, 3, 38, 7, 3480, 3360, 3600}, // III over VII
    {"4F=", 42, 40, 4, 41, 8, 3960, 3840, 4080}, // IV over VIII
}};

ResultsWindowDecl resultsWindow()
{
    ResultsWindowDecl w;
    w.name = QStringLiteral("Form11");
    w.caption = QStringLiteral("Результат Т.Лири");
    w.client = {5790, 5130};
    w.labels = {
        {QStringLiteral("Label44"), QStringLiteral("Методика Т Лири"), {120, 120, 2892, 372}, {12}},
        {kUnusedLabel, QString(), {3480, 240, 2292, 252}},
        {QStringLiteral("Label1"), QStringLiteral("Сырые"), {840, 720, 855, 255}},
        {QStringLiteral("Label2"), QStringLiteral("В процентах"), {2040, 720, 1155, 255}},
    };
    const QStringList numerals = {QStringLiteral("I"),   QStringLiteral("II"),  QStringLiteral("III"),
                                  QStringLiteral("IV"),  QStringLiteral("V"),   QStringLiteral("VI"),
                                  QStringLiteral("VII"), QStringLiteral("VIII")};
    for (int k = 1; k <= kOctants; ++k) {
        const int top = 1200 + 360 * (k - 1);
        w.labels.push_back({labelName(2 + k), numerals.at(k - 1), {120, top, 435, 255}, {9.75}});
        w.labels.push_back({labelName(kFirstRawLabel - 1 + k), QString(), {720, top, 972, 255}});
        w.labels.push_back({labelName(kFirstPercentageLabel - 1 + k), QString(), {2160, top, 855, 255}});
    }
    w.labels.push_back(
        {QStringLiteral("Label27"), QStringLiteral("Доминирование :"), {3360, 720, 2292, 255}});
    w.labels.push_back({kDominanceLabel, QString(), {3480, 1080, 2052, 372}});
    w.labels.push_back({QStringLiteral("Label29"), QStringLiteral("Дружелюбие:"), {3480, 1560, 2052, 255}});
    w.labels.push_back({kFriendlinessLabel, QString(), {3480, 1920, 2292, 372}});
    for (const Fraction &f : kFractions) {
        w.labels.push_back(
            {labelName(f.captionLabel), QString::fromLatin1(f.caption), {3480, f.captionTop, 435, 255}});
        w.labels.push_back({labelName(f.numeratorLabel), QString(), {3960, f.numeratorTop, 375, 240}});
        w.labels.push_back({labelName(f.denominatorLabel), QString(), {3960, f.denominatorTop, 375, 240}});
    }

    // The table: a rule across the window, rules under the headers and along the bottom of the
    // table, the three column rules; then the fraction rules.
    // clang-format off
    w.lines = {
        {0, 600, 5760, 600},
        {0, 1080, 3240, 1080},
        {0, 4200, 3240, 4200},
        {600, 600, 600, 4200},
        {1800, 600, 1800, 4200},
        {3240, 600, 3240, 4200},
    };
    // clang-format on
    for (const Fraction &f : kFractions)
        w.lines.push_back({3960, f.denominatorTop, 4200, f.denominatorTop});

    // What the values can be: an octant counts its items answered "1"; a percentage is an
    // octant's share of all of them, none without a single "1"; dominance and friendliness add one
    // octant, take another, and add 0.7 times two octants less two others, so they reach 38.4
    // either way.
    const ValueRange raw = wholeRange(0, kRunLength * qint64(kOctantRuns[0].size()));
    const ValueRange share{.min = {0, 2}, .max = Decimal{10000, 2}, .decimals = 2, .mayBeAbsent = true};
    const qint64 extremeTenths = 10 * raw.max->units + 7 * 2 * raw.max->units;
    const ValueRange index{.min = {-extremeTenths, 1}, .max = Decimal{extremeTenths, 1}, .decimals = 1};

    // Read as: the title with the label beside it, the table with its headings, dominance and
    // friendliness, the fractions.
    w.blocks.push_back({{}, {{QStringLiteral("Label44"), {{kUnusedLabel, QStringLiteral("leary_note")}}}}});
    ResultsBlockDecl table{{QStringLiteral("Label1"), QStringLiteral("Label2")}, {}};
    for (int k = 1; k <= kOctants; ++k)
        table.lines.push_back(
            {labelName(2 + k),
             {{labelName(kFirstRawLabel - 1 + k), QStringLiteral("leary_raw_%1").arg(k), raw},
              {labelName(kFirstPercentageLabel - 1 + k), QStringLiteral("leary_pct_%1").arg(k), share}}});
    w.blocks.push_back(std::move(table));
    w.blocks.push_back(
        {{},
         {{QStringLiteral("Label27"), {{kDominanceLabel, QStringLiteral("leary_dominance"), index}}},
          {QStringLiteral("Label29"), {{kFriendlinessLabel, QStringLiteral("leary_friendliness"), index}}}}});
    ResultsBlockDecl fractions;
    for (int i = 0; i < int(kFractions.size()); ++i) {
        const Fraction &f = kFractions[size_t(i)];
        fractions.lines.push_back(
            {labelName(f.captionLabel),
             {{labelName(f.numeratorLabel), QStringLiteral("leary_f%1_num").arg(i + 1), raw},
              {labelName(f.denominatorLabel), QStringLiteral("leary_f%1_den").arg(i + 1), raw}},
             true});
    }
    w.blocks.push_back(std::move(fractions));

    // "ОК!" in Cyrillic letters.
    w.okButton = {QStringLiteral("Command1"), QStringLiteral("ОК!"), {2160, 4680, 1092, 372}, {12, true}};
    return w;
}

// The scoring step of the Leary entry window: the raw score of each octant, each octant's share
// of all "1" answers, dominance and friendliness.
//
// Dominance (I − V) + 0.7 × (VIII + II − IV − VI) and friendliness
// (VII − III) + 0.7 × (VIII − II − IV + VI) are whole tenths, so they are computed in integer
// tenths: in binary floating point such sums come out as 0.0999999999999996 and the like.
// With no "1" at all the shares are undefined and their labels stay empty.
LabelTexts scoreOctants(const AnswerSheet &answers, QChar decimalSeparator)
{
    std::array<qint64, kOctants + 1> raw{}; // raw[1] … raw[8]
    for (int k = 1; k <= kOctants; ++k)
        for (int first : kOctantRuns[size_t(k - 1)])
            for (int item = first; item < first + kRunLength; ++item)
                raw[size_t(k)] += leadingNumber(answers.text(itemBox(item)));
    qint64 total = 0;
    for (int k = 1; k <= kOctants; ++k)
        total += raw[size_t(k)];

    const qint64 dominanceTenths = 10 * (raw[1] - raw[5]) + 7 * (raw[8] + raw[2] - raw[4] - raw[6]);
    const qint64 friendlinessTenths = 10 * (raw[7] - raw[3]) + 7 * (raw[8] - raw[2] - raw[4] + raw[6]);

    LabelTexts out;
    out.reserve(3 * kOctants + 3);
    for (int k = 1; k <= kOctants; ++k)
        out.push_back({labelName(kFirstRawLabel - 1 + k), generalNumberText(raw[size_t(k)])});
    for (int k = 1; k <= kOctants; ++k)
        out.push_back(
            {labelName(kFirstPercentageLabel - 1 + k),
             total == 0 ? QString()
                        : generalNumberText(truncatedPercentage(raw[size_t(k)], total), decimalSeparator)});
    out.push_back({kDominanceLabel, generalNumberText(Decimal{dominanceTenths, 1}, decimalSeparator)});
    out.push_back({kFriendlinessLabel, generalNumberText(Decimal{friendlinessTenths, 1}, decimalSeparator)});
    for (const Fraction &f : kFractions) {
        out.push_back({labelName(f.numeratorLabel), generalNumberText(raw[size_t(f.numeratorOctant)])});
        out.push_back({labelName(f.denominatorLabel), generalNumberText(raw[size_t(f.denominatorOctant)])});
    }
    out.push_back({kUnusedLabel, QString()});
    return out;
}

// The profile: the octant circle, octant I at the top and the others counter-clockwise after it
// (dominance upward, friendliness to the right, as the two indices weigh the octants), each
// octant's raw score a radius, and the point of friendliness and dominance as a vector; below it
// the shares of the octants in percent.
ProfileDecl profile()
{
    const QStringList numerals = {QStringLiteral("I"),   QStringLiteral("II"),  QStringLiteral("III"),
                                  QStringLiteral("IV"),  QStringLiteral("V"),   QStringLiteral("VI"),
                                  QStringLiteral("VII"), QStringLiteral("VIII")};
    ProfileSection circle{.kind = ProfileSection::Kind::Circle};
    ProfileSection shares{.heading = QStringLiteral("В процентах")};
    for (int k = 1; k <= kOctants; ++k) {
        circle.scales.push_back({.value = QStringLiteral("leary_raw_%1").arg(k),
                                 .caption = numerals.at(k - 1),
                                 .direction = 90.0 + 45.0 * (k - 1)});
        shares.scales.push_back({QStringLiteral("leary_pct_%1").arg(k), numerals.at(k - 1)});
    }
    circle.vectorX = ProfileScale{QStringLiteral("leary_friendliness"), QStringLiteral("Дружелюбие")};
    circle.vectorY = ProfileScale{QStringLiteral("leary_dominance"), QStringLiteral("Доминирование")};
    return {{circle, shares}};
}

Method learyMethod()
{
    return {.menuEntry = QStringLiteral("Т.Лири"),
            .latinName = QStringLiteral("leary"),
            .entryWindow = entryWindow,
            .resultsWindow = resultsWindow,
            .score = scoreOctants,
            .profile = profile};
}

// First in the method list.
const MethodRegistration registration{1, learyMethod};

} // namespace

} // namespace tala
