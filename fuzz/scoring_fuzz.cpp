// The scoring step of every scored method, over answer sheets laid out as its entry window's:
// its grids, its spare boxes holding their text, its time box under its name. The boxes hold
// either what the entry window could hold or anything at all, as if pasted in (several
// characters, digits among blanks, huge numbers, letters of any script, nothing). Whatever the
// sheet, the step must not fail, must give the same texts for the same sheet, and must write
// exactly its results window's value labels, each once. On sheets the entry window could hold,
// every value must also lie in the range the method can give and agree with the values and
// answers it follows from (kRanges below).
//
// The input: the method, the kind of sheet, the separator, then the box texts (fuzzinput.h).
#include "fuzzinput.h"
#include "methods/method.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <vector>

using namespace tala;
using fuzzing::quoted;

namespace {

constexpr const char *kTarget = "scoring_fuzz";

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The two forms of number text the results windows use.
// General: "12", "-0,5", "3.25": a minus sign for negatives only, the regional separator, a zero
// before it. SignedBlank: " 12", "-3.5", " .5": a blank or a minus sign first, always a full stop,
// no zero before it.
enum class Form { General, SignedBlank };

// A result text read as a whole number of units of 10^-decimals, strictly in its form: no
// leading zeros, no separator without digits after it, no trailing zeros after it, at most
// `decimals` digits after it, no "-0"; nothing for any other text.
std::optional<qint64> numberOf(const QString &text, Form form, QChar separator, int decimals)
{
    if (form == Form::SignedBlank && text == QLatin1String(" 0"))
        return 0;
    qsizetype i = 0;
    bool negative = false;
    if (form == Form::SignedBlank) {
        if (text.isEmpty() || (text.at(0) != QLatin1Char(' ') && text.at(0) != QLatin1Char('-')))
            return std::nullopt;
        negative = text.at(0) == QLatin1Char('-');
        i = 1;
    } else if (text.startsWith(QLatin1Char('-'))) {
        negative = true;
        i = 1;
    }
    const qsizetype wholeStart = i;
    while (i < text.size() && isDigit(text.at(i)))
        ++i;
    const qsizetype wholeDigits = i - wholeStart;
    if (wholeDigits > 12)
        return std::nullopt;
    qint64 scale = 1;
    for (int d = 0; d < decimals; ++d)
        scale *= 10;
    qint64 units = wholeDigits > 0 ? text.mid(wholeStart, wholeDigits).toLongLong() * scale : 0;
    int fractionDigits = 0;
    if (i < text.size() && text.at(i) == (form == Form::SignedBlank ? QLatin1Char('.') : separator)) {
        for (++i; i < text.size() && isDigit(text.at(i)); ++i) {
            if (++fractionDigits > decimals)
                return std::nullopt;
            scale /= 10;
            units += (text.at(i).unicode() - '0') * scale;
        }
        if (fractionDigits == 0 || text.at(i - 1) == QLatin1Char('0'))
            return std::nullopt;
    }
    if (i != text.size())
        return std::nullopt;
    const bool leadingZero = wholeDigits > 0 && text.at(wholeStart) == QLatin1Char('0');
    if (form == Form::General
        && (wholeDigits == 0 || (leadingZero && wholeDigits > 1) || (negative && units == 0)))
        return std::nullopt;
    if (form == Form::SignedBlank && (leadingZero || (wholeDigits == 0 && fractionDigits == 0)))
        return std::nullopt;
    return negative ? -units : units;
}

// A method's values for one sheet, with what the checks of its row need.
struct Scored {
    const Method &method;
    const std::vector<QString> &answers; // the texts of the entry order's boxes
    const LabelTexts &values;
    QChar separator;
    std::optional<QString> minutes; // the text of the time box, for a method that has one

    [[noreturn]] void fail(const QString &what) const
    {
        QStringList texts;
        for (const QString &a : answers)
            texts << quoted(a);
        QString sheet = QStringLiteral("\n  answers: ") + texts.join(QLatin1Char(' '));
        if (minutes)
            sheet += QStringLiteral("\n  time: ") + quoted(*minutes);
        fuzzing::fail(kTarget, method.menuEntry + QStringLiteral(": ") + what + sheet);
    }

    void expect(bool holds, const QString &what) const
    {
        if (!holds)
            fail(what);
    }

    // The text of value label Label<n>.
    QString text(int label) const
    {
        const QString name = QStringLiteral("Label%1").arg(label);
        for (const LabelText &v : values)
            if (v.label == name)
                return v.text;
        fail(QStringLiteral("wrote no ") + name);
    }

    // Label<n> read as a number of the given form, in units of 10^-decimals, between low and
    // high (in the same units).
    qint64 number(int label, qint64 low, qint64 high, Form form = Form::General, int decimals = 0) const
    {
        const QString t = text(label);
        const std::optional<qint64> n = numberOf(t, form, separator, decimals);
        const auto shown = [decimals](qint64 units) {
            QString digits =
                QString::number(units < 0 ? -units : units).rightJustified(decimals + 1, QLatin1Char('0'));
            if (decimals > 0)
                digits.insert(digits.size() - decimals, QLatin1Char('.'));
            return (units < 0 ? QStringLiteral("-") : QString()) + digits;
        };
        if (!n || *n < low || *n > high)
            fail(QStringLiteral("Label%1 = %2 is not a %3 number%4 from %5 to %6 (separator %7)")
                     .arg(label)
                     .arg(quoted(t),
                          form == Form::General ? QStringLiteral("plain") : QStringLiteral("signed-blank"),
                          decimals == 0 ? QStringLiteral(", whole,")
                                        : QStringLiteral(" with at most %1 decimals").arg(decimals),
                          shown(low), shown(high))
                     .arg(separator));
        return *n;
    }

    // Label<n> as a plain whole number from low to high.
    qint64 count(int label, qint64 low, qint64 high) const { return number(label, low, high); }

    // Label<n> equal to the value that the others give it.
    void equals(int label, qint64 value, qint64 expected, const QString &why) const
    {
        if (value != expected)
            fail(QStringLiteral("Label%1 = %2, not %3, ").arg(label).arg(value).arg(expected) + why);
    }

    // How many of the items first … last (numbered from 1) are answered with one of `texts`.
    qint64 answered(const QStringList &texts, int first = 1, int last = -1) const
    {
        if (last < 0)
            last = int(answers.size());
        qint64 n = 0;
        for (int item = first; item <= last; ++item)
            n += texts.contains(answers.at(size_t(item - 1)));
        return n;
    }

    // The answer of an item (numbered from 1) typed as one digit.
    int digit(int item) const
    {
        const QString &a = answers.at(size_t(item - 1));
        if (a.size() != 1 || !isDigit(a.at(0)))
            fail(QStringLiteral("item %1 is answered %2, not with a digit").arg(item).arg(quoted(a)));
        return a.at(0).unicode() - '0';
    }
};

// Label<n>, a number with two decimals, is part × factor / whole truncated toward zero to those
// two decimals (factor 100 for a quotient, 10000 for a percentage).
void truncatedShare(const Scored &s, int label, qint64 value, qint64 part, qint64 whole, qint64 factor)
{
    if (!(value * whole <= part * factor && part * factor < (value + 1) * whole))
        s.fail(QStringLiteral("Label%1 = %2 is not %3 × %4 / %5 truncated to two decimals")
                   .arg(label)
                   .arg(quoted(s.text(label)))
                   .arg(part)
                   .arg(factor / 100)
                   .arg(whole));
}

// LSI: each scale A to H (Label10 … Label17) counts its items answered "1", so it lies between 0
// and its number of items, and as every item belongs to exactly one scale the eight counts add
// up to the number of "1" answers.
void lsiRange(const Scored &s)
{
    static const std::map<QString, int> itemsOfScale = {
        {QStringLiteral("Label10"), 13}, {QStringLiteral("Label11"), 12}, {QStringLiteral("Label12"), 14},
        {QStringLiteral("Label13"), 10}, {QStringLiteral("Label14"), 13}, {QStringLiteral("Label15"), 13},
        {QStringLiteral("Label16"), 12}, {QStringLiteral("Label17"), 10},
    };
    int sum = 0;
    for (const LabelText &v : s.values) {
        bool ok = false;
        const int value = v.text.toInt(&ok);
        if (!ok || v.text != QString::number(value))
            s.fail(v.label + QStringLiteral(" = ") + quoted(v.text) + QStringLiteral(" is not a plain count"));
        const auto scale = itemsOfScale.find(v.label);
        if (scale == itemsOfScale.end() || value < 0 || value > scale->second)
            s.fail(v.label + QStringLiteral(" = %1, outside 0 … its number of items").arg(value));
        sum += value;
    }
    const auto ones = std::count(s.answers.begin(), s.answers.end(), QStringLiteral("1"));
    if (sum != ones)
        s.fail(QStringLiteral("the scales add up to %1, not to the %2 answers \"1\"").arg(sum).arg(ones));
}

// Т.Лири: each octant (raw I … VIII in Label11 … Label18) counts its 16 items answered "1", and
// every item belongs to exactly one octant, so the raw scores add up to the answers "1". The
// fractions show the raw scores of I over V, II over VI, III over VII and IV over VIII. The
// percentages (Label19 … Label26) are each octant's share of all raw points, truncated to two
// decimals, and there are none without a single "1". Dominance (Label28) is
// (I − V) + 0.7 × (VIII + II − IV − VI), friendliness (Label30) (VII − III) + 0.7 × (VIII − II −
// IV + VI), to the tenth. Label43 has nothing to show.
void learyRange(const Scored &s)
{
    std::array<qint64, 9> raw{}; // raw[1] … raw[8]
    qint64 total = 0;
    for (int k = 1; k <= 8; ++k)
        total += raw[size_t(k)] = s.count(10 + k, 0, 16);
    const qint64 ones = s.answered({QStringLiteral("1")});
    s.expect(total == ones,
             QStringLiteral("the octants add up to %1, not to the %2 answers \"1\"").arg(total).arg(ones));
    const int fractions[][2] = {{32, 1}, {33, 5}, {34, 2}, {35, 6}, {37, 3}, {38, 7}, {40, 4}, {41, 8}};
    for (const auto &[label, octant] : fractions)
        s.expect(s.text(label) == s.text(10 + octant),
                 QStringLiteral("the fraction's Label%1 = %2 is not octant %3's raw score %4")
                     .arg(label)
                     .arg(quoted(s.text(label)))
                     .arg(octant)
                     .arg(quoted(s.text(10 + octant))));
    for (int k = 1; k <= 8; ++k) {
        const int label = 18 + k;
        if (total == 0)
            s.expect(s.text(label).isEmpty(),
                     QStringLiteral("Label%1 = %2: a share of no points at all")
                         .arg(label)
                         .arg(quoted(s.text(label))));
        else
            truncatedShare(s, label, s.number(label, 0, 10000, Form::General, 2), raw[size_t(k)], total,
                           10000);
    }
    s.equals(28, s.number(28, -384, 384, Form::General, 1),
             10 * (raw[1] - raw[5]) + 7 * (raw[8] + raw[2] - raw[4] - raw[6]),
             QStringLiteral("tenths of dominance (I − V) + 0.7 × (VIII + II − IV − VI)"));
    s.equals(30, s.number(30, -384, 384, Form::General, 1),
             10 * (raw[7] - raw[3]) + 7 * (raw[8] - raw[2] - raw[4] + raw[6]),
             QStringLiteral("tenths of friendliness (VII − III) + 0.7 × (VIII − II − IV + VI)"));
    s.expect(s.text(43).isEmpty(),
             QStringLiteral("Label43 = %1, though it shows nothing").arg(quoted(s.text(43))));
}

// B-5: each scale N, E, O, A, C (Label6 … Label10) adds up the answers 1 … 5 of its twelve items,
// the items 1 … 60 taking the scales in turn, so it lies between 12 and 60. A reverse-keyed item
// adds 6 minus its answer, which has the answer's parity: a total is as odd as its answers' sum.
void b5Range(const Scored &s)
{
    for (int scale = 0; scale < 5; ++scale) {
        const qint64 total = s.number(6 + scale, 12, 60, Form::SignedBlank);
        qint64 answers = 0;
        for (int item = 1 + scale; item <= 60; item += 5)
            answers += s.digit(item);
        s.expect((total - answers) % 2 == 0,
                 QStringLiteral("Label%1 = %2, but its items' answers add up to %3: an odd number of them "
                                "would have to count other than as themselves or 6 minus themselves")
                     .arg(6 + scale)
                     .arg(total)
                     .arg(answers));
    }
}

// В.Шутца: the six scales Ie, Iw, Ce, Cw, Ae, Aw (Label7 … Label12) count which of their nine
// items have an answer in the item's range; SI, SC, SA (Label17 … Label19) add up the expressed
// and wanted counts of a need and Sum (Label20) all six; DI, DC, DA (Label25 … Label27) take the
// wanted from the expressed and DS (Label28) adds them up. Each of the 54 items is on exactly
// one scale, every scoring range lies within 1 … 6, and all but items 19, 25, 35, 40, 46 and 52
// score an answer 1: Sum lies between those answers "1" and the answers 1 … 6.
void schutzRange(const Scored &s)
{
    std::array<qint64, 6> count{};
    for (int scale = 0; scale < 6; ++scale)
        count[size_t(scale)] = s.count(7 + scale, 0, 9);
    qint64 sum = 0;
    qint64 difference = 0;
    for (int need = 0; need < 3; ++need) {
        const qint64 expressed = count[size_t(2 * need)];
        const qint64 wanted = count[size_t(2 * need + 1)];
        s.equals(17 + need, s.count(17 + need, 0, 18), expressed + wanted,
                 QStringLiteral("expressed + wanted"));
        s.equals(25 + need, s.count(25 + need, -9, 9), expressed - wanted,
                 QStringLiteral("expressed − wanted"));
        sum += expressed + wanted;
        difference += expressed - wanted;
    }
    s.equals(20, s.count(20, 0, 54), sum, QStringLiteral("the sum of the six scales"));
    s.equals(28, s.count(28, -27, 27), difference, QStringLiteral("the sum of the three differences"));

    static const QStringList oneToSix = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                         QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")};
    qint64 scoringOnes = s.answered({QStringLiteral("1")});
    for (int item : {19, 25, 35, 40, 46, 52})
        scoringOnes -= s.answers.at(size_t(item - 1)) == QLatin1String("1");
    const qint64 inRange = s.answered(oneToSix);
    s.expect(scoringOnes <= sum && sum <= inRange,
             QStringLiteral("the scales add up to %1, not between the %2 answers \"1\" of items scoring them "
                            "and the %3 answers 1 … 6")
                 .arg(sum)
                 .arg(scoringOnes)
                 .arg(inRange));
}

// Томаса: every value is its number and the word of its level, "6 (средний)". An answer "1"
// counts for the a-mode of its item, "0" for the b-mode, so the five modes SOP … PRI (Label6 …
// Label10), twelve items each, add up to the answers "1" and "0". Each of the six sums (Label17
// … Label22) adds up two modes; three items offer both of them, so a sum lies from 3 to 21.
void thomasRange(const Scored &s)
{
    // The value's modes (second −1 for a mode itself) and the top values of its low and middle
    // levels.
    struct Value {
        int label;
        int first;
        int second;
        int lowTop;
        int middleTop;
    };
    enum { SOP, SOT, KOM, IZB, PRI };
    static const Value kValues[] = {
        {6, SOP, -1, 2, 6},     {7, SOT, -1, 4, 8},     {8, KOM, -1, 4, 7},     {9, IZB, -1, 3, 7},
        {10, PRI, -1, 5, 8},    {17, SOT, PRI, 11, 15}, {18, SOP, IZB, 8, 12},  {19, SOP, SOT, 8, 13},
        {20, IZB, PRI, 10, 15}, {21, SOP, PRI, 9, 13},  {22, SOT, IZB, 10, 14},
    };
    static const QStringList levelWords = {QStringLiteral("низкий"), QStringLiteral("средний"),
                                           QStringLiteral("высокий")};
    std::array<qint64, 5> mode{};
    for (const Value &v : kValues) {
        const QString t = s.text(v.label);
        const qsizetype open = t.indexOf(QStringLiteral(" ("));
        const qint64 n = open < 0 ? -1 : numberOf(t.left(open), Form::General, s.separator, 0).value_or(-1);
        const qsizetype level = open < 0 || !t.endsWith(QLatin1Char(')'))
            ? -1
            : levelWords.indexOf(t.mid(open + 2, t.size() - open - 3));
        const bool isMode = v.second < 0;
        if (n < (isMode ? 0 : 3) || n > (isMode ? 12 : 21) || level < 0)
            s.fail(QStringLiteral("Label%1 = %2 is not a value from %3 to %4 with its level word")
                       .arg(v.label)
                       .arg(quoted(t))
                       .arg(isMode ? 0 : 3)
                       .arg(isMode ? 12 : 21));
        const qsizetype expectedLevel = n <= v.lowTop ? 0 : n <= v.middleTop ? 1 : 2;
        s.expect(level == expectedLevel,
                 QStringLiteral("Label%1 = %2, the level of %3 is %4")
                     .arg(v.label)
                     .arg(quoted(t))
                     .arg(n)
                     .arg(levelWords.at(expectedLevel)));
        if (isMode)
            mode[size_t(v.first)] = n;
        else
            s.equals(v.label, n, mode[size_t(v.first)] + mode[size_t(v.second)],
                     QStringLiteral("the sum of its two modes"));
    }
    const qint64 modes = mode[SOP] + mode[SOT] + mode[KOM] + mode[IZB] + mode[PRI];
    const qint64 chosen = s.answered({QStringLiteral("0"), QStringLiteral("1")});
    s.expect(modes == chosen,
             QStringLiteral("the modes add up to %1, not to the %2 answers \"1\" and \"0\"")
                 .arg(modes)
                 .arg(chosen));
}

// Гилфорда: each subtest (Label5 … Label8) counts its items answered with the keyed choice, so
// it is at most its number of items and, choice by choice, at most as many as the subtest has
// items keyed with that choice.
void guilfordRange(const Scored &s)
{
    struct Subtest {
        int items;
        std::array<int, 4> keyed; // items keyed a, b, c, d (typed 1 … 4)
    };
    static const Subtest kSubtests[] = {
        {14, {3, 4, 7, 0}}, {15, {5, 4, 2, 4}}, {12, {4, 4, 4, 0}}, {14, {6, 4, 2, 2}}};
    int first = 1; // the subtest's first item in entry order
    for (int t = 0; t < 4; ++t) {
        const Subtest &subtest = kSubtests[t];
        const int last = first + subtest.items - 1;
        const qint64 right = s.count(5 + t, 0, subtest.items);
        qint64 bound = 0;
        for (int choice = 0; choice < 4; ++choice)
            bound += std::min<qint64>(subtest.keyed[size_t(choice)],
                                      s.answered({QString::number(choice + 1)}, first, last));
        s.expect(right <= bound,
                 QStringLiteral("Label%1 = %2, more than the %3 answers that can match the key")
                     .arg(5 + t)
                     .arg(right)
                     .arg(bound));
        first = last + 1;
    }
}

// PSPT: each scale A … N (Label15 … Label28) adds up the answers 0 … 2 of its items, so it lies
// from 0 to twice its number of items. Every item is on one scale except 53 and 57 (A and C) and
// 55 (B and C), so the scales add up to all answers with those three once more.
void psptRange(const Scored &s)
{
    static const int kItemsOfScale[] = {7, 7, 9, 8, 9, 8, 9, 7, 8, 8, 7, 8, 8, 7};
    qint64 sum = 0;
    for (int scale = 0; scale < 14; ++scale)
        sum += s.count(15 + scale, 0, 2 * kItemsOfScale[scale]);
    qint64 expected = s.digit(53) + s.digit(55) + s.digit(57);
    for (int item = 1; item <= int(s.answers.size()); ++item)
        expected += s.digit(item);
    s.expect(sum == expected,
             QStringLiteral("the scales add up to %1, not to the answers with items 53, 55 "
                            "and 57 twice, %2")
                 .arg(sum)
                 .arg(expected));
}

// Шмишека: each scale GIP … LIE (Label12 … Label22) counts its items answered on their side (c or
// d, typed 3 or 4, for most; a or b, typed 1 or 2, for a few) times its weight, so it is a
// multiple of the weight up to the weight times its items: 24 for all but LIE's 9. Every item
// is on exactly one scale, so the counts add up to the answers 3 or 4 of the c/d items and the
// answers 1 or 2 of the a/b items.
void schmieschekRange(const Scored &s)
{
    static const int kWeights[] = {3, 3, 3, 2, 3, 2, 2, 3, 3, 6, 1};
    static const std::set<int> kAbItems = {28, 39, 5, 67, 56, 34, 58, 73, 13, 51, 66, 40, 18, 27, 37, 63};
    qint64 counted = 0;
    for (int scale = 0; scale < 11; ++scale) {
        const int label = 12 + scale;
        const int weight = kWeights[scale];
        const qint64 value = s.count(label, 0, scale == 10 ? 9 : 24);
        s.expect(value % weight == 0,
                 QStringLiteral("Label%1 = %2, not a multiple of the weight %3")
                     .arg(label)
                     .arg(value)
                     .arg(weight));
        counted += value / weight;
    }
    qint64 onTheirSide = 0;
    for (int item = 1; item <= int(s.answers.size()); ++item) {
        const int a = s.digit(item);
        onTheirSide += kAbItems.count(item) ? a == 1 || a == 2 : a == 3 || a == 4;
    }
    s.expect(counted == onTheirSide,
             QStringLiteral("the scales count %1 items, but %2 are answered on their side")
                 .arg(counted)
                 .arg(onTheirSide));
}

// D-44: each item group (ID1 … ID8, Label13 … Label20) counts its items answered with the
// key's tile, so at most its tiles answered; IDSUM (Label21) adds them up, ID0 (Label22)
// counts the items not marked "-". Time (Label23) repeats the time box, IDV (Label24) is ID0
// per minute and the productivity (Label36) IDSUM in percent of ID0, both truncated to two
// decimals and empty where the minutes or ID0 are 0. Ст1 … Ст5 (Label31 … Label35) add up the
// groups 1–2, 3–4, 5–6 and show 7 and 8.
void d44Range(const Scored &s)
{
    static const int kGroupItems[] = {6, 7, 6, 7, 6, 6, 2, 4};
    std::array<qint64, 8> right{};
    qint64 total = 0;
    int first = 1;
    for (int g = 0; g < 8; ++g) {
        const int last = first + kGroupItems[g] - 1;
        right[size_t(g)] = s.count(13 + g, 0, kGroupItems[g]);
        qint64 tiles = 0;
        for (int item = first; item <= last; ++item) {
            const QString &a = s.answers.at(size_t(item - 1));
            tiles += a.size() == 3 && a.at(1) == QLatin1Char('/');
        }
        s.expect(right[size_t(g)] <= tiles,
                 QStringLiteral("Label%1 = %2, more than the %3 tiles answered")
                     .arg(13 + g)
                     .arg(right[size_t(g)])
                     .arg(tiles));
        total += right[size_t(g)];
        first = last + 1;
    }
    s.equals(21, s.count(21, 0, 44), total, QStringLiteral("the sum of the groups"));
    const qint64 attempted = qint64(s.answers.size()) - s.answered({QStringLiteral("-")});
    s.equals(22, s.count(22, 0, 44), attempted, QStringLiteral("the items not marked \"-\""));

    const QString time = s.minutes.value_or(QString());
    s.expect(s.text(23) == time,
             QStringLiteral("Label23 = %1, not the time box's %2").arg(quoted(s.text(23)), quoted(time)));
    qint64 minutes = 0; // typed, the time box holds digits only
    for (QChar c : time)
        minutes = 10 * minutes + (c.unicode() - '0');
    if (minutes == 0)
        s.expect(s.text(24).isEmpty(),
                 QStringLiteral("Label24 = %1 with no minutes").arg(quoted(s.text(24))));
    else
        truncatedShare(s, 24, s.number(24, 0, 4400, Form::General, 2), attempted, minutes, 100);

    const QString productivity = s.text(36);
    if (attempted == 0) {
        s.expect(productivity.isEmpty(),
                 QStringLiteral("Label36 = %1 with no item attempted").arg(quoted(productivity)));
    } else {
        const std::optional<qint64> percent = productivity.endsWith(QLatin1String(" %"))
            ? numberOf(productivity.chopped(2), Form::SignedBlank, s.separator, 2)
            : std::nullopt;
        s.expect(percent && *percent >= 0 && *percent <= 10000,
                 QStringLiteral("Label36 = %1 is not a signed-blank percentage and \" %\"")
                     .arg(quoted(productivity)));
        truncatedShare(s, 36, *percent, total, attempted, 10000);
    }

    const std::array<qint64, 5> levels = {right[0] + right[1], right[2] + right[3], right[4] + right[5],
                                          right[6], right[7]};
    for (int l = 0; l < 5; ++l)
        s.equals(31 + l, s.count(31 + l, 0, 13), levels[size_t(l)], QStringLiteral("the sum of its groups"));
}

// МЛВ: the pole counters Up, Down, Pos, Neg, For, Bac (Label10 … Label15) count the items
// answered towards them. Each dimension has 18 items, each answer "1" or "0" of which counts for
// exactly one of its poles, so on a sheet answered everywhere a pole pair adds up to 18. F1 … F3
// (Label16 … Label18) take the second pole from the first.
void mlvRange(const Scored &s)
{
    for (int d = 0; d < 3; ++d) {
        const qint64 first = s.count(10 + 2 * d, 0, 18);
        const qint64 second = s.count(11 + 2 * d, 0, 18);
        s.expect(first + second == 18,
                 QStringLiteral("Label%1 + Label%2 = %3 + %4, not the dimension's 18 items")
                     .arg(10 + 2 * d)
                     .arg(11 + 2 * d)
                     .arg(first)
                     .arg(second));
        s.equals(16 + d, s.count(16 + d, -18, 18), first - second,
                 QStringLiteral("the first pole − the second"));
    }
}

// The values a method can give for a sheet its entry window could hold, by menu entry.
// Whoever adds a method's scoring step adds its row here: the range of each value label (the
// bounds of its scale, the form of a percentage, …) and what ties the values to one another and
// to the answers (a sum shown beside its parts, scales adding up to the answers, …), written from
// the method's key, not from the scoring code. A method without a row gets the check of
// wellFormed() below.
struct Range {
    const char *menuEntry;
    void (*check)(const Scored &);
};
const Range kRanges[] = {
    {"Т.Лири", learyRange},  {"B-5", b5Range},
    {"LSI", lsiRange},       {"В.Шутца", schutzRange},
    {"Томаса", thomasRange}, {"Гилфорда", guilfordRange},
    {"PSPT", psptRange},     {"Шмишека", schmieschekRange},
    {"D-44", d44Range},      {"МЛВ", mlvRange},
};

// The check for a method without a row: each value text is empty or a number with at most one
// separator, the regional one or, in the signed-blank form, the full stop (no thousands
// separator), perhaps with the decorations result labels use: blanks around it, a zero left out
// before the separator, a "%" after it (" 12.5 %"), a word in brackets after it ("6 (средний)").
void wellFormed(const Scored &s)
{
    for (const LabelText &v : s.values) {
        QString t = v.text.trimmed();
        if (t.isEmpty())
            continue;
        const qsizetype bracket = t.indexOf(QLatin1Char('('));
        if (bracket > 0 && t.endsWith(QLatin1Char(')')) && t.at(bracket - 1) == QLatin1Char(' '))
            t = t.left(bracket).trimmed();
        if (t.endsWith(QLatin1Char('%')))
            t = t.chopped(1).trimmed();
        qsizetype i = t.startsWith(QLatin1Char('-')) ? 1 : 0;
        int digits = 0;
        for (; i < t.size() && isDigit(t.at(i)); ++i)
            ++digits;
        if (i < t.size() && (t.at(i) == s.separator || t.at(i) == QLatin1Char('.')))
            for (++i; i < t.size() && isDigit(t.at(i)); ++i)
                ++digits;
        if (digits == 0 || i != t.size())
            s.fail(v.label + QStringLiteral(" = ") + quoted(v.text) + QStringLiteral(" (separator ") + s.separator
                   + QStringLiteral(") is not a number. If the method shows such a text, give it its row in "
                                    "kRanges (fuzz/scoring_fuzz.cpp)"));
    }
}

// A text an operator could have put into a box of the window by typing: one accepted character,
// or for tiles also a composed tile; where the window marks empty boxes, the mark.
QString windowText(fuzzing::Input &in, const EntryWindowDecl &decl)
{
    const QString &accepted = decl.keys.accepted;
    if (accepted.isEmpty())
        return QString();
    const auto pick = [&] { return accepted.at(qsizetype(in.below(size_t(accepted.size())))); };
    const uint8_t kind = in.byte() % 4;
    if (kind == 0 && decl.check == Check::MarkEmpty)
        return decl.emptyMark;
    if (kind == 1 && decl.keys.typing == Typing::Tile) {
        QString digits = accepted;
        digits.remove(QLatin1Char('/'));
        if (!digits.isEmpty()) {
            const auto digit = [&] { return digits.at(qsizetype(in.below(size_t(digits.size())))); };
            const QChar first = digit();
            return QString(first) + QLatin1Char('/') + digit();
        }
    }
    return QString(pick());
}

// A text that could only have come into the box some other way.
QString pastedText(fuzzing::Input &in, const KeyScheme &keys)
{
    static const char *const fragments[] = {
        "", " ", "1", "0", "2", "5", "-1", "+1", " 1", "1 ", " 12 ", "1 2", "\t3", "007", "10", "-0",
        "99999999999999999999999999", "-9223372036854775808", "9223372036854775807", "1000000000000",
        "1e308", "nan", "inf", "0x1F", "1,5", "1.5", ".5", "1/2", "6/6", "//", "1/", "/1", "1/2/3", "None",
        "-", "да", "нет", "１", "٣", "½", "😀", "\u00a0", "\u00a01", "1\u00a0", "\u200b",
    };
    const auto fragment = [&] { return QString::fromUtf8(fragments[in.below(std::size(fragments))]); };
    QString text;
    switch (in.byte() % 6) {
    case 0:
        return fragment();
    case 1:
        for (size_t n = 1 + in.below(4); n > 0; --n)
            text += fragment();
        return text;
    case 2:
        for (size_t n = 1 + in.below(8); n > 0 && !keys.accepted.isEmpty(); --n)
            text += keys.accepted.at(qsizetype(in.below(size_t(keys.accepted.size()))));
        return text;
    case 3: // any UTF-16 code units, lone surrogates included
        for (size_t n = 1 + in.below(8); n > 0; --n)
            text += QChar(char16_t(in.u16()));
        return text;
    case 4: // digits among blanks
        for (size_t n = 1 + in.below(12); n > 0; --n)
            text += in.below(3) == 0 ? QLatin1Char(' ') : QLatin1Char(char('0' + in.below(10)));
        return text;
    default:
        return QString();
    }
}

std::vector<const Method *> scoredMethods()
{
    std::vector<const Method *> scored;
    for (const Method &m : methods())
        scored.push_back(&m);
    return scored;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::vector<const Method *> scored = scoredMethods();
    if (scored.empty())
        return 0;
    fuzzing::Input in(data, size);
    const Method &method = *scored[in.below(scored.size())];
    const EntryWindowDecl &decl = entryDeclaration(method);
    const bool asTyped = in.flag();
    const QChar separator = in.flag() ? QLatin1Char('.') : QLatin1Char(',');

    std::map<int, std::vector<QString>> grids;
    for (const GridDecl &g : decl.grids)
        grids[g.number].assign(g.boxes.size(), QString());
    for (const BoxRef &spare : decl.spareBoxes)
        grids[spare.grid].at(size_t(spare.index)) = asTyped || in.below(8) != 0 ? decl.spareText : pastedText(in, decl.keys);
    std::vector<QString> answers;
    answers.reserve(decl.entryOrder.size());
    for (const BoxRef &box : decl.entryOrder) {
        answers.push_back(asTyped ? windowText(in, decl) : pastedText(in, decl.keys));
        grids[box.grid].at(size_t(box.index)) = answers.back();
    }
    std::map<QString, QString> fields;
    if (decl.minutesBox) {
        QString minutes;
        if (asTyped)
            for (size_t n = in.below(4); n > 0; --n)
                minutes += QLatin1Char(char('0' + in.below(10)));
        else
            minutes = pastedText(in, decl.keys);
        fields[decl.minutesBox->name] = minutes;
    }
    const AnswerSheet sheet(std::move(grids), std::move(fields));

    const LabelTexts values = method.score(sheet, separator);
    const Scored s{method, answers, values, separator,
                   decl.minutesBox ? std::optional(sheet.field(decl.minutesBox->name)) : std::nullopt};
    if (method.score(sheet, separator) != values)
        s.fail(QStringLiteral("the same sheet scored twice gave different texts"));

    const QStringList declared = resultsDeclaration(method).valueLabels();
    std::set<QString> written;
    for (const LabelText &v : values) {
        if (!declared.contains(v.label))
            s.fail(QStringLiteral("wrote ") + v.label + QStringLiteral(", which its results window does not declare"));
        if (!written.insert(v.label).second)
            s.fail(QStringLiteral("wrote ") + v.label + QStringLiteral(" twice"));
    }
    for (const QString &label : declared)
        if (!written.count(label))
            s.fail(QStringLiteral("left ") + label + QStringLiteral(" unwritten"));

    if (!asTyped)
        return 0;
    for (const Range &r : kRanges) {
        if (method.menuEntry == QString::fromUtf8(r.menuEntry)) {
            r.check(s);
            return 0;
        }
    }
    wellFormed(s);
    return 0;
}
