// Across records: a code's records compared, a group's values summed up.
#pragma once

// Across records: a subject's course over retests (a comparison of one code's records of one
// method) and a group's summary (the figures of one method's records that a filter chooses).
// Every value is read as `tala journal export --values numbers` reads it, through the method's
// declarations alone.

#include "batch/datatable.h"
#include "batch/sheetscorer.h"
#include "core/groupfigures.h"
#include "journal/journal.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace tala::journal {

// The value columns of the numeric form: the scorer's data columns but the identifier and the
// error, each with its place in the scorer's row.
struct ValueColumn {
    const batch::DataColumn *column = nullptr;
    size_t place = 0;
};
std::vector<ValueColumn> valueColumns(const batch::SheetScorer &scorer);

// The records a comparison or a summary is of: a method's, through the journal's filter, of one
// rating where the method has ratings, verified ones only when asked.
struct Group {
    Filter filter;                 // its method is the group's
    std::optional<QString> rating; // none: any, while the records have but one
    bool verifiedOnly = false;
};

// The group's records, oldest test first (ties by number), without their values; nullopt with
// `error` set when the journal cannot be read.
std::optional<std::vector<RecordSummary>> groupRecords(Journal &journal, const Group &group, QString &error);
// The kinds of record the group holds: a summary of one record for each method and rating among
// its records, with nothing but its method and rating, sorted; read from the journal's indexes
// without its records. nullopt with `error` set when the journal cannot be read.
std::optional<std::vector<RecordSummary>> groupKinds(Journal &journal, const Group &group, QString &error);
// Records in the order of a comparison: oldest test first, ties by number.
void oldestFirst(std::vector<RecordSummary> &records);
// The ratings of the records, sorted, each once. The figures of different ratings of one sheet
// are not of one group, nor one course: a comparison or a summary takes one.
QStringList ratingsOf(const std::vector<RecordSummary> &records);

// Each of the records (all of one method) with its stored values and their numeric form, in the
// records' order: the one place many records are read for a comparison or a summary. false with
// `error` set when a record cannot be read.
bool readGroupValues(Journal &journal, const std::vector<RecordSummary> &records,
                     const batch::SheetScorer &scorer,
                     const std::function<void(const ExportedRecord &, const batch::DataRow &)> &each,
                     QString &error);

// A subject's course: a column per record, oldest test first; a row per value with its cell in
// each record as the numeric form writes it (empty where undefined) and, beside every column but
// the first, the change from the column before (empty where either is undefined or no number).
struct ComparisonRow {
    QString name;
    QString caption;
    batch::DataColumn::Kind kind = batch::DataColumn::Kind::Number;
    std::vector<QByteArray> cells; // by record
    std::vector<double> numbers;   // by record; NaN where undefined
    std::vector<QString> changes;  // by record; the first always empty
};
struct Comparison {
    std::vector<RecordSummary> records;
    std::vector<ComparisonRow> rows;
};
// From the records' rows in the numeric form, in the records' order.
Comparison compareValues(const batch::SheetScorer &scorer, std::vector<RecordSummary> records,
                         const std::vector<batch::DataRow> &rows);

// A group's summary: for a number, its figures; for a level, the count of each of its words.
struct SummaryRow {
    QString name;
    QString caption;
    batch::DataColumn::Kind kind = batch::DataColumn::Kind::Number;
    GroupFigures figures;       // a Number row's (n alone for a Text row's defined cells)
    QStringList levels;         // a Level row's words, lowest first
    std::vector<qint64> counts; // by word
};
struct GroupSummary {
    qint64 records = 0;
    std::vector<SummaryRow> rows;
};
// Gathers a group's records one at a time, keeping their numbers only. The scorer outlives it.
class SummaryBuilder {
public:
    explicit SummaryBuilder(const batch::SheetScorer &scorer);
    void add(const batch::DataRow &row);
    // A record's stored values (valuesText(), in UTF-8) written with the separator, read as the
    // numeric form reads them; false for bytes that are no stored values.
    bool addStored(QByteArrayView values, QChar decimalSeparator);
    // The figures, the numbers gathered handed over to them: once.
    GroupSummary summary();

private:
    bool addThroughRow(QByteArrayView values, QChar decimalSeparator);
    const batch::SheetScorer &m_scorer;
    std::vector<ValueColumn> m_columns;
    std::vector<std::vector<double>> m_numbers; // by column: a Number column's defined numbers
    std::vector<std::vector<qint64>> m_counts;  // by column: a Level column's records at each word
    std::vector<qint64> m_defined;              // by column: a Text column's defined cells
    qint64 m_records = 0;
    // What addStored() reads by: each value label of a Number or Text column with its column and
    // whether a Level column follows it (the labels come in the same order in every record); each
    // column's kind; each Level column's words in UTF-8; one record's numbers (a Text column's 1
    // where defined, NaN where not) before they are added.
    struct Label {
        QByteArray name;
        QByteArray expected; // the name, where StoredValuePairs::next() may expect it
        size_t column = 0;
        bool leveled = false;
    };
    std::vector<Label> m_labels;
    std::vector<batch::DataColumn::Kind> m_kinds;
    std::vector<std::vector<QByteArray>> m_words;
    std::vector<double> m_record;
    QHash<QByteArray, qsizetype> m_columnOf;
};

// What the paper of a comparison or a summary shows (report/acrosspages.h).
struct AcrossReport {
    const Method *method = nullptr;
    QString rating;
    std::optional<Comparison> comparison;
    // The comparison's records' stored values and their decimal separators, for their profiles.
    std::vector<LabelTexts> recordValues;
    std::vector<QChar> separators;
    std::optional<GroupSummary> summary;
    QString group; // how the summary's group was chosen, in words; never a subject's code
};

// The comparison of the records (one code's, of the method), oldest test first, with their
// stored values; nullopt with `error` set when one cannot be read.
std::optional<AcrossReport> comparisonReport(Journal &journal, const Method &method,
                                             std::vector<RecordSummary> records, QString &error);
// The summary of the records, of the method; nullopt with `error` set when one cannot be read.
std::optional<GroupSummary> summaryOf(Journal &journal, const Method &method,
                                      const std::vector<RecordSummary> &records, QString &error);
// The summary of the group's records, of the method, in one pass over the journal that reads only
// their values, summed up in a thread of its own as they come; nullopt with `error` set when one
// cannot be read.
std::optional<GroupSummary> groupSummary(Journal &journal, const Method &method, const Group &group,
                                         QString &error);

// How a group was chosen, in words for its page ("коды, начинающиеся с «9А-», с 01.09.2026,
// только проверенные"): the codes' beginning, the days, verification; `chosen` records picked
// one by one instead of the codes.
QString groupDescription(const Group &group, qsizetype chosen = 0);

} // namespace tala::journal
