// A row of an answer file checked and scored by its method.
#pragma once

#include "batch/csv.h"
#include "batch/datatable.h"
#include "core/boxtext.h"
#include "core/check.h"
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

// The method of that menu entry or Latin name, any case; nullptr for none.
const Method *findMethod(const QString &name);

// Scores the rows of an answer file for one method: the identifier, then the answers in entry
// order (one a cell, or for answers of one character all in one cell), then the time where the
// window has a time box.
// A row the entry window would not have let through (the wrong number of answers, an answer its
// keys cannot type, a box its check before scoring refuses) is not scored: its values stay empty
// and every fault is named. Otherwise the method's own scoring step gives the values, exactly
// the texts its results window shows.
//
// The scorer is const and keeps no state: rows may be scored on several threads at once.
class SheetScorer {
public:
    // The declarations are built here, on the calling thread.
    static SheetScorer forMethod(const Method &method, QChar decimalSeparator);

    const Method &method() const { return *m_method; }
    // The value labels in the order the scoring step writes them, and their headings (the
    // caption beside each, core/resultstext.h).
    const QStringList &columns() const { return m_columns; }
    const QStringList &headings() const { return m_headings; }
    int items() const { return int(m_entry->entryOrder.size()); }
    bool oneCharacterAnswers() const { return m_oneCharacter; }
    bool hasTime() const { return m_entry->minutesBox.has_value(); }
    // "0, 1": the characters an answer is made of.
    QString acceptedList() const;

    // Whether a first row heads the columns rather than holding answers: its first cell is "id"
    // (IdHeader, as tala score's own output is headed), or another heading word ("ФИО", "Код",
    // "Испытуемый", ..., in any case), or the cells after it count up the items ("1", "2", "3",
    // ..., or "в1", "в2", ...: never a sheet that scores, since no method's boxes take every
    // number up to its count of items), or it does not score and most of the cells after the
    // first are no answers the entry window's keys could type. A row of answers with a typing
    // error stays a row, and its fault is named. Asked of the first row only.
    enum class FirstRow { Sheet, IdHeader, Header };
    FirstRow firstRow(const CsvRecord &record) const;
    bool isHeader(const CsvRecord &record) const { return firstRow(record) != FirstRow::Sheet; }

    // The header line: "id", a column per value label headed by its caption (or by the label's
    // name), "error".
    QByteArray headerLine(bool byLabelName) const;

    // The faults of a row, or the values it scores to (in the order of columns()), with the
    // sheet as the scoring step read it and what the step wrote (for a row not scored, the
    // sheet and what was written mean nothing).
    //
    // An outcome handed to the scorer again for the next row is filled in place: its sheet is
    // made once, not copied for every row.
    struct Outcome {
        QStringList faults;
        QStringList values;
        AnswerSheet sheet;
        LabelTexts written;

    private:
        friend class SheetScorer;
        const SheetScorer *m_filledBy = nullptr;
        std::vector<QString *> m_boxes; // the boxes of the sheet, in entry order
    };

    // Appends the row's line of output to `out` and a line "line N: …" per fault to `errors`;
    // returns whether the row was scored. The row's outcome is left in `outcome`.
    bool scoreRow(const CsvRecord &record, QByteArray &out, QByteArray &errors, Outcome &outcome) const;
    bool scoreRow(const CsvRecord &record, QByteArray &out, QByteArray &errors) const
    {
        Outcome o;
        return scoreRow(record, out, errors, o);
    }
    void evaluate(const CsvRecord &record, Outcome &outcome) const;
    Outcome evaluate(const CsvRecord &record) const
    {
        Outcome o;
        evaluate(record, o);
        return o;
    }

    // The columns of the numeric form: "id", a column per value (and after a value that carries
    // a level word, its level), "error".
    const std::vector<DataColumn> &dataColumns() const { return m_dataColumns; }
    // The row in the numeric form, and a line "line N: …" per fault to `errors`; returns whether
    // the row was scored. The row's outcome is left in `outcome`.
    bool scoreData(const CsvRecord &record, DataRow &row, QByteArray &errors, Outcome &outcome) const;
    bool scoreData(const CsvRecord &record, DataRow &row, QByteArray &errors) const
    {
        Outcome o;
        return scoreData(record, row, errors, o);
    }
    // The values of a scored row, as the results window shows them (in the order of columns())
    // with that decimal separator, into the value columns of `row` in the numeric form; the row
    // holds a cell for each of dataColumns() at least (a record's export adds columns after the
    // values).
    void dataValues(const QStringList &values, QChar decimalSeparator, DataRow &row) const;

private:
    SheetScorer() = default;
    bool countsUp(const CsvRecord &record) const;
    static void faultLines(const CsvRecord &record, const QStringList &faults, QByteArray &errors);
    QString itemName(int k) const;
    using Faults = std::vector<std::pair<int, QString>>; // by item, the time and spare boxes last
    bool takeAnswers(const CsvRecord &record, const std::vector<QString *> &boxes, QString &time,
                     Faults &faults) const;
    BoxTextVerdict boxVerdict(const QString &text) const;

    const Method *m_method = nullptr;
    const EntryWindowDecl *m_entry = nullptr;
    const ResultsWindowDecl *m_results = nullptr;
    std::optional<SheetCheck> m_check;
    AnswerSheet m_blankSheet; // spare boxes hold their text, the rest empty
    QChar m_separator;
    bool m_oneCharacter = false;
    QStringList m_columns;
    QStringList m_headings;
    QHash<QString, int> m_columnOf;
    // answerBoxCanHold for the texts of one ASCII character, nearly every answer: asked anew for
    // every box it cost 10,400 instructions a Leary row, the table 1,000 (bench/score
    // --instructions).
    std::array<BoxTextVerdict, 128> m_asciiVerdict;
    std::vector<DataColumn> m_dataColumns;
    std::vector<int> m_dataColumnOf;                // by value column: its column in m_dataColumns
    std::map<std::pair<int, int>, int> m_itemOfBox; // (grid, index) → position in the entry order
};

} // namespace tala::batch
