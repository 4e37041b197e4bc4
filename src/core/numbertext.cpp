// Numbers as the windows write them, and exact decimal values.
#include "core/numbertext.h"

#include <QCoreApplication>

#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <limits>

namespace tala {

namespace {

// The application object sets the C library's locale from the environment, and with it
// LC_NUMERIC: under a Russian desktop's settings the printf family of every library Tala links
// (libxlsxwriter's cell values and page margins) would write a decimal comma into formats that
// want a full stop. Tala's own number texts use no such function and the regional separator
// comes from QLocale, which reads the environment itself; so the numbers of the C library are
// pinned to "C" as the application object is made. This file is in every program that writes
// a number (the program, the commands it runs, the tests), so this is the one place for it.
void pinNumericLocale()
{
    std::setlocale(LC_NUMERIC, "C");
}
Q_COREAPP_STARTUP_FUNCTION(pinNumericLocale)

// A value as its decimal digits: at most 15 significant digits, no leading or trailing zeros
// (none at all for zero), and the position of the decimal point counted from the left of the
// digits (may be <= 0 or > size).
struct DigitString {
    static constexpr int kMaxDigits = 15;
    bool negative = false;
    std::array<char, 24> digits{};
    int size = 0;
    int pointPosition = 0;

    void dropTrailingZeros()
    {
        while (size > 0 && digits[size_t(size - 1)] == '0')
            --size;
    }
};

DigitString fromDouble(double value)
{
    DigitString d;
    if (value == 0.0 || !std::isfinite(value))
        return d;
    char buffer[64];
    // Rounded to 15 significant digits: d.ddddddddddddddde±XX, whatever the C library's locale.
    const char *const end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14).ptr;
    const char *p = buffer;
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    for (; p != end && *p != 'e'; ++p)
        if (*p != '.' && d.size < DigitString::kMaxDigits)
            d.digits[size_t(d.size++)] = *p;
    int exponent = 0;
    if (p != end)
        std::from_chars(p + (p[1] == '+' ? 2 : 1), end, exponent);
    d.dropTrailingZeros();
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
    char *const first = d.digits.data();
    d.size = int(std::to_chars(first, first + d.digits.size(), magnitude).ptr - first);
    d.pointPosition = d.size - value.scale;
    d.dropTrailingZeros();
    // Keep at most 15 significant digits, rounding half away from zero (the double path rounds an
    // exact tie to even; no result of the methods has more than 15 digits).
    if (d.size > DigitString::kMaxDigits) {
        const bool roundUp = d.digits[DigitString::kMaxDigits] >= '5';
        d.size = DigitString::kMaxDigits;
        if (roundUp) {
            int i = d.size - 1;
            while (i >= 0 && d.digits[size_t(i)] == '9') {
                d.digits[size_t(i)] = '0';
                --i;
            }
            if (i < 0) {
                // All nines: the value becomes the next power of ten.
                d.digits[0] = '1';
                d.size = 1;
                ++d.pointPosition;
            } else {
                ++d.digits[size_t(i)];
            }
        }
        d.dropTrailingZeros();
    }
    return d;
}

// The text of a value that is not zero: the leading character if any, the integer part (a "0"
// for none when zeroBeforeSeparator), then the separator and the fraction if there is one.
// Written into one allocation of the text's own: a scoring run writes these texts for every row,
// and a piece of text for each part cost it more than the scoring.
QString compose(const DigitString &d, QChar lead, QChar separator, bool zeroBeforeSeparator)
{
    const QLatin1StringView digits(d.digits.data(), d.size);
    const int p = d.pointPosition;
    QString text;
    text.reserve(d.size + std::abs(p) + 3); // the lead, a "0" and the separator at most
    if (!lead.isNull())
        text += lead;
    if (p <= 0) {
        if (zeroBeforeSeparator)
            text += QLatin1Char('0');
        text += separator;
        text.resize(text.size() - p, QLatin1Char('0'));
        text += digits;
    } else if (p >= d.size) {
        text += digits;
        text.resize(text.size() + p - d.size, QLatin1Char('0'));
    } else {
        text += digits.left(p);
        text += separator;
        text += digits.sliced(p);
    }
    return text;
}

QString general(const DigitString &d, QChar separator)
{
    if (d.size == 0)
        return QStringLiteral("0");
    return compose(d, d.negative ? QLatin1Char('-') : QChar(), separator, true);
}

QString signedBlank(const DigitString &d)
{
    if (d.size == 0)
        return QStringLiteral(" 0");
    return compose(d, d.negative ? QLatin1Char('-') : QLatin1Char(' '), QLatin1Char('.'), false);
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
    char buffer[24];
    const char *const end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return QString::fromLatin1(buffer, end - buffer);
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
