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
    if (i < t.size() && t.at(i) == QLatin1Char('-')) {
        out.number += QLatin1Char('-');
        ++i;
    }
    const qsizetype firstDigit = i;
    while (i < t.size() && isDigit(t.at(i)))
        out.number += t.at(i++);
    if (i == firstDigit)
        out.number += QLatin1Char('0');
    if (i < t.size() && (t.at(i) == decimalSeparator || t.at(i) == QLatin1Char('.'))) {
        out.number += QLatin1Char('.');
        const qsizetype afterPoint = ++i;
        while (i < t.size() && isDigit(t.at(i)))
            out.number += t.at(i++);
        if (i == afterPoint)
            return std::nullopt;
    } else if (i == firstDigit) {
        return std::nullopt;
    }
    if (i != t.size())
        return std::nullopt;
    bool ok = false;
    out.value = out.number.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return out;
}

} // namespace tala
