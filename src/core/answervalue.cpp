// The numeric value of an answer box's text.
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

// The number at the start of a text: an optional sign and the digits after it.
struct SignedDigits {
    long long value = 0; // signed, no further from zero than kLimit
    bool negative = false;
    qsizetype digits = 0;
    qsizetype end = 0; // where the digits end
};

SignedDigits readSignedDigits(QStringView text)
{
    SignedDigits n;
    qsizetype i = 0;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        n.negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    long long magnitude = 0;
    for (; i < text.size() && isDigit(text.at(i)); ++i, ++n.digits)
        magnitude = magnitude >= kLimit / 10 ? kLimit : magnitude * 10 + (text.at(i).unicode() - '0');
    n.value = n.negative ? -magnitude : magnitude;
    n.end = i;
    return n;
}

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
    const SignedDigits n = readSignedDigits(rest);
    bool fraction = false;
    qsizetype i = n.end;
    if (i < rest.size() && rest.at(i) == QLatin1Char('.'))
        for (++i; i < rest.size() && isDigit(rest.at(i)); ++i)
            fraction = fraction || rest.at(i) != QLatin1Char('0');
    if (!fraction)
        return {n.value, true};
    // The digits were read toward zero; below zero the floor is one further down.
    return {n.negative ? n.value - 1 : n.value, false};
}

bool toInteger(const QString &text, long long *value)
{
    const QStringView trimmed = QStringView(text).trimmed();
    const SignedDigits n = readSignedDigits(trimmed);
    if (n.digits == 0 || n.end != trimmed.size())
        return false;
    *value = n.value;
    return true;
}

} // namespace tala
