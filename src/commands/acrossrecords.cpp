// Across records: a code's records compared and a group's values summed up, read as one stream.
#include "commands/acrossrecords.h"

#include "core/message.h"
#include "core/valuetext.h"
#include "journal/sheettext.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <set>
#include <thread>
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

std::optional<std::vector<RecordSummary>> groupKinds(Journal &journal, const Group &group, QString &error)
{
    std::optional<std::vector<std::pair<QString, QString>>> kinds =
        journal.methodsAndRatings(group.filter, group.verifiedOnly);
    if (!kinds) {
        error = journal.error();
        return std::nullopt;
    }
    std::vector<RecordSummary> records;
    for (auto &[method, rating] : *kinds)
        if (!group.rating || rating == *group.rating) {
            RecordSummary &r = records.emplace_back();
            r.method = std::move(method);
            r.rating = std::move(rating);
        }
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

namespace {

// Each of the records (all of one method) as the journal exports it, with its place among them,
// in the journal's order: one stream over the records the group's bounds take in (its code where
// it has one, its method, its days), each record kept when it is one of the group's, where a
// query a record took 75 µs each, 7.5 s for a summary of 100,000. false with `error` set when a
// record cannot be read or `take` refuses one (having set it).
bool streamRecords(Journal &journal, const std::vector<RecordSummary> &records,
                   const std::function<bool(const ExportedRecord &, size_t)> &take, QString &error)
{
    if (records.empty())
        return true;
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
    std::vector<bool> read(records.size(), false);
    size_t found = 0;
    const bool streamed = journal.forEachExported(bounds, through, [&](const ExportedRecord &r) {
        const auto at = place.find(r.id);
        if (at == place.end() || read[at->second])
            return true;
        read[at->second] = true;
        ++found;
        return take(r, at->second);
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
    return true;
}

// A record's stored values in the numeric form, as the export reads them; nullopt for bytes that
// are no stored values.
std::optional<DataRow> numericRow(const batch::SheetScorer &scorer,
                                  const QHash<QByteArray, qsizetype> &columnOf, QByteArrayView values,
                                  QChar decimalSeparator)
{
    std::vector<QByteArray> valueBytes;
    if (!valueTextsOf(values, columnOf, valueBytes))
        return std::nullopt;
    QStringList texts;
    for (const QByteArray &v : valueBytes)
        texts << QString::fromUtf8(v);
    DataRow row;
    row.texts.assign(scorer.dataColumns().size(), QByteArray());
    row.numbers.assign(scorer.dataColumns().size(), std::nan(""));
    row.scored = true;
    scorer.dataValues(texts, decimalSeparator, row);
    return row;
}

QString unreadable(qint64 record)
{
    return Message::tr("record %1: its values cannot be read").arg(record);
}

} // namespace

bool readGroupValues(Journal &journal, const std::vector<RecordSummary> &records,
                     const batch::SheetScorer &scorer,
                     const std::function<void(const ExportedRecord &, const DataRow &)> &each, QString &error)
{
    const QHash<QByteArray, qsizetype> columnOf = labelColumns(scorer.columns());
    std::vector<std::optional<std::pair<ExportedRecord, DataRow>>> read(records.size());
    if (!streamRecords(
            journal, records,
            [&](const ExportedRecord &r, size_t place) {
        std::optional<DataRow> row = numericRow(scorer, columnOf, r.values, r.decimalSeparator);
        if (!row) {
            error = unreadable(r.id);
            return false;
        }
        read[place].emplace(r, std::move(*row));
        return true;
            },
            error))
        return false;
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
    : m_scorer(scorer)
    , m_columns(valueColumns(scorer))
    , m_numbers(m_columns.size())
    , m_counts(m_columns.size())
    , m_defined(m_columns.size(), 0)
    , m_words(m_columns.size())
    , m_record(m_columns.size())
    , m_columnOf(labelColumns(scorer.columns()))
{
    for (size_t c = 0; c < m_columns.size(); ++c) {
        const DataColumn &column = *m_columns[c].column;
        m_kinds.push_back(column.kind);
        if (column.kind == DataColumn::Kind::Level) {
            m_counts[c].assign(size_t(column.levels.size()), 0);
            for (const QString &word : column.levels)
                m_words[c].push_back(word == word.trimmed() ? word.toUtf8() : QByteArray());
        } else {
            const bool leveled = c + 1 < m_columns.size()
                && m_columns[c + 1].column->kind == DataColumn::Kind::Level
                && m_columns[c + 1].place == m_columns[c].place + 1;
            const QByteArray name = column.label.toUtf8();
            m_labels.push_back(
                {name, name.contains('"') || name.contains('\\') ? QByteArray() : name, c, leveled});
        }
    }
}

void SummaryBuilder::add(const DataRow &row)
{
    ++m_records;
    for (size_t c = 0; c < m_columns.size(); ++c) {
        const size_t place = m_columns[c].place;
        switch (m_columns[c].column->kind) {
        case DataColumn::Kind::Number:
            if (!std::isnan(row.numbers[place]))
                m_numbers[c].push_back(row.numbers[place]);
            break;
        case DataColumn::Kind::Level:
            if (const double code = row.numbers[place];
                code >= 1 && code <= double(m_counts[c].size()) && code == std::floor(code))
                ++m_counts[c][size_t(code) - 1];
            break;
        default:
            if (!row.texts[place].isEmpty())
                ++m_defined[c];
            break;
        }
    }
}

namespace {

// Compared here rather than by QByteArray's operator==, a call into Qt for each value of each
// record.
bool sameBytes(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

} // namespace

bool SummaryBuilder::addStored(QByteArrayView values, QChar decimalSeparator)
{
    // Read in place, each text's number by readValueNumber(), with no string made: through the
    // numeric form's row (addThroughRow()) a summary of 100,000 records took 1.7 s, twice the
    // export of the same records. A text that reader is unsure of takes the row's way.
    constexpr double kUndefined = std::numeric_limits<double>::quiet_NaN();
    std::fill(m_record.begin(), m_record.end(), kUndefined);
    StoredValuePairs pairs(values);
    QByteArrayView name, text;
    size_t guess = 0; // the labels come in the same order in every record
    while (pairs.next(name, text, guess < m_labels.size() ? m_labels[guess].expected : QByteArrayView())) {
        size_t k = guess < m_labels.size() && sameBytes(m_labels[guess].name, name) ? guess : m_labels.size();
        for (size_t other = 0; k == m_labels.size() && other < m_labels.size(); ++other)
            if (sameBytes(m_labels[other].name, name))
                k = other;
        if (k == m_labels.size())
            continue; // a label of no column
        guess = k + 1;
        const Label &label = m_labels[k];
        const size_t c = label.column;
        if (m_kinds[c] != DataColumn::Kind::Number) {
            m_record[c] = text.isEmpty() ? kUndefined : 1;
            continue;
        }
        double number = 0;
        QByteArrayView word;
        const ValueRead read = readValueNumber(text, decimalSeparator, number, word);
        if (read == ValueRead::Unsure)
            return addThroughRow(values, decimalSeparator);
        m_record[c] = read == ValueRead::Number ? number : kUndefined;
        if (!label.leveled)
            continue;
        m_record[c + 1] = kUndefined;
        if (read != ValueRead::Number)
            continue;
        const std::vector<QByteArray> &words = m_words[c + 1];
        const auto found = std::find(words.begin(), words.end(), word);
        if (found != words.end() && !word.isEmpty())
            m_record[c + 1] = double(found - words.begin() + 1);
        else if (!std::all_of(word.begin(), word.end(), [](char b) { return uchar(b) < 0x80; }))
            return addThroughRow(values, decimalSeparator); // a word beyond ASCII, as UTF-16 compared
    }
    if (!pairs.plain())
        return addThroughRow(values, decimalSeparator);
    ++m_records;
    for (size_t c = 0; c < m_columns.size(); ++c) {
        const double x = m_record[c];
        if (std::isnan(x))
            continue;
        switch (m_kinds[c]) {
        case DataColumn::Kind::Number:
            m_numbers[c].push_back(x);
            break;
        case DataColumn::Kind::Level:
            ++m_counts[c][size_t(x) - 1];
            break;
        default:
            ++m_defined[c];
            break;
        }
    }
    return true;
}

bool SummaryBuilder::addThroughRow(QByteArrayView values, QChar decimalSeparator)
{
    const std::optional<DataRow> row = numericRow(m_scorer, m_columnOf, values, decimalSeparator);
    if (row)
        add(*row);
    return row.has_value();
}

GroupSummary SummaryBuilder::summary()
{
    // The Number columns' figures, every other column's in a second thread: of 100,000 records
    // they took 35 to 48 ms of the journal window's summary in one.
    std::vector<size_t> numbers;
    for (size_t c = 0; c < m_columns.size(); ++c)
        if (m_kinds[c] == DataColumn::Kind::Number)
            numbers.push_back(c);
    std::vector<GroupFigures> figures(m_columns.size());
    const auto figure = [&](size_t first) {
        for (size_t k = first; k < numbers.size(); k += 2) {
            figures[numbers[k]] = groupFigures(std::move(m_numbers[numbers[k]]));
            m_numbers[numbers[k]].clear();
        }
    };
    std::thread second(figure, 1);
    figure(0);
    second.join();
    GroupSummary s;
    s.records = m_records;
    for (size_t c = 0; c < m_columns.size(); ++c) {
        const DataColumn &column = *m_columns[c].column;
        SummaryRow r{column.name, column.caption, column.kind, {}, {}, {}};
        switch (column.kind) {
        case DataColumn::Kind::Number:
            r.figures = figures[c];
            break;
        case DataColumn::Kind::Level:
            r.levels = column.levels;
            r.counts = m_counts[c];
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

namespace {

// Records' stored values handed in batches from the thread that reads them to the one that sums
// them up, a few batches waiting at most.
class StoredQueue {
public:
    struct Stored {
        qint64 id = 0;
        QChar separator;
        QByteArray values;
    };
    using Batch = std::vector<Stored>;

    // Waits while the queue is full; false once the taker has stopped.
    bool put(Batch batch)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_batches.size() < kWaiting || m_stopped; });
        if (m_stopped)
            return false;
        m_batches.push_back(std::move(batch));
        m_changed.notify_all();
        return true;
    }
    // Waits while the queue is empty; nullopt once all is taken.
    std::optional<Batch> take()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return !m_batches.empty() || m_finished; });
        if (m_batches.empty())
            return std::nullopt;
        Batch batch = std::move(m_batches.front());
        m_batches.pop_front();
        m_changed.notify_all();
        return batch;
    }
    void finish() { set(m_finished); }
    void stop() { set(m_stopped); }

private:
    static constexpr size_t kWaiting = 8;
    void set(bool &flag)
    {
        const std::lock_guard lock(m_mutex);
        flag = true;
        m_changed.notify_all();
    }
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Batch> m_batches;
    bool m_finished = false, m_stopped = false;
};

// What hands a summary its records' stored values: `read` calls `put` with each record's number,
// separator and values in turn, and stops when `put` returns false; false with `error` set when
// reading failed.
using StoredValues = std::function<bool(qint64, QChar, const QByteArray &)>;
using StoredReading = std::function<bool(const StoredValues &put, QString &error)>;

// The summary of the records `read` hands over, of the method. They are summed up in a thread of
// their own while the journal reads the next ones, in the order read: a summary of 100,000 records
// takes the longer of the two (some 90 and 45 ms) rather than their sum, which was most of the
// journal window's 200 ms.
std::optional<GroupSummary> summedUp(const Method &method, const StoredReading &read, QString &error)
{
    const batch::SheetScorer scorer = batch::SheetScorer::forMethod(method, QLatin1Char('.'));
    SummaryBuilder builder(scorer);
    StoredQueue queue;
    qint64 unreadableRecord = 0;
    std::thread summing([&] {
        while (std::optional<StoredQueue::Batch> batch = queue.take())
            for (const StoredQueue::Stored &s : *batch)
                if (!builder.addStored(s.values, s.separator)) {
                    unreadableRecord = s.id;
                    queue.stop();
                    return;
                }
    });
    constexpr size_t kBatch = 500;
    StoredQueue::Batch batch;
    bool complete = read(
        [&](qint64 id, QChar separator, const QByteArray &values) {
        batch.push_back({id, separator, values});
        if (batch.size() < kBatch)
            return true;
        const bool taken = queue.put(std::move(batch));
        batch.clear();
        return taken;
        },
        error);
    complete = complete && (batch.empty() || queue.put(std::move(batch)));
    queue.finish();
    summing.join();
    if (unreadableRecord != 0) {
        error = unreadable(unreadableRecord);
        return std::nullopt;
    }
    if (!complete)
        return std::nullopt;
    return builder.summary();
}

} // namespace

std::optional<GroupSummary> summaryOf(Journal &journal, const Method &method,
                                      const std::vector<RecordSummary> &records, QString &error)
{
    return summedUp(
        method,
        [&](const StoredValues &put, QString &why) {
        return streamRecords(
            journal, records,
            [&](const ExportedRecord &r, size_t) { return put(r.id, r.decimalSeparator, r.values); }, why);
        },
        error);
}

std::optional<GroupSummary> groupSummary(Journal &journal, const Method &method, const Group &group,
                                         QString &error)
{
    Filter filter = group.filter;
    filter.method = methodKey(method);
    // A method without ratings has the rating '': named, so that the records are found in the
    // index of methods and ratings in the order of their numbers.
    const std::optional<QString> rating =
        entryDeclaration(method).ratingSwitch ? group.rating : std::optional<QString>(QStringLiteral(""));
    return summedUp(
        method,
        [&](const StoredValues &put, QString &why) {
        if (journal.forEachStoredValues(filter, rating, group.verifiedOnly, put))
            return true;
        why = journal.error();
        return false;
        },
        error);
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
