// The scoring step of every method, over answer sheets laid out as its entry window's: its
// grids, its spare boxes holding their text, its time box under its name. The boxes hold either
// what the entry window could hold or anything at all, as if pasted in (several characters,
// digits among blanks, huge numbers, letters of any script, nothing). Whatever the sheet, the
// step must not fail, must give the same texts for the same sheet, and must write exactly its
// results window's value labels, each once. On sheets the entry window could hold, every value
// must also lie in the range its declaration gives and agree with the values and answers it
// follows from (tests/support/valuerelations.h).
//
// The input: the method, the kind of sheet, the separator, then the box texts (fuzzinput.h).
#include "fuzzinput.h"
#include "methods/method.h"
#include "support/valuerelations.h"

#include <map>
#include <optional>
#include <set>
#include <vector>

using namespace tala;
using fuzzing::quoted;

namespace {

constexpr const char *kTarget = "scoring_fuzz";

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
    // clang-format off
    static const char *const fragments[] = {
        "", " ", "1", "0", "2", "5", "-1", "+1", " 1", "1 ", " 12 ", "1 2", "\t3", "007", "10", "-0",
        "99999999999999999999999999", "-9223372036854775808", "9223372036854775807", "1000000000000",
        "1e308", "nan", "inf", "0x1F", "1,5", "1.5", ".5", "1/2", "6/6", "//", "1/", "/1", "1/2/3", "None",
        "-", "да", "нет", "１", "٣", "½", "😀", "\u00a0", "\u00a01", "1\u00a0", "\u200b",
    };
    // clang-format on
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::Input in(data, size);
    const Method &method = methods()[in.below(methods().size())];
    const EntryWindowDecl &decl = entryDeclaration(method);
    const bool asTyped = in.flag();
    const QChar separator = in.flag() ? QLatin1Char('.') : QLatin1Char(',');

    std::map<int, std::vector<QString>> grids;
    for (const GridDecl &g : decl.grids)
        grids[g.number].assign(g.boxes.size(), QString());
    for (const BoxRef &spare : decl.spareBoxes)
        grids[spare.grid].at(size_t(spare.index)) =
            asTyped || in.below(8) != 0 ? decl.spareText : pastedText(in, decl.keys);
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
    const std::optional<QString> minutes =
        decl.minutesBox ? std::optional(sheet.field(decl.minutesBox->name)) : std::nullopt;
    const auto fail = [&](const QString &what) {
        QStringList texts;
        for (const QString &a : answers)
            texts << quoted(a);
        QString shown = QStringLiteral("\n  answers: ") + texts.join(QLatin1Char(' '));
        if (minutes)
            shown += QStringLiteral("\n  time: ") + quoted(*minutes);
        fuzzing::fail(kTarget, method.menuEntry + QStringLiteral(": ") + what + shown);
    };
    if (method.score(sheet, separator) != values)
        fail(QStringLiteral("the same sheet scored twice gave different texts"));

    const QStringList declared = resultsDeclaration(method).valueLabels();
    std::set<QString> written;
    for (const LabelText &v : values) {
        if (!declared.contains(v.label))
            fail(QStringLiteral("wrote ") + v.label
                 + QStringLiteral(", which its results window does not declare"));
        if (!written.insert(v.label).second)
            fail(QStringLiteral("wrote ") + v.label + QStringLiteral(" twice"));
    }
    for (const QString &label : declared)
        if (!written.count(label))
            fail(QStringLiteral("left ") + label + QStringLiteral(" unwritten"));

    if (!asTyped)
        return 0;
    const valuecheck::ScoredSheet typed{method, answers, values, separator, minutes};
    try {
        valuecheck::checkRanges(typed);
        valuecheck::checkRelations(typed);
    } catch (const valuecheck::Broken &broken) {
        fuzzing::fail(kTarget, broken.what);
    }
    return 0;
}
