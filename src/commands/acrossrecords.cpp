// Across records: a code's records compared and a group's values summed up, read as one stream.
#include "commands/acrossrecords.h"

#include "core/message.h"
#include "journal/sheettext.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>

namespace tala::journal {

using batch::DataColumn;
using batch::DataRow;

std::vector<ValueColumn> valueColumns(const batch::SheetScorer &scorer)
{
    std::vector<ValueColumn> columns;
    const std::vector<DataColumn> &all = scorer.dataColumns();
    for (size_t c = 0; c < all.size(); ++c)
        if (all[c].kind != DataColumn::Kind::Id && all[c].kind != DataColumn::Kind::Error)
            columns.push_back({&all[c], c});
    return columns;
}

std::optional<std::vector<RecordSummary>> groupRecords(Journal &journal, const Group &group, QString &error)
{
    std::optional<std::vector<RecordSummary>> listed = journal.list(group.filter);
    if (!listed) {
        error = journal.error();
        return std::nullopt;
    }
    std::vector<RecordSummary> records;
    for (RecordSummary &r : *listed)
        if ((!group.rating || r.rating == *group.rating) && (!group.verifiedOnly || r.verified))
            records.push_back(std::move(r));
    oldestFirst(records);
    return records;
}

void oldestFirst(std::vector<RecordSummary> &records)
{
    std::stable_sort(records.begin(), records.end(), [](const RecordSummary &a, const RecordSummary &b) {
        return a.testedOn != b.testedOn ? a.testedOn < b.testedOn : a.id < b.id;
    });
}

QStringList ratingsOf(const std::vector<RecordSummary> &records)
{
    std::set<QString> ratings;
    for (const RecordSummary &r : records)
        ratings.insert(r.rating);
    return QStringList(ratings.begin(), ratings.end());
}

bool readGroupValues(Journal &journal, const std::vector<RecordSummary> &records,
                     const batch::SheetScorer &scorer,
                     const std::function<void(const ExportedRecord &, const DataRow &)> &each, QString &error)
{
    if (records.empty())
        return true;
    // One stream over the records the group's bounds take in (its code where it has one, its
    // method, its days), each record kept when it is one of the group's: a query a record took
    // 75 µs each, 7.5 s for a summary of 100,000.
    Filter bounds;
    bounds.method = records.front().method;
    bounds.code = records.front().code;
    QString first = records.front().testedOn, last = first;
    qint64 through = 0;
    std::unordered_map<qint64, size_t> place;
    for (size_t k = 0; k < records.size(); ++k) {
        const RecordSummary &r = records[k];
        if (r.code != bounds.code)
            bounds.code.clear();
        first = std::min(first, r.testedOn);
        last = std::max(last, r.testedOn);
        through = std::max(through, r.id);
        place.emplace(r.id, k);
    }
    bounds.from = QDate::fromString(first, Qt::ISODate);
    bounds.to = QDate::fromString(last, Qt::ISODate);
    const QHash<QByteArray, qsizetype> columnOf = labelColumns(scorer.columns());
    std::vector<std::optional<std::pair<ExportedRecord, DataRow>>> read(records.size());
    std::vector<QByteArray> valueBytes;
    QStringList texts;
    size_t found = 0;
    const bool streamed = journal.forEachExported(bounds, through, [&](const ExportedRecord &r) {
        const auto at = place.find(r.id);
        if (at == place.end())
            return true;
        if (!valueTextsOf(r.values, columnOf, valueBytes)) {
            error = Message::tr("record %1: its values cannot be read").arg(r.id);
            return false;
        }
        texts.clear();
        for (const QByteArray &v : valueBytes)
            texts << QString::fromUtf8(v);
        DataRow row;
        row.texts.assign(scorer.dataColumns().size(), QByteArray());
        row.numbers.assign(scorer.dataColumns().size(), std::nan(""));
        row.scored = true;
        scorer.dataValues(texts, r.decimalSeparator, row);
        read[at->second].emplace(r, std::move(row));
        ++found;
        return true;
    });
    if (!error.isEmpty())
        return false;
    if (!streamed) {
        error = journal.error();
        return false;
    }
    if (found != records.size()) {
        for (size_t k = 0; k < records.size(); ++k)
            if (!read[k]) {
                error = Message::tr("there is no record %1").arg(records[k].id);
                break;
            }
        return false;
    }
    for (const auto &r : read)
        each(r->first, r->second);
    return true;
}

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
            r.changes.push_back(k > 0 && v.column->kind == DataColumn::Kind::Number
                                    ? numberChange(rows[k - 1].texts[v.place], rows[k].texts[v.place])
                                    : QString());
        }
        c.rows.push_back(std::move(r));
    }
    return c;
}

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
        m_numbers[c].push_back(row.numbers[m_columns[c].place]);
        if (!row.texts[m_columns[c].place].isEmpty())
            ++m_defined[c];
    }
}

GroupSummary SummaryBuilder::summary() const
{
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
    oldestFirst(records);
    const batch::SheetScorer scorer = batch::SheetScorer::forMethod(method, QLatin1Char('.'));
    std::vector<DataRow> rows;
    AcrossReport report;
    report.method = &method;
    report.rating = records.empty() ? QString() : records.front().rating;
    if (!readGroupValues(
            journal, records, scorer,
            [&](const ExportedRecord &r, const DataRow &row) {
        rows.push_back(row);
        report.recordValues.push_back(valuesFromText(QString::fromUtf8(r.values)).value_or(LabelTexts{}));
        report.separators.push_back(r.decimalSeparator);
            },
            error))
        return std::nullopt;
    report.comparison = compareValues(scorer, std::move(records), rows);
    return report;
}

std::optional<GroupSummary> summaryOf(Journal &journal, const Method &method,
                                      const std::vector<RecordSummary> &records, QString &error)
{
    const batch::SheetScorer scorer = batch::SheetScorer::forMethod(method, QLatin1Char('.'));
    SummaryBuilder builder(scorer);
    if (!readGroupValues(
            journal, records, scorer, [&](const ExportedRecord &, const DataRow &row) { builder.add(row); },
            error))
        return std::nullopt;
    return builder.summary();
}

QString groupDescription(const Group &group, qsizetype chosen)
{
    QStringList parts;
    const auto day = [](QDate d) { return d.toString(QStringLiteral("dd.MM.yyyy")); };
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
