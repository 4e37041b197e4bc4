#pragma once

#include <string>
#include <vector>

namespace bench {

// Linear-interpolated quantile q (0…1) of the values; 0 for none.
double quantile(std::vector<double> values, double q);
inline double median(const std::vector<double> &values)
{
    return quantile(values, 0.5);
}

// One measured figure of Tala and of its bare counterpart, taken in interleaved repetitions:
// tala[i] and bare[i] belong to the same round.
struct Comparison {
    std::string what;
    std::string unit; // "ms", "us" or "M" (million instructions)
    double aim = 1.10;
    std::vector<double> tala;
    std::vector<double> bare;
};

// A part of an operation as a fraction of the whole operation: part[i] and whole[i] belong to
// the same round. The aim, if any, is an upper bound of the fraction (0.01: below 1 %).
struct Share {
    std::string what;
    std::string partUnit;  // "us" or "K"
    std::string wholeUnit; // "ms" or "M"
    double partsPerWhole;  // part units in one whole unit: 1000
    double aim = 0;        // 0: none, the share is shown for what it tells
    std::vector<double> part;
    std::vector<double> whole;
};

// Prints the header of the table of comparisons.
void printHeader(const std::string &platform, const std::string &measure = "time");
// One line: medians, spreads (p10–p90), the ratio of the medians, the median of the per-round
// ratios and whether the ratio meets the aim.
void print(const Comparison &c);
// One line: the part's and the whole's medians, the fraction of the medians, the median of the
// per-round fractions and whether the fraction meets the aim.
void print(const Share &s);
// Whether the figure meets its aim (by the ratio, or the fraction, of the medians).
bool meetsAim(const Comparison &c);
bool meetsAim(const Share &s);

} // namespace bench
