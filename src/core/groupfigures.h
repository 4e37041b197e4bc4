// The figures of a group's value.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace tala {

// The figures of a group's value: over the records where it is defined, how many, their mean,
// standard deviation (with n - 1; undefined for fewer than two), least, median (the mean of the
// middle two for an even count) and greatest. Undefined figures are NaN.
struct GroupFigures {
    qint64 n = 0;
    double mean = 0;
    double sd = 0;
    double min = 0;
    double median = 0;
    double max = 0;
};
// NaN in `values` is a record where the value is undefined, and is left out.
GroupFigures groupFigures(std::vector<double> values);

// The shortest text that reads back to the same double, full stop as the decimal separator,
// whatever the C library's locale; empty for NaN.
QString shortestNumberText(double value);

// The value rounded to two decimals with the given decimal separator, as a window or a page
// shows a figure ("3.50", "-0.25"); empty for NaN.
QString twoDecimalText(double value, QChar decimalSeparator);

// The change from one value to the next, from their numbers as the numeric form writes them
// ("12", "-5.6", "0.25"): exact to the more decimals of the two, as the numeric form writes a
// number; empty when either is no number.
QString numberChange(const QByteArray &before, const QByteArray &after);

} // namespace tala
