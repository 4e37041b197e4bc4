// The figures of a group's value: count, mean, standard deviation, minimum, median, maximum.
#include "core/groupfigures.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace tala {

namespace {

constexpr double kUndefined = std::numeric_limits<double>::quiet_NaN();

// A number of the numeric form as units of 10^-scale: an optional minus sign, digits, then a
// full stop and digits. Nothing for anything else.
struct Scaled {
    qint64 units = 0;
    int scale = 0;
};

std::optional<Scaled> scaled(const QByteArray &text)
{
    Scaled s;
    qsizetype i = 0;
    const bool negative = text.startsWith('-');
    if (negative)
        ++i;
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9' || s.units > (std::numeric_limits<qint64>::max() - 9) / 10 || s.scale >= 15)
            return std::nullopt;
        s.units = s.units * 10 + (c - '0');
        digits = true;
        if (point)
            ++s.scale;
    }
    if (!digits)
        return std::nullopt;
    if (negative)
        s.units = -s.units;
    return s;
}

} // namespace

GroupFigures groupFigures(std::vector<double> values)
{
    values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return std::isnan(v); }),
                 values.end());
    GroupFigures f;
    f.n = qint64(values.size());
    if (values.empty()) {
        f.mean = f.sd = f.min = f.median = f.max = kUndefined;
        return f;
    }
    double sum = 0;
    for (double v : values)
        sum += v;
    f.mean = sum / double(values.size());
    // Two passes: the squares of the deviations from the mean, not the difference of two large
    // sums, so that a group of equal values has 0 and no rounding remainder.
    double squares = 0;
    for (double v : values)
        squares += (v - f.mean) * (v - f.mean);
    f.sd = values.size() > 1 ? std::sqrt(squares / double(values.size() - 1)) : kUndefined;
    std::sort(values.begin(), values.end());
    f.min = values.front();
    f.max = values.back();
    const size_t middle = values.size() / 2;
    f.median = values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    return f;
}

std::vector<qint64> levelCounts(const std::vector<double> &codes, int levels)
{
    std::vector<qint64> counts(size_t(std::max(levels, 0)), 0);
    for (double c : codes)
        if (c >= 1 && c <= levels && c == std::floor(c))
            ++counts[size_t(c) - 1];
    return counts;
}

QString shortestNumberText(double value)
{
    if (std::isnan(value))
        return {};
    char buffer[32];
    const char *end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return QString::fromLatin1(buffer, end - buffer);
}

QString twoDecimalText(double value, QChar decimalSeparator)
{
    if (std::isnan(value))
        return {};
    char buffer[400];
    const char *end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2).ptr;
    QString text = QString::fromLatin1(buffer, end - buffer);
    if (text == QLatin1String("-0.00"))
        text.remove(0, 1);
    return text.replace(QLatin1Char('.'), decimalSeparator);
}

QString numberChange(const QByteArray &before, const QByteArray &after)
{
    const std::optional<Scaled> a = scaled(before), b = scaled(after);
    if (!a || !b)
        return {};
    const int scale = std::max(a->scale, b->scale);
    qint64 x = a->units, y = b->units;
    for (int k = a->scale; k < scale; ++k)
        if (__builtin_mul_overflow(x, 10, &x))
            return {};
    for (int k = b->scale; k < scale; ++k)
        if (__builtin_mul_overflow(y, 10, &y))
            return {};
    qint64 change = 0;
    if (__builtin_sub_overflow(y, x, &change) || change == std::numeric_limits<qint64>::min())
        return {};
    const qint64 magnitude = change < 0 ? -change : change;
    QString digits = QString::number(magnitude);
    if (scale > 0) {
        digits = digits.rightJustified(scale + 1, QLatin1Char('0'));
        digits.insert(digits.size() - scale, QLatin1Char('.'));
    }
    return change < 0 ? QLatin1Char('-') + digits : digits;
}

} // namespace tala
