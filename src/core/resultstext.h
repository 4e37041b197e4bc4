// A results window as text.
#pragma once

#include "core/windowdecl.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace tala {

// A results window as text, read block by block as its declaration gives them.

// The heading of each value label of the window, in the order of valueLabels(): the caption of
// its line, trimmed; in a table followed by the column's heading (or the value's position in the
// line where the table has no heading for it); for the parts of a fraction followed by
// "числитель" or "знаменатель". Empty for a value label no line names.
QStringList valueHeadings(const ResultsWindowDecl &decl);

// The results as plain text, for the clipboard and a spreadsheet: the window's caption (after a
// tab the rating, where the results are of one), then the blocks in order, an empty line between
// two. A table starts with a line of its column headings after an empty cell; every line is its
// caption as declared and each value after a tab, a fraction as "numerator/denominator"; every
// line ends in a line feed. textOf gives a value label's text as the window shows it.
QString resultsText(const ResultsWindowDecl &decl, const std::function<QString(const QString &label)> &textOf,
                    const QString &rating = {});

} // namespace tala
