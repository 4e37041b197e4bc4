#include "core/numbertext.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace tala {

namespace {

// A value as its decimal digits: digits (no leading zeros unless the value is zero), and the
// position of the decimal point counted from the left of digits (may be <= 0 or > size).
struct DigitString {
    bool negative = false;
    QString digits;   // significant digits, no trailing zeros; empty for zero
    int pointPosition = 0;
};

DigitString fromDouble(double value)
{
    DigitString d;
    if (value == 0.0 || !std::isfinite(value))
        return d;
    char buffer[64];
    // Rounded to 15 significant digits: d.ddddddddddddddde±XX
    std::snprintf(buffer, sizeof buffer, "%.14e", value);
    const char *p = buffer;
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    QString mantissa;
    while (*p && *p != 'e') {
        if (*p != '.')
            mantissa += QLatin1Char(*p);
        ++p;
    }
    const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    while (mantissa.endsWith(QLatin1Char('0')))
        mantissa.chop(1);
    d.digits = mantissa;
    d.pointPosition = exponent + 1;
    return d;
}

DigitString fromDecimal(Decimal value)
{
    DigitString d;
    if (value.units == 0)
        return d;
    d.negative = value.units < 0;
    // Avoid overflow on the most negative value by working on the unsigned magnitude.
    const quint64 magnitude = d.negative ? quint64(0) - quint64(value.units) : quint64(value.units);
    QString all = QString::number(magnitude);
    d.pointPosition = int(all.size()) - value.scale;
    while (all.endsWith(QLatin1Char('0')))
        all.chop(1);
    // Keep at most 15 significant digits, rounding half away from zero (the double path rounds an
    // exact tie to even; no result of the methods has more than 15 digits).
    if (all.size() > 15) {
        const bool roundUp = all.at(15) >= QLatin1Char('5');
        all.truncate(15);
        if (roundUp) {
            int i = int(all.size()) - 1;
            while (i >= 0 && all.at(i) == QLatin1Char('9')) {
                all[i] = QLatin1Char('0');
                --i;
            }
            if (i < 0) {
                all.prepend(QLatin1Char('1'));
                ++d.pointPosition;
            } else {
                all[i] = QChar(all.at(i).unicode() + 1);
            }
        }
        while (all.endsWith(QLatin1Char('0')))
            all.chop(1);
    }
    d.digits = all;
    return d;
}

QString format(const DigitString &d, QChar separator, bool zeroBeforeSeparator)
{
    if (d.digits.isEmpty())
        return QStringLiteral("0");
    QString integerPart;
    QString fraction;
    if (d.pointPosition <= 0) {
        fraction = QString(-d.pointPosition, QLatin1Char('0')) + d.digits;
    } else if (d.pointPosition >= d.digits.size()) {
        integerPart = d.digits + QString(d.pointPosition - int(d.digits.size()), QLatin1Char('0'));
    } else {
        integerPart = d.digits.left(d.pointPosition);
        fraction = d.digits.mid(d.pointPosition);
    }
    if (integerPart.isEmpty() && zeroBeforeSeparator)
        integerPart = QStringLiteral("0");
    QString text = integerPart;
    if (!fraction.isEmpty())
        text += separator + fraction;
    return text;
}

QString general(const DigitString &d, QChar separator)
{
    const QString body = format(d, separator, true);
    return d.negative && !d.digits.isEmpty() ? QLatin1Char('-') + body : body;
}

QString signedBlank(const DigitString &d)
{
    const QString body = format(d, QLatin1Char('.'), false);
    if (d.digits.isEmpty())
        return QStringLiteral(" 0");
    return (d.negative ? QLatin1Char('-') : QLatin1Char(' ')) + body;
}

// numerator * factor / denominator truncated toward zero, worked out in 128 bits so that no
// operand can overflow; a result beyond qint64 saturates, a zero denominator gives 0.
qint64 truncatedScaled(qint64 numerator, qint64 denominator, int factor)
{
    if (denominator == 0)
        return 0;
    __extension__ using Wide = __int128;
    const Wide result = Wide(numerator) * factor / denominator; // C++ division truncates toward zero
    if (result > std::numeric_limits<qint64>::max())
        return std::numeric_limits<qint64>::max();
    if (result < std::numeric_limits<qint64>::min())
        return std::numeric_limits<qint64>::min();
    return qint64(result);
}

} // namespace

QString generalNumberText(double value, QChar decimalSeparator)
{
    return general(fromDouble(value), decimalSeparator);
}

QString generalNumberText(Decimal value, QChar decimalSeparator)
{
    return general(fromDecimal(value), decimalSeparator);
}

QString generalNumberText(qint64 value)
{
    return QString::number(value);
}

QString signedBlankNumberText(double value)
{
    return signedBlank(fromDouble(value));
}

QString signedBlankNumberText(Decimal value)
{
    return signedBlank(fromDecimal(value));
}

Decimal truncatedPercentage(qint64 part, qint64 whole)
{
    return {truncatedScaled(part, whole, 10000), 2};
}

Decimal truncatedQuotient(qint64 numerator, qint64 denominator)
{
    return {truncatedScaled(numerator, denominator, 100), 2};
}

} // namespace tala
