/*
 * Turns stored journal records back into rows of data and either sets them side by side or
 * condenses them into figures for each column. Both reports run through readGroupValues(), which
 * reads the records one at a time and hands each to a callback: comparisonReport() keeps the rows,
 * summaryOf() feeds them to a SummaryBuilder. A ValueColumn pairs a column with its place in the
 * scorer's full list, because rows are indexed by that list even though id and error columns are
 * not reported. The columns are held by pointer, so the scorer has to outlive whatever uses them.
 */
#include "journal/acrossrecords.h"

#include "core/message.h"
#include "journal/sheettext.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace tala::journal {

using batch::DataColumn;
using batch::DataRow;

// False means the stored text could not be parsed; the row is then left as the caller passed it.
bool recordDataValues(const batch::SheetScorer &scorer, const Record &record, DataRow &row)
{
    const std::optional<LabelTexts> stored = valuesFromText(record.values);
    if (!stored)
        return false;
    // One text for each scorer column, in the scorer's order. A label the record lacks gives an
    // empty text, so later values do not shift; of two stored values with the same label the last
    // one counts.
    QStringList texts;
    for (const QString &label : scorer.columns()) {
        QString text;
        for (const LabelText &v : *stored)
            if (v.label == label)
                text = v.text;
        texts << text;
    }
    // The separator is the record's own, whichever one the scorer was made with.
    scorer.dataValues(texts, record.decimalSeparator, row);
    return true;
}

std::vector<ValueColumn> valueColumns(const batch::SheetScorer &scorer)
{
    std::vector<ValueColumn> columns;
    const std::vector<DataColumn> &all = scorer.dataColumns();
    // The place is the index before filtering: of the kinds Id, Number, Error, Level, the second
    // and fourth are kept with places 1 and 3.
    for (size_t c = 0; c < all.size(); ++c)
        if (all[c].kind != DataColumn::Kind::Id && all[c].kind != DataColumn::Kind::Error)
            columns.push_back({&all[c], c});
    return columns;
}

// An empty group is a success with an empty list; only a failed listing gives nullopt and sets the
// error.
std::optional<std::vector<RecordSummary>> groupRecords(Journal &journal, const Group &group, QString &error)
{
    std::optional<std::vector<RecordSummary>> listed = journal.list(group.filter);
    if (!listed) {
        error = journal.error();
        return std::nullopt;
    }
    std::vector<RecordSummary> records;
    // Rating and verification are filtered here, on top of what the journal's own filter let
    // through. The summaries are moved out, so the listing is of no use afterwards.
    for (RecordSummary &r : *listed)
        if ((!group.rating || r.rating == *group.rating) && (!group.verifiedOnly || r.verified))
            records.push_back(std::move(r));
    oldestFirst(records);
    return records;
}

void oldestFirst(std::vector<RecordSummary> &records)
{
    // Records tested on the same day are ordered by id, so the result does not depend on the order
    // they came in.
    std::stable_sort(records.begin(), records.end(), [](const RecordSummary &a, const RecordSummary &b) {
        return a.testedOn != b.testedOn ? a.testedOn < b.testedOn : a.id < b.id;
    });
}

QStringList ratingsOf(const std::vector<RecordSummary> &records)
{
    // The set both drops repeats and sorts: B, A, B becomes A, B.
    std::set<QString> ratings;
    for (const RecordSummary &r : records)
        ratings.insert(r.rating);
    return QStringList(ratings.begin(), ratings.end());
}

// Stops at the first record that fails, when the callback has already run for those before it; the
// caller must then discard what it gathered. The row is reused between records, so a callback that
// wants to keep it must copy it.
bool readGroupValues(Journal &journal, const std::vector<RecordSummary> &records,
                     const batch::SheetScorer &scorer,
                     const std::function<void(const Record &, const DataRow &)> &each, QString &error)
{
    DataRow row;
    for (const RecordSummary &s : records) {
        const std::optional<Record> r = journal.record(s.id);
        if (!r) {
            // With no error text from the journal, the read itself is taken to have worked and the
            // id to be unknown.
            error =
                journal.error().isEmpty() ? Message::tr("there is no record %1").arg(s.id) : journal.error();
            return false;
        }
        // Cleared for every record, so that nothing of the previous one shows through where this
        // one has no value.
        row.texts.assign(scorer.dataColumns().size(), QByteArray());
        row.numbers.assign(scorer.dataColumns().size(), std::nan(""));
        row.scored = true;
        if (!recordDataValues(scorer, *r, row)) {
            error = Message::tr("record %1: its values cannot be read").arg(s.id);
            return false;
        }
        each(*r, row);
    }
    return true;
}

// Turns the table round: rows hold one record each, the result one column each. The rows must
// match the records in number and order, and that order decides which neighbours are compared.
Comparison compareValues(const batch::SheetScorer &scorer, std::vector<RecordSummary> records,
                         const std::vector<DataRow> &rows)
{
    Comparison c;
    c.records = std::move(records);
    for (const ValueColumn &v : valueColumns(scorer)) {
        ComparisonRow r{v.column->name, v.column->caption, v.column->kind, {}, {}, {}};
        for (size_t k = 0; k < rows.size(); ++k) {
            r.cells.push_back(rows[k].texts[v.place]);
            r.numbers.push_back(v.column->kind == DataColumn::Kind::Number ? rows[k].numbers[v.place]
                                                                           : std::nan(""));
            // The first record has nothing before it and gets an empty text, which keeps changes
            // as long as cells. With three records, the entry at 2 is the change from record 1 to
            // record 2.
            r.changes.push_back(k > 0 && v.column->kind == DataColumn::Kind::Number
                                    ? numberChange(rows[k - 1].texts[v.place], rows[k].texts[v.place])
                                    : QString());
        }
        c.rows.push_back(std::move(r));
    }
    return c;
}

// The other two members take their size from m_columns, so the class must declare it before them:
// members are initialised in the order of declaration.
SummaryBuilder::SummaryBuilder(const batch::SheetScorer &scorer)
    : m_columns(valueColumns(scorer))
    , m_numbers(m_columns.size())
    , m_defined(m_columns.size(), 0)
{
}

void SummaryBuilder::add(const DataRow &row)
{
    ++m_records;
    for (size_t c = 0; c < m_columns.size(); ++c) {
        // Added even when it is NaN, so each list has one entry for every record added.
        m_numbers[c].push_back(row.numbers[m_columns[c].place]);
        if (!row.texts[m_columns[c].place].isEmpty())
            ++m_defined[c];
    }
}

GroupSummary SummaryBuilder::summary() const
{
    // Leaves the builder unchanged, so it can be asked for again after more rows are added.
    GroupSummary s;
    s.records = m_records;
    for (size_t c = 0; c < m_columns.size(); ++c) {
        const DataColumn &column = *m_columns[c].column;
        SummaryRow r{column.name, column.caption, column.kind, {}, {}, {}};
        switch (column.kind) {
        case DataColumn::Kind::Number:
            r.figures = groupFigures(m_numbers[c]);
            break;
        case DataColumn::Kind::Level:
            r.levels = column.levels;
            r.counts = levelCounts(m_numbers[c], int(column.levels.size()));
            break;
        default:
            // Other kinds have no numbers to work with: the figures are those of an empty list,
            // and n counts the records with a text, such as 7 of 10.
            r.figures = groupFigures({});
            r.figures.n = m_defined[c];
            break;
        }
        s.rows.push_back(std::move(r));
    }
    return s;
}

std::optional<AcrossReport> comparisonReport(Journal &journal, const Method &method,
                                             std::vector<RecordSummary> records, QString &error)
{
    // Sorted before reading, since each change is measured against the record just before.
    oldestFirst(records);
    const batch::SheetScorer scorer = batch::SheetScorer::forMethod(method, QLatin1Char('.'));
    std::vector<DataRow> rows;
    AcrossReport report;
    // Only the address is kept, so the method must outlive the report.
    report.method = &method;
    report.rating = records.empty() ? QString() : records.front().rating;
    if (!readGroupValues(
            journal, records, scorer,
            [&](const Record &r, const DataRow &row) {
        // Each call appends one entry to all three lists, so the same index means the same record
        // in each. A record whose values cannot be parsed has already ended the reading.
        rows.push_back(row);
        report.recordValues.push_back(valuesFromText(r.values).value_or(LabelTexts{}));
        report.separators.push_back(r.decimalSeparator);
            },
            error))
        return std::nullopt;
    // The records are moved away here, so the rating had to be taken from them earlier.
    report.comparison = compareValues(scorer, std::move(records), rows);
    return report;
}

std::optional<GroupSummary> summaryOf(Journal &journal, const Method &method,
                                      const std::vector<RecordSummary> &records, QString &error)
{
    // Rows are added as they are read and not kept; only the builder's numbers and counts grow
    // with the group.
    const batch::SheetScorer scorer = batch::SheetScorer::forMethod(method, QLatin1Char('.'));
    SummaryBuilder builder(scorer);
    if (!readGroupValues(
            journal, records, scorer, [&](const Record &, const DataRow &row) { builder.add(row); }, error))
        return std::nullopt;
    return builder.summary();
}

QString groupDescription(const Group &group, qsizetype chosen)
{
    QStringList parts;
    const auto day = [](QDate d) { return d.toString(QStringLiteral("dd.MM.yyyy")); };
    // Records picked by hand replace the code and date parts, while the part on verification is
    // added either way. For the prefix A, no dates and verifiedOnly the text is "коды,
    // начинающиеся с «A», только проверенные".
    if (chosen > 0)
        parts << QStringLiteral("выбранные записи: %1").arg(chosen);
    else {
        parts << (group.filter.codePrefix.isEmpty()
                      ? QStringLiteral("все коды")
                      : QStringLiteral("коды, начинающиеся с «%1»").arg(group.filter.codePrefix));
        if (group.filter.from.isValid())
            parts << QStringLiteral("с %1").arg(day(group.filter.from));
        if (group.filter.to.isValid())
            parts << QStringLiteral("по %1").arg(day(group.filter.to));
    }
    parts << (group.verifiedOnly ? QStringLiteral("только проверенные")
                                 : QStringLiteral("проверенные и нет"));
    return parts.join(QStringLiteral(", "));
}

} // namespace tala::journal
