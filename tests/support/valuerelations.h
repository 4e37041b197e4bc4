#pragma once

// What a method's values must be on a sheet its entry window could hold: each value within the
// range its results window declares for it (or empty where it may be), and the relations of the
// method's values to one another and to the answers (a sum shown beside its parts, scales adding
// up to the answers, a percentage truncated as it must be), written from the method's key,
// independently of its scoring step and of its declarations. The scoring fuzz target and
// valueranges_test check every sheet they score with both.

#include "core/scoring.h"
#include "methods/method.h"

#include <QString>

#include <optional>
#include <vector>

namespace tala::valuecheck {

// One sheet as the entry window held it, and what its method's step made of it.
struct ScoredSheet {
    const Method &method;
    const std::vector<QString> &answers; // the texts of the entry order's boxes
    const LabelTexts &values;
    QChar separator;
    std::optional<QString> minutes; // the text of the time box, for a method that has one
};

// What the checks throw: which value broke what, and on which sheet.
struct Broken {
    QString what;
};

// Every value the method's results window declares lies within its declared range: a number
// between min and max with at most its decimals (whatever blanks, " %" or level word stand around
// it), or nothing where the value may be absent.
void checkRanges(const ScoredSheet &sheet);

// The relations of the sheet's method, found by its Latin name. False for a method that has none
// here.
bool checkRelations(const ScoredSheet &sheet);

} // namespace tala::valuecheck
