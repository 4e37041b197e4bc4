// A value label's text read back as the number it shows.
#include "core/valuetext.h"

namespace tala {

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

std::optional<ValueText> readValueText(QStringView text, QChar decimalSeparator)
{
    QStringView t = text.trimmed();
    ValueText out;
    if (t.endsWith(QLatin1Char(')'))) {
        const qsizetype open = t.lastIndexOf(QLatin1Char('('));
        if (open < 0)
            return std::nullopt;
        out.word = t.sliced(open + 1, t.size() - open - 2).trimmed().toString();
        if (out.word.isEmpty() || out.word.contains(QLatin1Char('(')))
            return std::nullopt;
        t = t.first(open).trimmed();
    } else if (t.endsWith(QLatin1Char('%'))) {
        t = t.chopped(1).trimmed();
    }
    qsizetype i = 0;
    const bool negative = i < t.size() && t.at(i) == QLatin1Char('-');
    if (negative)
        ++i;
    // The digits are read once, as the number's text and as its value: a whole number of at most
    // 15 digits divided by a power of ten is exact in both and rounded once, as a full parse of the
    // text would round it (which cost the data formats a fifth of their time, bench/score).
    qint64 digits = 0;
    int count = 0;
    const qsizetype firstDigit = i;
    for (; i < t.size() && isDigit(t.at(i)); ++i, ++count)
        digits = count < 18 ? digits * 10 + (t.at(i).unicode() - '0') : digits;
    QStringView whole = t.sliced(firstDigit, i - firstDigit);
    // A number typed with zeros in front ("07" minutes) is the number: 7.
    while (whole.size() > 1 && whole.front() == QLatin1Char('0'))
        whole = whole.sliced(1);
    QStringView fraction;
    if (i < t.size() && (t.at(i) == decimalSeparator || t.at(i) == QLatin1Char('.'))) {
        const qsizetype afterPoint = ++i;
        for (; i < t.size() && isDigit(t.at(i)); ++i, ++count)
            digits = count < 18 ? digits * 10 + (t.at(i).unicode() - '0') : digits;
        if (i == afterPoint)
            return std::nullopt;
        fraction = t.sliced(afterPoint, i - afterPoint);
    } else if (whole.isEmpty()) {
        return std::nullopt;
    }
    if (i != t.size())
        return std::nullopt;
    out.number = (negative ? QStringLiteral("-") : QString())
        + (whole.isEmpty() ? QStringLiteral("0") : whole.toString())
        + (fraction.isEmpty() ? QString() : QLatin1Char('.') + fraction.toString());
    if (count <= 15 && fraction.size() <= 15) {
        static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        out.value = double(digits) / kPowers[fraction.size()];
        if (negative)
            out.value = -out.value;
    } else {
        bool ok = false;
        out.value = out.number.toDouble(&ok);
        if (!ok)
            return std::nullopt;
    }
    return out;
}

} // namespace tala
