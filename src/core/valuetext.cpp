// A value label's text read back as the number it shows.
#include "core/valuetext.h"

#include <algorithm>
#include <utility>

namespace tala {

namespace {

constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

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

namespace {

// A blank as QChar::isSpace() takes it, of those in ASCII.
bool isAsciiBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

QByteArrayView trimmedAscii(QByteArrayView t)
{
    while (!t.isEmpty() && isAsciiBlank(t.front()))
        t = t.sliced(1);
    while (!t.isEmpty() && isAsciiBlank(t.back()))
        t.chop(1);
    return t;
}

bool isAscii(QByteArrayView t)
{
    return std::all_of(t.begin(), t.end(), [](char c) { return uchar(c) < 0x80; });
}

// The code point of the UTF-8 sequence `t` begins with, and its length in bytes; none for bytes
// that begin no whole sequence.
std::optional<std::pair<char32_t, qsizetype>> firstCodePoint(QByteArrayView t)
{
    const uchar lead = uchar(t.front());
    const qsizetype length = lead < 0x80 ? 1
        : lead >= 0xF8                   ? 0
        : lead >= 0xF0                   ? 4
        : lead >= 0xE0                   ? 3
        : lead >= 0xC0                   ? 2
                                         : 0;
    if (length == 0 || length > t.size())
        return std::nullopt;
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (qsizetype k = 1; k < length; ++k) {
        if ((uchar(t[k]) & 0xC0) != 0x80)
            return std::nullopt;
        c = (c << 6) | (uchar(t[k]) & 0x3F);
    }
    return std::pair(c, length);
}

// Whether the word's first and last characters are no blanks, as QChar::isSpace() takes them:
// so that readValueText's trimming would leave it as it is.
bool trimmedBeyondAscii(QByteArrayView word)
{
    qsizetype last = word.size() - 1;
    while (last > 0 && (uchar(word[last]) & 0xC0) == 0x80)
        --last;
    const auto first = firstCodePoint(word), end = firstCodePoint(word.sliced(last));
    return first && end && end->second == word.size() - last && !QChar::isSpace(first->first)
        && !QChar::isSpace(end->first);
}

// The number of a text with its blanks, brackets and percent sign taken off: a minus sign, digits
// and a fraction after the separator or a full stop (or a fraction alone, " .5" having been " .5").
// Unsure for more than 15 digits, which readValueText reads otherwise.
ValueRead numberPart(QByteArrayView t, char separator, double &value)
{
    qsizetype i = 0;
    const qsizetype n = t.size();
    const bool negative = n > 0 && t[0] == '-';
    if (negative)
        ++i;
    qint64 digits = 0;
    int count = 0, fraction = 0;
    const qsizetype firstDigit = i;
    for (; i < n && t[i] >= '0' && t[i] <= '9'; ++i, ++count)
        digits = count < 18 ? digits * 10 + (t[i] - '0') : digits;
    const bool whole = i > firstDigit;
    if (i < n && (t[i] == separator || t[i] == '.')) {
        const qsizetype afterPoint = ++i;
        for (; i < n && t[i] >= '0' && t[i] <= '9'; ++i, ++count)
            digits = count < 18 ? digits * 10 + (t[i] - '0') : digits;
        fraction = int(i - afterPoint);
        if (fraction == 0)
            return ValueRead::NoNumber;
    } else if (!whole) {
        return ValueRead::NoNumber;
    }
    if (i != n)
        return ValueRead::NoNumber;
    if (count > 15)
        return ValueRead::Unsure;
    // As readValueText reads it: a whole number of at most 15 digits divided by a power of ten.
    value = fraction == 0 ? double(digits) : double(digits) / kPowers[fraction];
    if (negative)
        value = -value;
    return ValueRead::Number;
}

} // namespace

ValueRead readValueNumber(QByteArrayView text, QChar decimalSeparator, double &value, QByteArrayView &word)
{
    word = {};
    if (decimalSeparator.unicode() >= 0x80)
        return ValueRead::Unsure;
    const char separator = char(decimalSeparator.unicode());
    // Most texts are a number alone ("13", "-1.5"), which the rest would leave as it is.
    if (numberPart(text, separator, value) == ValueRead::Number)
        return ValueRead::Number;
    // Beyond ASCII, a blank of its own may stand anywhere but inside the brackets: left to
    // readValueText. Brackets and blanks are ASCII, never a part of a longer UTF-8 sequence.
    QByteArrayView t = trimmedAscii(text);
    if (t.endsWith(')')) {
        const qsizetype open = t.lastIndexOf('(');
        if (open < 0)
            return ValueRead::NoNumber;
        word = trimmedAscii(t.sliced(open + 1, t.size() - open - 2));
        t = trimmedAscii(t.first(open));
        if (!isAscii(t) || (!isAscii(word) && !trimmedBeyondAscii(word)))
            return ValueRead::Unsure;
        if (word.isEmpty())
            return ValueRead::NoNumber;
    } else if (!isAscii(t)) {
        return ValueRead::Unsure;
    } else if (t.endsWith('%')) {
        t = trimmedAscii(t.chopped(1));
    }
    return numberPart(t, separator, value);
}

} // namespace tala
