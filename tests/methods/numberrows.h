// Scoring-table rows made of whole numbers, shared by the method tests: a sheet whose answers are
// given as numbers, and the value labels a scoring step fills with plain integers.
#pragma once

#include "support/scoringtable.h"

#include <vector>

namespace numberrows {

// One box a number, in entry order.
inline scoringtable::Answers answers(const std::vector<int> &values)
{
    scoringtable::Answers a;
    a.reserve(qsizetype(values.size()));
    for (int v : values)
        a << QString::number(v);
    return a;
}

// The value labels Label<first>, Label<first + 1>, … holding the values in order.
template <class Values> scoringtable::Expected labels(int first, const Values &values)
{
    scoringtable::Expected e;
    for (size_t k = 0; k < values.size(); ++k)
        e[QStringLiteral("Label%1").arg(first + int(k))] = QString::number(values[k]);
    return e;
}

} // namespace numberrows
