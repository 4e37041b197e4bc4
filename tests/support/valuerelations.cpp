#include "support/valuerelations.h"

#include "core/numbertext.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

namespace tala::valuecheck {

namespace {

// A text shown in a message: quoted, with every character outside printable ASCII as \x{…}.
QString quoted(const QString &text)
{
    QString out = QStringLiteral("\"");
    for (QChar c : text) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f && c != QLatin1Char('"') && c != QLatin1Char('\\'))
            out += c;
        else
            out += QStringLiteral("\\x{%1}").arg(uint(c.unicode()), 0, 16);
    }
    return out + QLatin1Char('"');
}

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

// A method's values for one sheet, with what the checks need.
struct Scored : ScoredSheet {
    [[noreturn]] void fail(const QString &what) const
    {
        QStringList texts;
        for (const QString &a : answers)
            texts << quoted(a);
        QString sheet = QStringLiteral("\n  answers: ") + texts.join(QLatin1Char(' '));
        if (minutes)
            sheet += QStringLiteral("\n  time: ") + quoted(*minutes);
        throw Broken{method.menuEntry + QStringLiteral(": ") + what + sheet};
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

    // The text of a value label.
    QString text(const QString &label) const
    {
        for (const LabelText &v : values)
            if (v.label == label)
                return v.text;
        fail(QStringLiteral("wrote no ") + label);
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
void lsiRelations(const Scored &s)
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
            s.fail(v.label + QStringLiteral(" = ") + quoted(v.text)
                   + QStringLiteral(" is not a plain count"));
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
void learyRelations(const Scored &s)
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
void b5Relations(const Scored &s)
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
void schutzRelations(const Scored &s)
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
void thomasRelations(const Scored &s)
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
void guilfordRelations(const Scored &s)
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
void psptRelations(const Scored &s)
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
void schmieschekRelations(const Scored &s)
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
void d44Relations(const Scored &s)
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
        if (!percent || *percent < 0 || *percent > 10000)
            s.fail(QStringLiteral("Label36 = %1 is not a signed-blank percentage and \" %\"")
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
void mlvRelations(const Scored &s)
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

// The relations of each method, by its Latin name. Whoever adds a method adds its relations
// here: how its values follow from one another and from the answers, written from the method's
// key, not from its scoring code.
const std::map<QString, void (*)(const Scored &)> &relationsByMethod()
{
    static const std::map<QString, void (*)(const Scored &)> table = {
        {QStringLiteral("leary"), learyRelations},   {QStringLiteral("b5"), b5Relations},
        {QStringLiteral("lsi"), lsiRelations},       {QStringLiteral("schutz"), schutzRelations},
        {QStringLiteral("thomas"), thomasRelations}, {QStringLiteral("guilford"), guilfordRelations},
        {QStringLiteral("pspt"), psptRelations},     {QStringLiteral("schmieschek"), schmieschekRelations},
        {QStringLiteral("d44"), d44Relations},       {QStringLiteral("mlv"), mlvRelations},
    };
    return table;
}

// A bound in units of 10^-scale; scale is at least the bound's own.
qint64 unitsOf(Decimal d, int scale)
{
    qint64 units = d.units;
    for (int k = d.scale; k < scale; ++k)
        units *= 10;
    return units;
}

QString shown(Decimal d)
{
    return generalNumberText(d, QLatin1Char('.'));
}

// A value's text against its declared range. The number is read whatever its form: blanks
// around it, a level word in brackets or a "%" after it, the regional separator or a full stop,
// leading zeros; the relations check the form where it matters.
void checkRange(const Scored &s, const ValueDecl &v)
{
    const QString text = s.text(v.label);
    const QString which = v.name + QStringLiteral(" (") + v.label + QStringLiteral(") = ") + quoted(text);
    if (text.isEmpty()) {
        if (v.range && !v.range->mayBeAbsent)
            s.fail(which + QStringLiteral(", empty, though its declaration says it always has a value"));
        return;
    }
    if (!v.range)
        s.fail(which + QStringLiteral(", though its declaration says it never shows anything"));
    const ValueRange &range = *v.range;

    QString t = text.trimmed();
    const qsizetype bracket = t.indexOf(QStringLiteral(" ("));
    if (bracket > 0 && t.endsWith(QLatin1Char(')')))
        t = t.left(bracket);
    if (t.endsWith(QLatin1Char('%')))
        t = t.chopped(1).trimmed();
    qsizetype i = t.startsWith(QLatin1Char('-')) ? 1 : 0;
    const bool negative = i == 1;
    // Digits beyond these are beyond every bound a method declares.
    constexpr int kMostDigits = 15;
    qint64 units = 0;
    int digits = 0;
    for (; i < t.size() && isDigit(t.at(i)); ++i)
        if (++digits <= kMostDigits)
            units = 10 * units + (t.at(i).unicode() - '0');
    int decimals = 0;
    if (i < t.size() && (t.at(i) == s.separator || t.at(i) == QLatin1Char('.'))) {
        for (++i; i < t.size() && isDigit(t.at(i)); ++i) {
            if (++decimals > range.decimals)
                s.fail(which
                       + QStringLiteral(" has more than the %1 decimals of its range").arg(range.decimals));
            units = 10 * units + (t.at(i).unicode() - '0');
        }
        if (decimals == 0)
            s.fail(which + QStringLiteral(" has no digit after its separator"));
    }
    if (digits == 0 || i != t.size())
        s.fail(which + QStringLiteral(" is not a number (separator %1)").arg(s.separator));

    const int scale = std::max({range.decimals, range.min.scale, range.max ? range.max->scale : 0});
    for (int k = decimals; k < scale; ++k)
        units *= 10;
    if (negative)
        units = -units;
    const bool huge = digits > kMostDigits;
    const QString bounds = QStringLiteral(", outside its range %1 … %2")
                               .arg(shown(range.min), range.max ? shown(*range.max) : QStringLiteral("∞"));
    if ((huge && negative) || (!huge && units < unitsOf(range.min, scale)))
        s.fail(which + bounds);
    if (range.max && (huge || units > unitsOf(*range.max, scale)))
        s.fail(which + bounds);
}

} // namespace

void checkRanges(const ScoredSheet &sheet)
{
    const Scored s{sheet};
    for (const ResultsBlockDecl &block : resultsDeclaration(sheet.method).blocks)
        for (const ResultsLineDecl &line : block.lines)
            for (const ValueDecl &v : line.values)
                checkRange(s, v);
}

bool checkRelations(const ScoredSheet &sheet)
{
    const auto found = relationsByMethod().find(sheet.method.latinName);
    if (found == relationsByMethod().end())
        return false;
    found->second(Scored{sheet});
    return true;
}

} // namespace tala::valuecheck
