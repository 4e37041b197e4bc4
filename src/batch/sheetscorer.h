#pragma once

#include "batch/csv.h"
#include "core/scoring.h"
#include "core/windowdecl.h"
#include "methods/method.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <optional>
#include <vector>

namespace tala::batch {

// The plain Latin name of a method ("lsi", "leary", …); empty for a method it does not know.
QString latinName(const Method &method);
// The method of that menu entry or Latin name, any case; nullptr for none.
const Method *findMethod(const QString &name);

// Scores the rows of an answer file for one method: the identifier, then the answers in entry
// order (one a cell, or for answers of one character all in one cell), then for D-44 the time.
// A row the entry window would not have let through (the wrong number of answers, an answer its
// keys cannot type, a box its check before scoring refuses) is not scored: its values stay empty
// and every fault is named. Otherwise the method's own scoring step gives the values, exactly
// the texts its results window shows.
//
// scoreRow is const and keeps no state: rows may be scored on several threads at once.
class SheetScorer {
public:
    // nullopt for a method without a scoring step. The declarations are built here, on the
    // calling thread.
    static std::optional<SheetScorer> forMethod(const Method &method, QChar decimalSeparator);

    const Method &method() const { return *m_method; }
    // The value labels in the order the scoring step writes them, and their headings (the
    // caption beside each, core/resultslayout.h).
    const QStringList &columns() const { return m_columns; }
    const QStringList &headings() const { return m_headings; }
    int items() const { return int(m_entry->entryOrder.size()); }
    bool oneCharacterAnswers() const { return m_oneCharacter; }
    bool hasTime() const { return m_entry->minutesBox.has_value(); }
    // "0, 1": the characters an answer is made of.
    QString acceptedList() const;

    // The header line: "id", a column per value label headed by its caption (or by the label's
    // name), "error".
    QByteArray headerLine(bool byLabelName) const;

    // Appends the row's line of output to `out` and a line "line N: …" per fault to `errors`;
    // returns whether the row was scored.
    bool scoreRow(const CsvRecord &record, QByteArray &out, QByteArray &errors) const;

    // The faults of a row, or the values it scores to (in the order of columns()).
    struct Outcome {
        QStringList faults;
        QStringList values;
    };
    Outcome evaluate(const CsvRecord &record) const;

private:
    SheetScorer() = default;
    QString itemName(int k) const;
    void checkAnswers(const std::vector<QString> &answers, QStringList &faults) const;

    const Method *m_method = nullptr;
    const EntryWindowDecl *m_entry = nullptr;
    const ResultsWindowDecl *m_results = nullptr;
    QChar m_separator;
    bool m_oneCharacter = false;
    QStringList m_columns;
    QStringList m_headings;
    std::map<int, std::vector<QString>> m_blankGrids; // spare boxes hold their text, the rest empty
    QHash<QString, int> m_columnOf;
    std::map<std::pair<int, int>, int> m_itemOfBox; // (grid, index) → position in the entry order
    std::vector<std::pair<size_t, size_t>>
        m_slots; // by entry order: the grid's place in m_blankGrids, the index
    // answerBoxCanHold of every one-character ASCII text, worked out once: most answers are one.
    std::array<bool, 128> m_asciiHeld{};
    bool m_acceptedSheetsPass = false; // a sheet of accepted answers passes the window's check
};

} // namespace tala::batch
