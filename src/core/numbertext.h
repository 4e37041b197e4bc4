// Numbers as the windows write them, and exact decimal values.
#pragma once

#include <QChar>
#include <QString>
#include <QtGlobal>

namespace tala {

// An exact decimal value: units / 10^scale. Fractional results are computed in these, so
// that no binary floating-point noise can reach a label.
struct Decimal {
    qint64 units = 0;
    int scale = 0;

    friend bool operator==(const Decimal &, const Decimal &) = default;
};

// The usual text of a result value: at most 15 significant digits, no trailing zeros, no
// trailing separator, a minus sign for negatives, no leading blank, no thousands separator,
// a zero before the separator below 1, and the given regional decimal separator.
// A value that is not finite (infinity, NaN) gives "0" (" 0" in the second form).
QString generalNumberText(double value, QChar decimalSeparator);
QString generalNumberText(Decimal value, QChar decimalSeparator);
QString generalNumberText(qint64 value);

// The second text form: a blank before a non-negative value (a minus sign before a negative
// one), always a full stop, no zero before the point below 1, at most 15 significant digits,
// no trailing zeros.
QString signedBlankNumberText(double value);
QString signedBlankNumberText(Decimal value);

// part / whole in percent, truncated toward zero to two decimals: floor(part / whole * 10000) / 100,
// computed exactly, so 2 of 3 give 66.66 and 1 of 3 gives 33.33. A share is undefined for a
// zero whole; the callers decide what to show then (the functions return 0 rather than fail).
// A result beyond the range of Decimal saturates.
Decimal truncatedPercentage(qint64 part, qint64 whole);
// numerator / denominator truncated toward zero to two decimals: floor(n / d * 100) / 100,
// computed exactly (23 / 5 gives 4.6). Same treatment of a zero denominator and of overflow.
Decimal truncatedQuotient(qint64 numerator, qint64 denominator);

} // namespace tala
