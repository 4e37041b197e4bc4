#pragma once

#include "core/windowdecl.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace tala {

// A results window read as a person reads it, worked out from its declared geometry alone: which
// caption stands beside each value label, and the order of the lines.

// One value as the window shows it: a value label, or a fraction of two value labels one over the
// other with a rule between them ("3" over "5" reads "3/5").
struct ResultsValue {
    QStringList labels; // the value label; a fraction's numerator, then its denominator
    QString column; // the caption heading its column, where the value stands in a table row

    bool isFraction() const { return labels.size() == 2; }
};

// A caption and the values it names, left to right. A table row has several.
struct ResultsLine {
    QString captionLabel; // objectName of the caption label
    QString caption; // its text, as declared
    std::vector<ResultsValue> values;
};

struct ResultsLayout {
    std::vector<ResultsLine> lines; // reading order: rows by top, left to right in a row
    QStringList uncaptioned; // value labels no caption stands beside (a fault of the window)
};

// Which caption names a value, the first that applies:
// - the nearest caption to its left in its row: sharing its top or its middle to a few twips;
// - the nearest caption above it that overlaps it horizontally;
// - the nearest caption to its left that it overlaps vertically.
// A caption to the left counts only where no vertical rule stands between, unless the two are
// cells of one table (a horizontal rule above them and one below reach across both): the rule
// closing a table keeps its row captions off what stands beyond it.
// In a line of several values, each value's column is the nearest caption above it other than the
// line's own caption (a table's column header).
ResultsLayout resultsLayout(const ResultsWindowDecl &decl);

// The heading of each value label of the window, in the order of valueLabels(): the caption of
// its line, trimmed; in a line of several values followed by the column's caption (or the value's
// position in the line where the column has none); for the parts of a fraction followed by
// "числитель" or "знаменатель". Empty for a value label without a caption.
QStringList valueHeadings(const ResultsWindowDecl &decl);

// The results as plain text, for the clipboard: the window's caption, then one line per line of
// the layout, the caption as declared and each value after a tab, a fraction as
// "numerator/denominator"; every line ends in a line feed. textOf gives a value label's text as
// the window shows it.
QString resultsText(const ResultsWindowDecl &decl,
                    const std::function<QString(const QString &label)> &textOf);

} // namespace tala
