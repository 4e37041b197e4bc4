/*
 * Reads whole numbers from typed answers in two ways: leadingNumber() takes what the text begins
 * with and cannot fail, while toInteger() demands that the trimmed text be a number and nothing
 * else.
 */
#include "entry/answervalue.h"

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
constexpr long long kLimit = 1'000'000'000'000LL; // far beyond any answer; keeps sums safe
} // namespace

// "12abc" gives 12; a text without digits at its start gives 0.
long long leadingNumber(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && isBlank(text.at(i)))
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    long long value = 0;
    while (i < text.size() && isDigit(text.at(i))) {
        // From kLimit on, further digits are passed over, so the value stays below 10^13 and
        // cannot overflow.
        if (value < kLimit)
            value = value * 10 + (text.at(i).unicode() - '0');
        ++i;
    }
    return negative ? -value : value;
}

bool toInteger(const QString &text, long long *value)
{
    const QString trimmed = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < trimmed.size() && (trimmed.at(i) == QLatin1Char('-') || trimmed.at(i) == QLatin1Char('+'))) {
        negative = trimmed.at(i) == QLatin1Char('-');
        ++i;
    }
    // An empty text or a sign alone is no number; *value is left untouched on failure.
    if (i == trimmed.size())
        return false;
    long long result = 0;
    for (; i < trimmed.size(); ++i) {
        if (!isDigit(trimmed.at(i)))
            return false;
        if (result < kLimit)
            result = result * 10 + (trimmed.at(i).unicode() - '0');
    }
    *value = negative ? -result : result;
    return true;
}

} // namespace tala
