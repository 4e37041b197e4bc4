// Reading the records (lists, pages, one record, codes, the rows of an export) and correcting
// or removing one.
#include "journal/journalprivate.h"

#include <QStringEncoder>

namespace tala::journal {

namespace {

QString columnOf(Field field)
{
    switch (field) {
    case Field::Code:
        return QStringLiteral("code");
    case Field::TestedOn:
        return QStringLiteral("tested_on");
    case Field::Note:
        return QStringLiteral("note");
    }
    return {};
}

// The first text after every text that begins with `prefix`, in code point order; empty when
// there is none. A text begins with the prefix when it is at least the prefix and before this.
QString pastPrefix(const QString &prefix)
{
    QList<uint> points = prefix.toUcs4();
    while (!points.isEmpty()) {
        uint &last = points.last();
        if (last < 0x10FFFF) {
            ++last;
            if (last >= 0xD800 && last <= 0xDFFF)
                last = 0xE000;
            return QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()), points.size());
        }
        points.removeLast();
    }
    return {};
}

// The filter's conditions, appended to a WHERE clause, and their values in order; `spellings`, the
// code prefix's spellings that begin some code. With `ordered`,
// a page in the order of that column: SQLite is told (by a unary plus) to find the rows in that
// column's index rather than by the filter's columns. PostgreSQL keeps statistics of its own, and
// chooses by them.
void appendFilter(const Filter &filter, const QStringList &spellings, QString &sql, QVariantList &values,
                  Dialect dialect, std::optional<Order> ordered = std::nullopt)
{
    const auto column = [&](const char *name, Order served) {
        const bool plus = dialect == Dialect::SQLite && ordered && *ordered != served;
        return (plus ? QStringLiteral("+") : QString()) + QLatin1String(name);
    };
    if (!filter.code.isEmpty()) {
        sql += QStringLiteral(" AND code = ?");
        values << filter.code;
    }
    // The start of a code in any case, Cyrillic too: each spelling of the prefix in upper and lower
    // case that begins some code (Journal::Private::spellings) is a range of the index of codes.
    if (!filter.codePrefix.isEmpty()) {
        QStringList ranges;
        const QString code = column("code", Order::Code);
        for (const QString &spelling : spellings) {
            const QString past = pastPrefix(spelling);
            ranges << (past.isEmpty() ? code + QStringLiteral(" >= ?")
                                      : QStringLiteral("(%1 >= ? AND %1 < ?)").arg(code));
            values << spelling;
            if (!past.isEmpty())
                values << past;
        }
        sql += ranges.isEmpty() ? QStringLiteral(" AND 1 = 0")
                                : QStringLiteral(" AND (") + ranges.join(QStringLiteral(" OR ")) + u')';
    }
    if (!filter.method.isEmpty()) {
        sql += QStringLiteral(" AND %1 = ?").arg(column("method", Order::Method));
        values << filter.method;
    }
    if (filter.from.isValid()) {
        sql += QStringLiteral(" AND %1 >= ?").arg(column("tested_on", Order::TestedOn));
        values << filter.from.toString(Qt::ISODate);
    }
    if (filter.to.isValid()) {
        sql += QStringLiteral(" AND %1 <= ?").arg(column("tested_on", Order::TestedOn));
        values << filter.to.toString(Qt::ISODate);
    }
    if (filter.unverifiedOnly)
        sql += QStringLiteral(" AND verified_at IS NULL");
}

const QString kSummaryColumns =
    QStringLiteral("id, tested_on, saved_at, code, method, rating, saved_by, verified_at");

RecordSummary summaryOf(const QSqlQuery &q)
{
    RecordSummary r;
    r.id = q.value(0).toLongLong();
    r.testedOn = q.value(1).toString();
    r.savedAt = q.value(2).toString();
    r.code = q.value(3).toString();
    r.method = q.value(4).toString();
    r.rating = q.value(5).toString();
    r.savedBy = q.value(6).toString();
    r.verified = !q.value(7).isNull();
    return r;
}

// The methods and their ratings in the order of Order::Method.
struct MethodRating {
    QString method, rating, menuEntry;
};
const std::vector<MethodRating> &methodOrder()
{
    static const std::vector<MethodRating> order = [] {
        std::vector<MethodRating> o;
        for (const Method &m : methods()) {
            const EntryWindowDecl &entry = entryDeclaration(m);
            const QStringList ratings =
                entry.ratingSwitch ? entry.ratingSwitch->cycle : QStringList{QString()};
            for (const QString &rating : ratings)
                o.push_back({methodKey(m), rating.isNull() ? QStringLiteral("") : rating, m.menuEntry});
        }
        std::stable_sort(o.begin(), o.end(), [](const MethodRating &a, const MethodRating &b) {
            if (const int c = QString::localeAwareCompare(a.menuEntry, b.menuEntry))
                return c < 0;
            return QString::localeAwareCompare(a.rating, b.rating) < 0;
        });
        return o;
    }();
    return order;
}

} // namespace

std::optional<QStringList> Journal::Private::spellings(const QString &prefix, qsizetype most)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    bool failed = false;
    const auto begins = [&](const QString &stem) {
        const QString past = pastPrefix(stem);
        q.prepare(QStringLiteral("SELECT 1 FROM journal_record WHERE code >= ?%1 LIMIT 1")
                      .arg(past.isEmpty() ? QString() : QStringLiteral(" AND code < ?")));
        q.addBindValue(stem);
        if (!past.isEmpty())
            q.addBindValue(past);
        bool found = false;
        if (!q.exec())
            failed = true;
        else
            found = q.next();
        q.finish();
        return found;
    };
    QStringList stems{QString()};
    for (qsizetype i = 0; i < prefix.size() && !stems.isEmpty(); ++i) {
        const qsizetype width =
            prefix.at(i).isHighSurrogate() && i + 1 < prefix.size() && prefix.at(i + 1).isLowSurrogate() ? 2
                                                                                                         : 1;
        const QString c = prefix.mid(i, width);
        i += width - 1;
        QStringList cases{c};
        for (const QString &other : {c.toLower(), c.toUpper()})
            if (!cases.contains(other))
                cases << other;
        QStringList next;
        for (const QString &stem : std::as_const(stems))
            for (const QString &other : cases)
                if ((most < 0 || next.size() < most) && begins(stem + other))
                    next << stem + other;
        if (failed) {
            fail(QT_TRANSLATE_NOOP("tala", "reading"), q.lastError());
            return std::nullopt;
        }
        stems = next;
    }
    return stems;
}

bool Journal::Private::appendFilter(const Filter &filter, QString &sql, QVariantList &values,
                                    std::optional<Order> ordered)
{
    QStringList found;
    if (!filter.codePrefix.isEmpty()) {
        std::optional<QStringList> s = spellings(filter.codePrefix);
        if (!s)
            return false;
        found = std::move(*s);
    }
    tala::journal::appendFilter(filter, found, sql, values, dialect, ordered);
    return true;
}

bool Journal::Private::each(const QString &sql, const QVariantList &values,
                            const std::function<bool(const QSqlQuery &)> &take)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        return fail(QT_TRANSLATE_NOOP("tala", "reading"), q.lastError());
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!exec(q, QT_TRANSLATE_NOOP("tala", "reading")))
        return false;
    while (q.next())
        if (!take(q)) {
            q.finish();
            return true;
        }
    if (q.lastError().isValid())
        return fail(QT_TRANSLATE_NOOP("tala", "reading"), q.lastError());
    return true;
}

bool Journal::Private::eachRow(sqlite3 *handle, const QString &sql, const QVariantList &values,
                               const std::function<bool(sqlite3_stmt *)> &take)
{
    const auto failure = [&] {
        error = failed(QT_TRANSLATE_NOOP("tala", "reading"),
                       withSystemReason(handle, oneLine(QString::fromUtf8(sqlite3_errmsg(handle)))));
        return false;
    };
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK)
        return failure();
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> statement(stmt, &sqlite3_finalize);
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &v = values.at(i);
        int rc;
        if (v.isNull())
            rc = sqlite3_bind_null(stmt, i + 1);
        else if (v.metaType().id() == QMetaType::QString) {
            const QByteArray t = v.toString().toUtf8();
            rc = sqlite3_bind_text(stmt, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        } else
            rc = sqlite3_bind_int64(stmt, i + 1, v.toLongLong());
        if (rc != SQLITE_OK)
            return failure();
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        if (!take(stmt))
            return true;
    return rc == SQLITE_DONE || failure();
}

bool Journal::Private::read(const QString &sql, const QVariantList &values,
                            std::vector<RecordSummary> &records)
{
    return each(sql, values, [&](const QSqlQuery &q) {
        records.push_back(summaryOf(q));
        return true;
    });
}

std::optional<std::vector<RecordSummary>> Journal::list(const Filter &filter)
{
    QString sql =
        QStringLiteral("SELECT ") + kSummaryColumns + QStringLiteral(" FROM journal_record WHERE 1 = 1");
    QVariantList values;
    if (!d->appendFilter(filter, sql, values))
        return std::nullopt;
    sql += QStringLiteral(" ORDER BY tested_on, id");
    std::vector<RecordSummary> records;
    if (!d->read(sql, values, records))
        return std::nullopt;
    return records;
}

bool Journal::forEach(const Filter &filter, const std::function<bool(const StoredSummary &)> &take)
{
    QString sql =
        QStringLiteral("SELECT ") + kSummaryColumns + QStringLiteral(" FROM journal_record WHERE 1 = 1");
    QVariantList values;
    if (!d->appendFilter(filter, sql, values))
        return {};
    sql += QStringLiteral(" ORDER BY tested_on, id");
    StoredSummary r;
    QByteArrayView *const texts[] = {&r.testedOn, &r.savedAt, &r.code, &r.method, &r.rating, &r.savedBy};
    if (sqlite3 *handle = d->dialect == Dialect::SQLite ? sqliteHandle(d->db) : nullptr) {
        // Each text read as the UTF-8 SQLite keeps it in: through Qt SQL every cell became a
        // QString in a QVariant and was turned back into UTF-8 to be written, which made listing
        // 100,000 records take twice as long as SQLite's own client (bench/journal).
        std::array<QByteArray, std::size(texts)> repaired;
        return d->eachRow(handle, sql, values, [&](sqlite3_stmt *q) {
            r.id = sqlite3_column_int64(q, 0);
            for (size_t i = 0; i < std::size(texts); ++i) {
                const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(q, int(i) + 1));
                *texts[i] = QByteArrayView(bytes, sqlite3_column_bytes(q, int(i) + 1));
                // Bytes that are not UTF-8 (another program wrote them) are given as the text they
                // decode to, U+FFFD in place of each fault: a list is UTF-8 whatever the file holds.
                if (!texts[i]->isValidUtf8()) {
                    repaired[i] = QString::fromUtf8(*texts[i]).toUtf8();
                    *texts[i] = repaired[i];
                }
            }
            r.verified = sqlite3_column_type(q, 7) != SQLITE_NULL;
            return take(r);
        });
    }
    // Each text encoded into room kept from the row before: a new array for every cell made the
    // whole list cost 6 % more (callgrind, 20,000 records).
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    std::array<QByteArray, std::size(texts)> utf8;
    return d->each(sql, values, [&](const QSqlQuery &q) {
        r.id = q.value(0).toLongLong();
        for (size_t i = 0; i < std::size(texts); ++i) {
            const QString text = q.value(int(i) + 1).toString();
            QByteArray &bytes = utf8[i];
            bytes.resize(encoder.requiredSpace(text.size()));
            bytes.truncate(encoder.appendToBuffer(bytes.data(), text) - bytes.constData());
            *texts[i] = bytes;
        }
        r.verified = !q.value(7).isNull();
        return take(r);
    });
}

bool Journal::forEachExported(const Filter &filter, qint64 through,
                              const std::function<bool(const ExportedRecord &)> &take)
{
    // The values as the database keeps them, UTF-8 bytes, which the export parses as they are:
    // read as text they would be made UTF-16 and back to UTF-8 for every record.
    QString sql = QStringLiteral("SELECT ") + kSummaryColumns
        + (d->dialect == Dialect::SQLite
               ? QStringLiteral(", decimal_separator, CAST(value_texts AS BLOB)")
               : QStringLiteral(", decimal_separator, convert_to(value_texts, 'UTF8')"))
        + QStringLiteral(" FROM journal_record WHERE id <= ?");
    QVariantList values{through};
    if (!d->appendFilter(filter, sql, values))
        return {};
    sql += QStringLiteral(" ORDER BY tested_on, id");
    ExportedRecord r;
    return d->each(sql, values, [&](const QSqlQuery &q) {
        static_cast<RecordSummary &>(r) = summaryOf(q);
        r.decimalSeparator = separatorOf(q.value(8).toString());
        r.values = q.value(9).toByteArray();
        return take(r);
    });
}

namespace {

// A group's own conditions beyond the filter's, appended to its WHERE clause.
void appendGroup(const std::optional<QString> &rating, bool verifiedOnly, QString &sql, QVariantList &values)
{
    if (rating) {
        sql += QStringLiteral(" AND rating = ?");
        values << *rating;
    }
    if (verifiedOnly)
        sql += QStringLiteral(" AND verified_at IS NOT NULL");
}

} // namespace

bool Journal::forEachStoredValues(const Filter &filter, const std::optional<QString> &rating,
                                  bool verifiedOnly,
                                  const std::function<bool(qint64, QChar, const QByteArray &)> &take)
{
    // No column but these, the separator as its code point: each text column read is a string
    // made for each of the group's records.
    QString sql = d->dialect == Dialect::SQLite
        ? QStringLiteral("SELECT id, unicode(decimal_separator), CAST(value_texts AS BLOB)")
        : QStringLiteral("SELECT id, ascii(decimal_separator), convert_to(value_texts, 'UTF8')");
    sql += QStringLiteral(" FROM journal_record WHERE 1 = 1");
    QVariantList values;
    if (!d->appendFilter(filter, sql, values))
        return false;
    appendGroup(rating, verifiedOnly, sql, values);
    // By number, as the index of a method and rating has them: the same records in the same order
    // every time, so that their sums are the same to the last digit.
    sql += QStringLiteral(" ORDER BY id");
    return d->each(sql, values, [&](const QSqlQuery &q) {
        // The first UTF-16 unit of the stored separator, as separatorOf() takes it.
        const uint separator = q.value(1).toUInt();
        const QChar first = separator == 0 ? QLatin1Char('.')
            : separator > 0xFFFF           ? QChar(QChar::highSurrogate(separator))
                                           : QChar(char16_t(separator));
        return take(q.value(0).toLongLong(), first, q.value(2).toByteArray());
    });
}

std::optional<std::vector<std::pair<QString, QString>>> Journal::methodsAndRatings(const Filter &filter,
                                                                                   bool verifiedOnly)
{
    QString sql = QStringLiteral("SELECT DISTINCT method, rating FROM journal_record WHERE 1 = 1");
    QVariantList values;
    if (!d->appendFilter(filter, sql, values))
        return std::nullopt;
    appendGroup(std::nullopt, verifiedOnly, sql, values);
    std::vector<std::pair<QString, QString>> found;
    if (!d->each(sql, values, [&](const QSqlQuery &q) {
            found.emplace_back(q.value(0).toString(), q.value(1).toString());
            return true;
        }))
        return std::nullopt;
    std::sort(found.begin(), found.end());
    return found;
}

std::optional<Extent> Journal::extent(const Filter &filter)
{
    QString sql = QStringLiteral("SELECT count(*), max(id) FROM journal_record WHERE 1 = 1");
    QVariantList values;
    if (!d->appendFilter(filter, sql, values))
        return {};
    std::optional<Extent> e;
    if (!d->each(sql, values, [&](const QSqlQuery &q) {
            e = Extent{q.value(0).toLongLong(), q.value(1).toLongLong()};
            return false;
        }))
        return std::nullopt;
    if (!e)
        d->fail(QT_TRANSLATE_NOOP("tala", "reading"), QSqlError());
    return e;
}

std::optional<qint64> Journal::count(const Filter &filter)
{
    QString sql = QStringLiteral("SELECT count(*) FROM journal_record WHERE 1 = 1");
    QVariantList values;
    if (!d->appendFilter(filter, sql, values))
        return std::nullopt;
    QSqlQuery q(d->db);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        d->fail(QT_TRANSLATE_NOOP("tala", "reading"), q.lastError());
        return std::nullopt;
    }
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!d->exec(q, QT_TRANSLATE_NOOP("tala", "reading")))
        return std::nullopt;
    if (!q.next()) {
        d->fail(QT_TRANSLATE_NOOP("tala", "reading"), q.lastError());
        return std::nullopt;
    }
    return q.value(0).toLongLong();
}

std::optional<std::vector<RecordSummary>> Journal::page(const Filter &filter, Sorting sorting,
                                                        const RecordSummary *after, int limit)
{
    std::vector<RecordSummary> records;
    if (limit <= 0)
        return records;
    const QString select =
        QStringLiteral("SELECT ") + kSummaryColumns + QStringLiteral(" FROM journal_record WHERE 1 = 1");
    const bool down = sorting.descending;
    const QString direction = down ? QStringLiteral(" DESC") : QString();
    const QString beyond = down ? QStringLiteral(" < ") : QStringLiteral(" > ");
    // SQLite, left to itself, takes a beginning of the code, a method or days to be rare, finds
    // what passes in their index and sorts it: 70 ms for the first page where all of 100,000
    // records pass. Reading the order's index until the page is full takes a millisecond then, but
    // 50 ms where a hundred pass. So the filter's indexes are used where few pass, as the count
    // (from those indexes) says, and the order's where many do.
    std::optional<Order> ordered = sorting.by;
    if (d->dialect == Dialect::SQLite
        && (!filter.codePrefix.isEmpty() || !filter.method.isEmpty() || filter.from.isValid()
            || filter.to.isValid())) {
        const std::optional<qint64> passing = count(filter);
        if (!passing)
            return std::nullopt;
        if (*passing <= 4096)
            ordered.reset();
    }
    if (sorting.by != Order::Method) {
        // Keyset paging: the rows past the last one read, found in the column's index.
        QString column;
        QString last;
        switch (sorting.by) {
        case Order::TestedOn:
            column = QStringLiteral("tested_on");
            last = after ? after->testedOn : QString();
            break;
        case Order::Code:
            column = QStringLiteral("code");
            last = after ? after->code : QString();
            break;
        case Order::Operator:
            column = QStringLiteral("saved_by");
            last = after ? after->savedBy : QString();
            break;
        default:
            break;
        }
        QString sql = select;
        QVariantList values;
        if (!d->appendFilter(filter, sql, values, ordered))
            return std::nullopt;
        if (column.isEmpty()) {
            // The order of saving is the records' numbers: no index more for every save to keep.
            if (after) {
                sql += QStringLiteral(" AND id") + beyond + QStringLiteral("?");
                values << after->id;
            }
            sql += QStringLiteral(" ORDER BY id%1 LIMIT ?").arg(direction);
        } else {
            if (after) {
                sql += QStringLiteral(" AND (%1, id)").arg(column) + beyond + QStringLiteral("(?, ?)");
                values << text(last) << after->id;
            }
            sql += QStringLiteral(" ORDER BY %1%2, id%2 LIMIT ?").arg(column, direction);
        }
        values << limit;
        if (!d->read(sql, values, records))
            return std::nullopt;
        return records;
    }
    // By method: the methods and ratings one after another in the program's order, each read by
    // record number from the index of methods; then, last, the records of methods and ratings this
    // program does not know, by key.
    const std::vector<MethodRating> &order = methodOrder();
    const int known = int(order.size());
    int start = down ? known : 0;
    if (after) {
        start = known;
        for (int k = 0; k < known; ++k)
            if (order[size_t(k)].method == after->method && order[size_t(k)].rating == after->rating)
                start = k;
    }
    for (int k = start; k >= 0 && k <= known && int(records.size()) < limit; k += down ? -1 : 1) {
        const bool first = after && k == start;
        QString sql = select;
        QVariantList values;
        if (!d->appendFilter(filter, sql, values, ordered))
            return std::nullopt;
        if (k < known) {
            sql += QStringLiteral(" AND method = ? AND rating = ?");
            values << order[size_t(k)].method << order[size_t(k)].rating;
            if (first) {
                sql += QStringLiteral(" AND id") + beyond + QStringLiteral("?");
                values << after->id;
            }
            sql += QStringLiteral(" ORDER BY id%1 LIMIT ?").arg(direction);
        } else {
            QStringList pairs;
            for (const MethodRating &m : order) {
                pairs << QStringLiteral("(?, ?)");
                values << m.method << m.rating;
            }
            sql += QStringLiteral(" AND (method, rating) NOT IN (VALUES %1)")
                       .arg(pairs.join(QStringLiteral(", ")));
            if (first) {
                sql += QStringLiteral(" AND (method, rating, id)") + beyond + QStringLiteral("(?, ?, ?)");
                values << after->method << text(after->rating) << after->id;
            }
            sql += QStringLiteral(" ORDER BY method%1, rating%1, id%1 LIMIT ?").arg(direction);
        }
        values << limit - int(records.size());
        if (!d->read(sql, values, records))
            return std::nullopt;
    }
    return records;
}

std::optional<Record> Journal::record(qint64 id)
{
    d->error.clear();
    QSqlQuery q(d->db);
    q.prepare(QStringLiteral("SELECT ") + kSummaryColumns
              + QStringLiteral(", note, host, program_version, decimal_separator, value_texts, verified_by, "
                               "answers FROM journal_record WHERE id = ?"));
    q.addBindValue(id);
    if (!d->exec(q, QT_TRANSLATE_NOOP("tala", "reading")))
        return std::nullopt;
    if (!q.next())
        return std::nullopt;
    Record r;
    static_cast<RecordSummary &>(r) = summaryOf(q); // kSummaryColumns first
    r.verifiedAt = q.value(7).toString();
    r.note = q.value(8).toString();
    r.host = q.value(9).toString();
    r.programVersion = q.value(10).toString();
    r.decimalSeparator = separatorOf(q.value(11).toString());
    r.values = q.value(12).toString();
    r.verifiedBy = q.value(13).toString();
    r.entries.push_back({1, r.rating, q.value(14).toString(), r.savedBy, r.host, r.savedAt});
    QSqlQuery e(d->db);
    e.prepare(QStringLiteral("SELECT entry, rating, answers, entered_by, host, entered_at FROM journal_entry "
                             "WHERE record_id = ? ORDER BY entry"));
    e.addBindValue(id);
    if (!d->exec(e, QT_TRANSLATE_NOOP("tala", "reading")))
        return std::nullopt;
    while (e.next())
        r.entries.push_back({e.value(0).toInt(), e.value(1).toString(), e.value(2).toString(),
                             e.value(3).toString(), e.value(4).toString(), e.value(5).toString()});
    return r;
}

std::optional<QStringList> Journal::codes()
{
    QSqlQuery q(d->db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT DISTINCT code FROM journal_record"))) {
        d->fail(QT_TRANSLATE_NOOP("tala", "reading"), q.lastError());
        return std::nullopt;
    }
    QStringList codes;
    while (q.next())
        codes << q.value(0).toString();
    // Sorted here, not by the database, whose order follows its collation.
    codes.sort();
    return codes;
}

std::optional<QStringList> Journal::codesBeginning(const QString &prefix, int limit)
{
    QStringList found;
    if (prefix.isEmpty() || limit <= 0)
        return found;
    constexpr qsizetype kMostSpellings = 16;
    const std::optional<QStringList> stems = d->spellings(prefix, kMostSpellings);
    if (!stems)
        return std::nullopt;
    // The first `limit` codes of each spelling's range: one seek in the index of codes each, past
    // the records of the code before.
    QSqlQuery q(d->db);
    q.setForwardOnly(true);
    bool failed = false;
    const auto first = [&](const QString &from, bool after, const QString &past) {
        q.prepare(QStringLiteral("SELECT code FROM journal_record WHERE code %1 ?%2 ORDER BY code LIMIT 1")
                      .arg(after ? QStringLiteral(">") : QStringLiteral(">="),
                           past.isEmpty() ? QString() : QStringLiteral(" AND code < ?")));
        q.addBindValue(from);
        if (!past.isEmpty())
            q.addBindValue(past);
        QString code;
        if (!q.exec())
            failed = true;
        else if (q.next())
            code = q.value(0).toString();
        q.finish();
        return code;
    };
    for (const QString &stem : *stems) {
        const QString past = pastPrefix(stem);
        QString code = first(stem, false, past);
        for (int n = 0; n < limit && !code.isNull() && !failed; ++n) {
            found << code;
            code = first(code, true, past);
        }
    }
    if (failed) {
        d->fail(QT_TRANSLATE_NOOP("tala", "reading"), q.lastError());
        return std::nullopt;
    }
    found.sort();
    found.removeDuplicates();
    if (found.size() > limit)
        found.resize(limit);
    return found;
}

bool Journal::correct(qint64 id, Field field, const QString &value)
{
    QString why;
    if (field == Field::Code)
        why = codeFault(QT_TRANSLATE_NOOP("tala", "the code"), value);
    else if (field == Field::Note)
        why = textFault(QT_TRANSLATE_NOOP("tala", "the note"), value, false);
    else if (!QDate::fromString(value, Qt::ISODate).isValid() || value.size() != 10)
        why = Message::tr("'%1' is not a date of the form YYYY-MM-DD").arg(value);
    else
        why = testedOnFault(QDate::fromString(value, Qt::ISODate));
    if (!why.isEmpty()) {
        d->error = Message::tr("not corrected: %1").arg(why);
        return false;
    }
    const char *what = QT_TRANSLATE_NOOP("tala", "correcting");
    if (!d->begin(what))
        return false;
    const QString column = columnOf(field);
    QSqlQuery q(d->db);
    // The column's name comes from the fixed list above, never from the caller's text.
    q.prepare(QStringLiteral("SELECT code, %1 FROM journal_record WHERE id = ?").arg(column));
    q.addBindValue(id);
    if (!d->exec(q, what) || !q.next()) {
        if (!q.lastError().isValid())
            d->error = Message::tr("there is no record %1 in the journal at %2").arg(id).arg(d->where());
        d->rollback();
        return false;
    }
    const QString code = q.value(0).toString();
    const QString before = q.value(1).toString();
    q.finish();
    QSqlQuery u(d->db);
    u.prepare(QStringLiteral("UPDATE journal_record SET %1 = ? WHERE id = ?").arg(column));
    u.addBindValue(text(value));
    u.addBindValue(id);
    QString digest;
    if (!d->exec(u, what) || (digest = d->storedDigest(id, what)).isEmpty()
        || !d->audit(QStringLiteral("correct"), id, code, column, before, value, 0, digest)) {
        d->rollback();
        return false;
    }
    return d->commit(what);
}

bool Journal::remove(qint64 id)
{
    const char *what = QT_TRANSLATE_NOOP("tala", "deleting from");
    if (!d->begin(what))
        return false;
    QString code, method;
    if (!d->find(id, code, method, what)) {
        d->rollback();
        return false;
    }
    QSqlQuery q(d->db);
    q.prepare(QStringLiteral("DELETE FROM journal_record WHERE id = ?"));
    q.addBindValue(id);
    if (!d->exec(q, what) || !d->audit(QStringLiteral("delete"), id, code, nullText(), method, nullText())) {
        d->rollback();
        return false;
    }
    return d->commit(what);
}

} // namespace tala::journal
