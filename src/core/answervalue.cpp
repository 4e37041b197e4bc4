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

// A sign (optional) and the digits after it, read from the start of the text: the signed value
// of the digits (limited as withDigit does), how many there were, and where they end.
struct SignedDigits {
    long long value = 0;
    bool negative = false;
    qsizetype digits = 0;
    const QChar *end = nullptr;
};

SignedDigits readSignedDigits(QStringView text)
{
    SignedDigits r;
    const QChar *p = text.data();
    const QChar *const last = p + text.size();
    if (p != last && (*p == QLatin1Char('-') || *p == QLatin1Char('+'))) {
        r.negative = *p == QLatin1Char('-');
        ++p;
    }
    long long magnitude = 0;
    for (; p != last && isDigit(*p); ++p, ++r.digits)
        magnitude = withDigit(magnitude, *p);
    r.value = r.negative ? -magnitude : magnitude;
    r.end = p;
    return r;
}

// The text from its first character that is not a blank.
QStringView afterBlanks(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && isBlank(text.at(i)))
        ++i;
    return QStringView(text).sliced(i);
}
} // namespace

long long leadingNumber(const QString &text)
{
    return readSignedDigits(afterBlanks(text)).value;
}

FlooredNumber flooredLeadingNumber(const QString &text)
{
    const QStringView rest = afterBlanks(text);
    const SignedDigits number = readSignedDigits(rest);
    const QChar *p = number.end;
    const QChar *const last = rest.data() + rest.size();
    bool fraction = false;
    if (p != last && *p == QLatin1Char('.'))
        for (++p; p != last && isDigit(*p); ++p)
            fraction = fraction || *p != QLatin1Char('0');
    if (!fraction)
        return {number.value, true};
    // Truncation went toward zero; below zero the floor is one further down.
    return {number.negative ? number.value - 1 : number.value, false};
}

bool toInteger(const QString &text, long long *value)
{
    const QStringView trimmed = QStringView(text).trimmed();
    const SignedDigits number = readSignedDigits(trimmed);
    if (number.digits == 0 || number.end != trimmed.data() + trimmed.size())
        return false;
    *value = number.value;
    return true;
}

} // namespace tala
