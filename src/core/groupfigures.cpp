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

// Sums with the rounding error of each addition carried along, so that a figure is its sum
// rounded once: summed plainly, in double or in long double, a hundred thousand values (runs of
// equal ones, all rounded alike) were off by some units in the last place. Of doubles: each
// addition's error found exactly (Knuth's two-sum), the result off by about (nε)² of the values'
// magnitudes, far below the last place.
class TwoSum {
public:
    void add(double x)
    {
        const double t = m_sum + x;
        const double z = t - m_sum;
        m_error += (m_sum - (t - z)) + (x - z);
        m_sum = t;
    }
    long double value() const { return static_cast<long double>(m_sum) + m_error; }

private:
    double m_sum = 0, m_error = 0;
};

// Of long doubles, for the squares of deviations from a mean kept in long double (Neumaier's).
class CompensatedSum {
public:
    void add(long double x)
    {
        const long double t = m_sum + x;
        m_error += std::fabs(m_sum) >= std::fabs(x) ? (m_sum - t) + x : (x - t) + m_sum;
        m_sum = t;
    }
    long double value() const { return m_sum + m_error; }

private:
    long double m_sum = 0, m_error = 0;
};

} // namespace

GroupFigures groupFigures(std::vector<double> values)
{
    // One pass for the count, the sum, the least and the greatest, keeping the defined values;
    // each pass over a hundred thousand values is some milliseconds of a window's summary.
    // Summed in the order given, which the journal keeps the same for the same records.
    TwoSum sum;
    double least = std::numeric_limits<double>::infinity(), greatest = -least;
    size_t n = 0;
    for (const double v : values) {
        if (std::isnan(v))
            continue;
        values[n++] = v;
        sum.add(v);
        least = std::min(least, v);
        greatest = std::max(greatest, v);
    }
    values.resize(n);
    GroupFigures f;
    f.n = qint64(n);
    if (n == 0) {
        f.mean = f.sd = f.min = f.median = f.max = kUndefined;
        return f;
    }
    const long double mean = sum.value() / static_cast<long double>(n);
    f.mean = double(mean);
    f.min = least;
    f.max = greatest;
    // Two passes: the squares of the deviations from the mean, not the difference of two large
    // sums, so that a group of equal values has 0 and no rounding remainder.
    CompensatedSum squares;
    for (double v : values)
        squares.add((v - mean) * (v - mean));
    f.sd = n > 1 ? double(std::sqrt(squares.value() / static_cast<long double>(n - 1))) : kUndefined;
    // The middle found, not the whole sorted: sorting each value of 100,000 records was a
    // quarter of the journal window's summary.
    const auto middle = values.begin() + std::ptrdiff_t(n / 2);
    std::nth_element(values.begin(), middle, values.end());
    f.median = n % 2 ? *middle : (*std::max_element(values.begin(), middle) + *middle) / 2;
    return f;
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
