#include "stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace bench {

double quantile(std::vector<double> values, double q)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const double at = q * double(values.size() - 1);
    const size_t below = size_t(std::floor(at));
    const size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (at - double(below)) * (values[above] - values[below]);
}

namespace {

// Pads to a width counted in characters, not in bytes of UTF-8.
std::string padded(const std::string &s, size_t width)
{
    size_t chars = 0;
    for (unsigned char c : s)
        chars += (c & 0xC0) != 0x80;
    return chars >= width ? s : s + std::string(width - chars, ' ');
}

} // namespace

void printHeader(const std::string &platform)
{
    std::printf("\n== platform %s ==\n", platform.c_str());
    std::printf("%-44s %5s  %-26s %-26s %6s %13s  %s\n", "figure", "n", "Tala median [p10-p90]",
                "bare median [p10-p90]", "ratio", "round ratio", "aim");
}

void print(const Comparison &c)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < std::min(c.tala.size(), c.bare.size()); ++i)
        if (c.bare[i] > 0)
            ratios.push_back(c.tala[i] / c.bare[i]);
    const double ratio = median(c.tala) / median(c.bare);
    char tala[64], bare[64], round[64];
    std::snprintf(tala, sizeof tala, "%.3g %s [%.3g-%.3g]", median(c.tala), c.unit.c_str(),
                  quantile(c.tala, 0.1), quantile(c.tala, 0.9));
    std::snprintf(bare, sizeof bare, "%.3g %s [%.3g-%.3g]", median(c.bare), c.unit.c_str(),
                  quantile(c.bare, 0.1), quantile(c.bare, 0.9));
    std::snprintf(round, sizeof round, "%.2f [%.2f-%.2f]", median(ratios), quantile(ratios, 0.25),
                  quantile(ratios, 0.75));
    std::printf("%s %5zu  %-26s %-26s %6.2f %13s  %s %.2f\n", padded(c.what, 44).c_str(), c.tala.size(), tala, bare,
                ratio, round, ratio <= c.aim ? "ok  <=" : "OVER >", c.aim);
    std::fflush(stdout);
}

} // namespace bench
