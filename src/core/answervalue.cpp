#include "core/answervalue.h"

namespace tala {

namespace {
bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
// Far beyond any answer: a longer number reads as this limit, so that sums of answers stay safe.
constexpr long long kLimit = 1'000'000'000'000LL;

long long withDigit(long long value, QChar digit)
{
    return value >= kLimit / 10 ? kLimit : value * 10 + (digit.unicode() - '0');
}
} // namespace

long long leadingNumber(const QString &text)
{
    const QChar *p = text.constData();
    const QChar *const end = p + text.size();
    while (p != end && isBlank(*p))
        ++p;
    bool negative = false;
    if (p != end && (*p == QLatin1Char('-') || *p == QLatin1Char('+'))) {
        negative = *p == QLatin1Char('-');
        ++p;
    }
    long long value = 0;
    for (; p != end && isDigit(*p); ++p)
        value = withDigit(value, *p);
    return negative ? -value : value;
}

FlooredNumber flooredLeadingNumber(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && isBlank(text.at(i)))
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    while (i < text.size() && isDigit(text.at(i)))
        ++i;
    bool fraction = false;
    if (i < text.size() && text.at(i) == QLatin1Char('.'))
        for (++i; i < text.size() && isDigit(text.at(i)); ++i)
            fraction = fraction || text.at(i) != QLatin1Char('0');
    const long long truncated = leadingNumber(text);
    if (!fraction)
        return {truncated, true};
    // Truncation went toward zero; below zero the floor is one further down.
    return {negative ? truncated - 1 : truncated, false};
}

bool toInteger(const QString &text, long long *value)
{
    const QStringView trimmed = QStringView(text).trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < trimmed.size() && (trimmed.at(i) == QLatin1Char('-') || trimmed.at(i) == QLatin1Char('+'))) {
        negative = trimmed.at(i) == QLatin1Char('-');
        ++i;
    }
    if (i == trimmed.size())
        return false;
    long long result = 0;
    for (; i < trimmed.size(); ++i) {
        if (!isDigit(trimmed.at(i)))
            return false;
        result = withDigit(result, trimmed.at(i));
    }
    *value = negative ? -result : result;
    return true;
}

} // namespace tala
