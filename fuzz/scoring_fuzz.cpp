// The scoring step of every scored method, over answer sheets laid out as its entry window's:
// its grids, its spare boxes holding their text, its time box under its name. The boxes hold
// either what the entry window could hold or anything at all, as if pasted in (several
// characters, digits among blanks, huge numbers, letters of any script, nothing). Whatever the
// sheet, the step must not fail, must give the same texts for the same sheet, and must write
// exactly its results window's value labels, each once. On sheets the entry window could hold,
// every value must also lie in the range the method can give (kRanges below).
//
// The input: the method, the kind of sheet, the separator, then the box texts (fuzzinput.h).
#include "fuzzinput.h"
#include "methods/method.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

using namespace tala;
using fuzzing::quoted;

namespace {

constexpr const char *kTarget = "scoring_fuzz";

struct Scored {
    const Method &method;
    const std::vector<QString> &answers; // the texts of the entry order's boxes
    const LabelTexts &values;
    QChar separator;

    [[noreturn]] void fail(const QString &what) const
    {
        QStringList texts;
        for (const QString &a : answers)
            texts << quoted(a);
        fuzzing::fail(kTarget, method.menuEntry + QStringLiteral(": ") + what + QStringLiteral("\n  answers: ")
                                   + texts.join(QLatin1Char(' ')));
    }
};

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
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

// The values a method can give for a sheet its entry window could hold, by menu entry.
// Whoever adds a method's scoring step adds its row here: the range of each value label (the
// bounds of its scale, the form of a percentage, …), written from the method's key, not from the
// scoring code. Until then the method gets the check of wellFormed() below.
struct Range {
    const char *menuEntry;
    void (*check)(const Scored &);
};
const Range kRanges[] = {
    {"LSI", lsiRange},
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
        if (m.score)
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
    const Scored s{method, answers, values, separator};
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
