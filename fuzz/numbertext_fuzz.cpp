// Number texts (core/numbertext.h) for any double, any Decimal and any share, with both regional
// separators: the text has the promised form and reads back as the value rounded as promised
// (15 significant digits for a double, the exact value for a Decimal of up to 15 digits), and
// the two-decimal truncations agree with long division done digit by digit.
//
// The input: a byte choosing what to check, then its operands (fuzzinput.h).
#include "core/numbertext.h"
#include "fuzzinput.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

using namespace tala;
using fuzzing::quoted;

namespace {

constexpr const char *kTarget = "numbertext_fuzz";

[[noreturn]] void fail(const QString &what)
{
    fuzzing::fail(kTarget, what);
}

// A decimal value as its significant digits: value = 0.<digits> × 10^point, digits without
// leading or trailing zeros; empty digits for zero.
struct Digits {
    bool negative = false;
    std::string digits;
    long point = 0;

    friend bool operator==(const Digits &, const Digits &) = default;
};

QString show(const Digits &d)
{
    if (d.digits.empty())
        return QStringLiteral("0");
    return (d.negative ? QStringLiteral("-0.") : QStringLiteral("0.")) + QString::fromStdString(d.digits)
        + QStringLiteral("e") + QString::number(d.point);
}

// Digits of "<integer>.<fraction>" in a sign.
Digits normalised(bool negative, std::string integer, const std::string &fraction)
{
    Digits d;
    std::string all = integer + fraction;
    long point = long(integer.size());
    size_t lead = 0;
    while (lead < all.size() && all[lead] == '0')
        ++lead;
    all.erase(0, lead);
    point -= long(lead);
    while (!all.empty() && all.back() == '0')
        all.pop_back();
    if (all.empty())
        return d;
    d.negative = negative;
    d.digits = all;
    d.point = point;
    return d;
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Reads a number text of one of the two forms, failing on anything the form does not allow:
// - general: "-" for a negative, never a blank, digits with no leading zero but a single "0"
//   before the separator below 1;
// - signed blank: a blank or "-" first, no zero before the separator below 1, zero as " 0";
// then, in both, at most one separator (no thousands separator), followed by digits that do not
// end in 0. At most 15 significant digits.
Digits parse(const QString &text, QChar separator, bool signedBlank, const QString &context)
{
    const QString what = context + QStringLiteral(" gave ") + quoted(text);
    qsizetype i = 0;
    bool negative = false;
    if (signedBlank) {
        if (text.isEmpty() || (text.at(0) != QLatin1Char(' ') && text.at(0) != QLatin1Char('-')))
            fail(what + QStringLiteral(": no blank or minus first"));
        negative = text.at(0) == QLatin1Char('-');
        i = 1;
    } else if (text.startsWith(QLatin1Char('-'))) {
        negative = true;
        i = 1;
    }
    std::string integer, fraction;
    for (; i < text.size() && isDigit(text.at(i)); ++i)
        integer += char(text.at(i).unicode());
    const bool hasSeparator = i < text.size() && text.at(i) == separator;
    if (hasSeparator) {
        for (++i; i < text.size() && isDigit(text.at(i)); ++i)
            fraction += char(text.at(i).unicode());
        if (fraction.empty())
            fail(what + QStringLiteral(": a separator with no digits after it"));
        if (fraction.back() == '0')
            fail(what + QStringLiteral(": trailing zero"));
    }
    if (i != text.size())
        fail(what + QStringLiteral(": a character out of place at %1").arg(i));
    if (integer.size() > 1 && integer[0] == '0')
        fail(what + QStringLiteral(": leading zero"));
    if (signedBlank) {
        if (hasSeparator && integer == "0")
            fail(what + QStringLiteral(": a zero before the point"));
        if (!hasSeparator && integer.empty())
            fail(what + QStringLiteral(": no digits"));
    } else if (integer.empty()) {
        fail(what + QStringLiteral(": no digit before the separator"));
    }
    const Digits d = normalised(negative, integer, fraction);
    if (d.digits.empty() && text != (signedBlank ? QStringLiteral(" 0") : QStringLiteral("0")))
        fail(what + QStringLiteral(": zero not written as zero"));
    if (d.digits.size() > 15)
        fail(what + QStringLiteral(": more than 15 significant digits"));
    return d;
}

// The value a text reads as, the separator taken for a full stop.
double readBack(QString text, QChar separator)
{
    text.replace(separator, QLatin1Char('.'));
    const QByteArray utf8 = text.toUtf8();
    return std::strtod(utf8.constData(), nullptr);
}

// The double rounded to 15 significant digits, by the standard library's shortest-free
// conversion (correctly rounded from the binary value).
Digits roundedDouble(double value)
{
    if (value == 0)
        return {};
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    const std::string s(buffer, r.ptr);
    const size_t e = s.find('e');
    const bool negative = s[0] == '-';
    std::string mantissa = s.substr(negative ? 1 : 0, e - (negative ? 1 : 0));
    mantissa.erase(1, 1); // the point after the first digit
    const long exponent = std::stol(s.substr(e + 1));
    Digits d = normalised(negative, mantissa.substr(0, 1), mantissa.substr(1));
    d.point += exponent;
    return d;
}

// units / 10^scale rounded half away from zero to 15 significant digits, in integers.
Digits roundedDecimal(Decimal value)
{
    if (value.units == 0)
        return {};
    const bool negative = value.units < 0;
    unsigned long long magnitude =
        negative ? 0ULL - (unsigned long long)value.units : (unsigned long long)value.units;
    const std::string all = std::to_string(magnitude);
    long dropped = 0;
    if (all.size() > 15) {
        dropped = long(all.size()) - 15;
        unsigned long long unit = 1;
        for (long k = 0; k < dropped; ++k)
            unit *= 10;
        const unsigned long long rest = magnitude % unit;
        magnitude /= unit;
        if (rest >= unit - rest)
            ++magnitude;
    }
    const std::string kept = std::to_string(magnitude);
    // value = kept × 10^(dropped − scale)
    Digits d = normalised(negative, kept, std::string());
    d.point += dropped - value.scale;
    return d;
}

void checkDouble(double value)
{
    const QString context = QStringLiteral("%1").arg(value, 0, 'g', 17);
    for (QChar separator : {QLatin1Char(','), QLatin1Char('.')}) {
        const QString text = generalNumberText(value, separator);
        if (!std::isfinite(value)) {
            // Nothing a method computes is infinite or undefined; should one slip through it
            // reads as zero rather than as "nan" or "inf".
            if (text != QStringLiteral("0"))
                fail(QStringLiteral("generalNumberText(") + context + QStringLiteral(") gave ")
                     + quoted(text));
            continue;
        }
        const Digits got =
            parse(text, separator, false, QStringLiteral("generalNumberText(") + context + QLatin1Char(')'));
        const Digits want = roundedDouble(value);
        if (got != want)
            fail(QStringLiteral("generalNumberText(%1) gave %2, not %3")
                     .arg(context, quoted(text), show(want)));
        char reference[64];
        const auto r = std::to_chars(reference, reference + sizeof reference - 1, value,
                                     std::chars_format::scientific, 14);
        *r.ptr = 0;
        if (readBack(text, separator) != std::strtod(reference, nullptr))
            fail(QStringLiteral("generalNumberText(%1) gave %2, which reads back otherwise")
                     .arg(context, quoted(text)));
    }
    const QString text = signedBlankNumberText(value);
    if (!std::isfinite(value)) {
        if (text != QStringLiteral(" 0"))
            fail(QStringLiteral("signedBlankNumberText(") + context + QStringLiteral(") gave ")
                 + quoted(text));
        return;
    }
    const Digits got = parse(text, QLatin1Char('.'), true,
                             QStringLiteral("signedBlankNumberText(") + context + QLatin1Char(')'));
    if (got != roundedDouble(value))
        fail(QStringLiteral("signedBlankNumberText(%1) gave %2, not %3")
                 .arg(context, quoted(text), show(roundedDouble(value))));
}

void checkDecimal(Decimal value)
{
    const QString context = QStringLiteral("Decimal{%1, %2}").arg(value.units).arg(value.scale);
    const Digits want = roundedDecimal(value);
    for (QChar separator : {QLatin1Char(','), QLatin1Char('.')}) {
        const QString text = generalNumberText(value, separator);
        const Digits got =
            parse(text, separator, false, QStringLiteral("generalNumberText(") + context + QLatin1Char(')'));
        if (got != want)
            fail(QStringLiteral("generalNumberText(%1) gave %2, not %3")
                     .arg(context, quoted(text), show(want)));
    }
    const QString text = signedBlankNumberText(value);
    const Digits got = parse(text, QLatin1Char('.'), true,
                             QStringLiteral("signedBlankNumberText(") + context + QLatin1Char(')'));
    if (got != want)
        fail(QStringLiteral("signedBlankNumberText(%1) gave %2, not %3")
                 .arg(context, quoted(text), show(want)));
}

// The quotient of two decimal digit strings' magnitudes by long division, digit by digit,
// each quotient digit found by repeated subtraction.
std::string longDivision(const std::string &dividend, unsigned long long divisor)
{
    std::string quotient;
    unsigned __int128 remainder = 0;
    for (char c : dividend) {
        remainder = remainder * 10 + unsigned(c - '0');
        int digit = 0;
        while (remainder >= divisor) {
            remainder -= divisor;
            ++digit;
        }
        if (!quotient.empty() || digit != 0)
            quotient += char('0' + digit);
    }
    return quotient.empty() ? std::string("0") : quotient;
}

unsigned long long magnitude(qint64 v)
{
    return v < 0 ? 0ULL - (unsigned long long)v : (unsigned long long)v;
}

// Compares decimal digit strings without leading zeros as numbers.
bool greater(const std::string &a, const std::string &b)
{
    return a.size() != b.size() ? a.size() > b.size() : a > b;
}

// n × 10^zeros / d truncated toward zero, saturated to the range of qint64, 0 for d == 0.
qint64 expectedShare(qint64 n, qint64 d, int zeros)
{
    if (d == 0)
        return 0;
    std::string dividend = std::to_string(magnitude(n)) + std::string(size_t(zeros), '0');
    const std::string q = longDivision(dividend, magnitude(d));
    const bool negative = (n < 0) != (d < 0) && q != "0";
    const std::string limit =
        negative ? std::string("9223372036854775808") : std::string("9223372036854775807");
    if (greater(q, limit))
        return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    const unsigned long long m = std::stoull(q);
    return negative ? qint64(0ULL - m) : qint64(m);
}

void checkShares(qint64 part, qint64 whole)
{
    const Decimal percentage = truncatedPercentage(part, whole);
    const Decimal wantPercentage{expectedShare(part, whole, 4), 2};
    if (percentage != wantPercentage)
        fail(QStringLiteral("truncatedPercentage(%1, %2) gave {%3, %4}, not {%5, 2}")
                 .arg(part)
                 .arg(whole)
                 .arg(percentage.units)
                 .arg(percentage.scale)
                 .arg(wantPercentage.units));
    const Decimal quotient = truncatedQuotient(part, whole);
    const Decimal wantQuotient{expectedShare(part, whole, 2), 2};
    if (quotient != wantQuotient)
        fail(QStringLiteral("truncatedQuotient(%1, %2) gave {%3, %4}, not {%5, 2}")
                 .arg(part)
                 .arg(whole)
                 .arg(quotient.units)
                 .arg(quotient.scale)
                 .arg(wantQuotient.units));
    // What a method then shows.
    checkDecimal(percentage);
    checkDecimal(quotient);
}

// Small operands, as the methods' counts are, with a sign now and then.
qint64 smallOperand(fuzzing::Input &in)
{
    const qint64 v = in.u16() % 2000;
    return in.byte() % 8 == 0 ? -v : v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::Input in(data, size);
    while (!in.atEnd()) {
        switch (in.byte() % 7) {
        case 0: { // any bit pattern: subnormals, the extremes, infinities, NaNs
            const uint64_t bits = in.u64();
            double value;
            std::memcpy(&value, &bits, sizeof value);
            checkDouble(value);
            break;
        }
        case 1: { // a quotient of counts, as the methods compute them
            const qint64 n = smallOperand(in);
            const qint64 d = smallOperand(in);
            checkDouble(d == 0 ? double(n) : double(n) / double(d));
            break;
        }
        case 2: { // units in tenths or hundredths, and a product of a rating and a weight
            const double units = double(int32_t(in.u32()));
            checkDouble(units / (in.flag() ? 10.0 : 100.0));
            const qint64 rating = smallOperand(in);
            const qint64 base = smallOperand(in);
            checkDouble(0.7 * double(rating) + double(base));
            break;
        }
        case 3: // any Decimal, scales well beyond what a method uses
            checkDecimal({qint64(in.u64()), int(int8_t(in.byte()))});
            break;
        case 4: // a Decimal of a few digits in hundredths
            checkDecimal({qint64(int32_t(in.u32())), int(in.below(4))});
            break;
        case 5:
            checkShares(smallOperand(in), smallOperand(in));
            break;
        default: {
            const qint64 v = qint64(in.u64());
            checkShares(v, qint64(in.u64()) >> in.below(64));
            if (generalNumberText(v) != QString::fromStdString(std::to_string(v)))
                fail(QStringLiteral("generalNumberText(qint64 %1) gave ").arg(v)
                     + quoted(generalNumberText(v)));
            break;
        }
        }
    }
    return 0;
}
