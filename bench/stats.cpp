/*
 * Turns the measured rounds into printed table lines and verdicts. Each print draws on the same
 * samples in two ways: the ratio of the two medians, which alone decides meetsAim, and the ratios
 * taken round by round, which show how steady the result is. Both rest on quantile, and the column
 * widths in printHeader have to match those in the two print functions.
 */
#include "stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace bench {

// Sorts its own copy, so the caller's values stay in round order for perRound. For 1, 2, 3, 4 and
// q = 0.9 the position is 2.7, giving 3 + 0.7 * (4 - 3) = 3.7.
double quantile(std::vector<double> values, double q)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const double at = q * double(values.size() - 1);
    const size_t below = size_t(std::floor(at));
    // At q = 1 the position is the last element, and the limit keeps the upper neighbour inside
    // the vector.
    const size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (at - double(below)) * (values[above] - values[below]);
}

namespace {

// Pads to a width counted in characters, not in bytes of UTF-8.
std::string padded(const std::string &s, size_t width)
{
    size_t chars = 0;
    // Bytes of the form 10xxxxxx continue a character and are not counted. The %-52s of printf
    // would count them and shift the columns.
    for (unsigned char c : s)
        chars += (c & 0xC0) != 0x80;
    return chars >= width ? s : s + std::string(width - chars, ' ');
}

// The scale is the number of units of over in one unit of under: 50 us of 2 ms at 1000 gives
// 0.025. Rounds whose under is not positive are left out, so the result can be shorter than the
// input.
std::vector<double> perRound(const std::vector<double> &over, const std::vector<double> &under,
                             double scale = 1)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < std::min(over.size(), under.size()); ++i)
        if (under[i] > 0)
            ratios.push_back(over[i] / (under[i] * scale));
    return ratios;
}

std::string spread(const std::vector<double> &v, const std::string &unit)
{
    char s[64];
    std::snprintf(s, sizeof s, "%.3g %s [%.3g-%.3g]", median(v), unit.c_str(), quantile(v, 0.1),
                  quantile(v, 0.9));
    return s;
}

double ratioOfMedians(const std::vector<double> &over, const std::vector<double> &under, double scale = 1)
{
    const double u = median(under) * scale;
    return u > 0 ? median(over) / u : 0;
}

} // namespace

void printHeader(const std::string &platform, const std::string &measure)
{
    std::printf("\n== platform %s, %s ==\n", platform.c_str(), measure.c_str());
    std::printf("%-52s %5s  %-28s %-28s %6s %13s  %s\n", "figure", "n", "Tala median [p10-p90]",
                "bare median [p10-p90]", "ratio", "round ratio", "aim");
}

void print(const Comparison &c)
{
    const std::vector<double> ratios = perRound(c.tala, c.bare);
    char round[64];
    std::snprintf(round, sizeof round, "%.3f [%.2f-%.2f]", median(ratios), quantile(ratios, 0.25),
                  quantile(ratios, 0.75));
    std::printf("%s %5zu  %-28s %-28s %6.3f %13s  %s %.2f\n", padded(c.what, 52).c_str(), c.tala.size(),
                spread(c.tala, c.unit).c_str(), spread(c.bare, c.unit).c_str(),
                ratioOfMedians(c.tala, c.bare), round, meetsAim(c) ? "ok  <=" : "OVER >", c.aim);
    // Shows each line as soon as it is measured, even when the output goes to a pipe.
    std::fflush(stdout);
}

void print(const Share &s)
{
    const std::vector<double> fractions = perRound(s.part, s.whole, s.partsPerWhole);
    char round[64];
    std::snprintf(round, sizeof round, "%.3f%% [%.3f-%.3f]", 100 * median(fractions),
                  100 * quantile(fractions, 0.25), 100 * quantile(fractions, 0.75));
    char aim[32] = "";
    if (s.aim > 0)
        std::snprintf(aim, sizeof aim, "%s %.0f%%", meetsAim(s) ? "ok  <" : "OVER >=", 100 * s.aim);
    std::printf("%s %5zu  %-28s %-28s %5.3f%% %13s  %s\n", padded(s.what, 52).c_str(), s.part.size(),
                spread(s.part, s.partUnit).c_str(), ("of " + spread(s.whole, s.wholeUnit)).c_str(),
                100 * ratioOfMedians(s.part, s.whole, s.partsPerWhole), round, aim);
    std::fflush(stdout);
}

// Reaching the aim exactly still passes here, whereas a share must stay below its own.
bool meetsAim(const Comparison &c)
{
    return ratioOfMedians(c.tala, c.bare) <= c.aim;
}

bool meetsAim(const Share &s)
{
    return s.aim <= 0 || ratioOfMedians(s.part, s.whole, s.partsPerWhole) < s.aim;
}

} // namespace bench
