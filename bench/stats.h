#pragma once

#include <string>
#include <vector>

namespace bench {

// Linear-interpolated quantile q (0…1) of the values; 0 for none.
double quantile(std::vector<double> values, double q);
inline double median(const std::vector<double> &values) { return quantile(values, 0.5); }

// One measured figure of Tala and of its bare counterpart, taken in interleaved repetitions:
// tala[i] and bare[i] belong to the same round.
struct Comparison {
    std::string what;
    std::string unit; // "ms" or "µs"
    double aim = 1.10;
    std::vector<double> tala;
    std::vector<double> bare;
};

// Prints the header of the table of comparisons.
void printHeader(const std::string &platform);
// One line: medians, spreads (p10–p90), the ratio of the medians, the median of the per-round
// ratios and whether the ratio meets the aim.
void print(const Comparison &c);

} // namespace bench
