// Two entries of a sheet compared box by box.
#pragma once

#include "core/scoring.h"
#include "core/windowdecl.h"

#include <QString>

#include <vector>

namespace tala {

// One entry of a sheet: its box texts and, for a window with a rating switch, its rating.
struct EntryTexts {
    const AnswerSheet *answers = nullptr;
    QString rating;
};

// A box whose two entries differ.
struct EntryDifference {
    enum Kind { Answer, TimeBox, Rating };
    Kind kind = Answer;
    BoxRef ref; // of an answer box
    // The box's objectName ("Text1(4)", the time box's "Text2"), or for the rating the name of
    // the label that shows it.
    QString box;
    QString item; // what the operator calls it: the box's item name, "Время", the rating's name
    QString first;
    QString second;

    friend bool operator==(const EntryDifference &, const EntryDifference &) = default;
};

struct EntryComparison {
    int compared = 0; // the boxes compared, the rating counted as one
    std::vector<EntryDifference> differences;

    bool agrees() const { return differences.empty(); }
};

// Two entries of one sheet compared box by box, each text exactly as typed: every box of the
// entry order (in that order), every other box of the grids but the spare boxes (which hold no
// answer), the time box, then the rating. The differences come in that order.
EntryComparison compareEntries(const EntryWindowDecl &decl, const EntryTexts &first,
                               const EntryTexts &second);

// Whether the text is one the entry window would hold at the difference's box, as the paper's
// answer there: for an answer box a text of accepted characters within the box's length, of one
// character under the exact-values check or where a typed character
// replaces the box's text, the empty mark of a window that marks empty boxes (an
// answer box is never empty once "Результат" has run); for the time box digits, or nothing; for
// the rating one of the cycle's.
bool acceptsPaperText(const EntryWindowDecl &decl, const EntryDifference &at, const QString &text);

// Writes the text into the entry at the difference's box (or as its rating).
void setEntryText(const EntryDifference &at, const QString &text, AnswerSheet &answers, QString &rating);

} // namespace tala
