// Saving sheets: one record and its audit line, or many in one transaction (tala score --save).
#include "journal/journalprivate.h"

namespace tala::journal {

const QString &Journal::Private::separatorText(QChar c)
{
    if (lastSeparator.isEmpty() || lastSeparator.at(0) != c)
        lastSeparator = QString(c);
    return lastSeparator;
}

// The sheets' statement for `n` sheets at once.
static QString recordsStatement(size_t n)
{
    QString sql = QStringLiteral(
        "INSERT INTO journal_record (method, rating, code, tested_on, note, answers, value_texts, "
        "decimal_separator, program_version, saved_at, saved_by, host) VALUES ");
    for (size_t i = 0; i < n; ++i)
        sql +=
            (i ? QStringLiteral(", ") : QString()) + QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    return sql;
}

bool Journal::Private::flushSqlite()
{
    const size_t n = pending.size();
    // Statements are made, and the journal read, only while no batch is being written: the
    // connection is for one thread at a time.
    if ((n != kRowsAtOnce || !insertManySqlite || !insertAuditManySqlite || lastRecord < 0)
        && !waitForWriter())
        return false;
    if (lastRecord < 0 && !readLastRecord())
        return false;
    Batch &b = batches[nextBatch];
    nextBatch = 1 - nextBatch;
    b.own.reset();
    b.ownLines.reset();
    if (n == kRowsAtOnce ? !insertManySqlite && !prepare(insertManySqlite, recordsStatement(n))
                         : !prepare(b.own, recordsStatement(n)))
        return false;
    const QString at = nowUtc();
    b.recordTexts.clear();
    b.numbers.clear();
    auditRows.clear();
    for (const Sheet &s : pending) {
        if (s.testedOn != lastTestedOn) {
            lastTestedOn = s.testedOn;
            lastTestedOnText = s.testedOn.toString(Qt::ISODate);
        }
        const size_t first = b.recordTexts.size();
        for (const QString &t : {methodKey(*s.method), text(s.rating), s.code, lastTestedOnText, text(s.note),
                                 text(s.answers), text(s.values), separatorText(s.decimalSeparator),
                                 QStringLiteral(TALA_VERSION), at, actor.login, actor.host})
            b.recordTexts.push_back(t);
        // The record's digest from the texts it is stored with, in the order of savedContent(),
        // under the number it is to get (the rows are numbered in the order given).
        const qint64 id = ++lastRecord;
        b.numbers.push_back(id);
        recordStream.clear();
        recordStream.addNumber(id);
        for (size_t c = first; c < b.recordTexts.size(); ++c)
            recordStream.addString(b.recordTexts[c]);
        recordStream.addNull(); // verified_by
        recordStream.addNull(); // verified_at
        const QString *row = b.recordTexts.data() + first;
        if (!auditSave(id, s, row[0], row[3], at, recordStream.digest()))
            return false;
    }
    pending.clear();
    if (!flushAuditSqlite(b))
        return false;
    // One batch is written at a time, in order.
    if (!waitForWriter())
        return false;
    b.records = b.own ? b.own.get() : insertManySqlite.get();
    b.lines = b.ownLines ? b.ownLines.get() : insertAuditManySqlite.get();
    if (!writer.joinable())
        writer = std::thread([this] { writeBatches(); });
    {
        std::lock_guard lock(writerMutex);
        writing = toWrite = &b;
    }
    writerWakes.notify_all();
    return true;
}

void Journal::Private::writeBatches()
{
    std::unique_lock lock(writerMutex);
    for (;;) {
        writerWakes.wait(lock, [this] { return toWrite || writerEnds; });
        if (!toWrite)
            return;
        Batch *b = toWrite;
        lock.unlock();
        b->write();
        lock.lock();
        toWrite = nullptr;
        writerWakes.notify_all();
    }
}

void Journal::Private::writerIdle()
{
    std::unique_lock lock(writerMutex);
    writerWakes.wait(lock, [this] { return !toWrite; });
}

void Journal::Private::Batch::write()
{
    fault = Fault::None;
    std::vector<qint64> none;
    if (!records->runTexts(recordTexts, none, why)) {
        fault = Fault::Records;
        return;
    }
    // AUTOINCREMENT numbers the rows of one statement one after another from the highest number
    // before it: as many rows as given, the last with the number expected, are the numbers
    // expected. (With a RETURNING clause, whose rows SQLite keeps to the statement's end, the
    // writer took 4.9 s of a million sheets' save, against 4.4–4.6 s without.)
    lastNumber = records->lastRow();
    stored = records->changes();
    if (lastNumber != numbers.back() || stored != qint64(numbers.size())) {
        fault = Fault::Numbers;
        return;
    }
    if (!lines->runTexts(lineTexts, none, why))
        fault = Fault::Lines;
}

bool Journal::Private::waitForWriter()
{
    if (!writing)
        return true;
    writerIdle();
    const Batch &b = *writing;
    writing = nullptr;
    switch (b.fault) {
    case Batch::Fault::None:
        return true;
    case Batch::Fault::Records:
        error = Message::tr("saving to the journal at %1 failed: %2").arg(where(), oneLine(b.why));
        return false;
    case Batch::Fault::Numbers:
        if (b.stored != qint64(b.numbers.size()))
            error = Message::tr("saving to the journal at %1 failed: %2 record numbers came back for %3 "
                                "records")
                        .arg(where(), QString::number(b.stored), QString::number(b.numbers.size()));
        else
            error = Message::tr("saving to the journal at %1 failed: the last record was numbered %2, "
                                "not %3")
                        .arg(where(), QString::number(b.lastNumber), QString::number(b.numbers.back()));
        return false;
    case Batch::Fault::Lines:
        error = failed(QT_TRANSLATE_NOOP("tala", "writing the audit trail of"), oneLine(b.why));
        return false;
    }
    return false;
}

bool Journal::Private::readLastRecord()
{
    // AUTOINCREMENT numbers a row one above both the highest number the table has ever handed out
    // and the highest it holds; the writer lock, held since the transaction began, keeps it so.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT max(coalesce((SELECT seq FROM sqlite_sequence WHERE name = "
                               "'journal_record'), 0), coalesce((SELECT max(id) FROM journal_record), 0))")))
        return fail(QT_TRANSLATE_NOOP("tala", "saving to"), q.lastError());
    lastRecord = q.next() ? q.value(0).toLongLong() : 0;
    return true;
}

bool Journal::Private::flushAuditSqlite(Batch &b)
{
    const size_t n = auditRows.size();
    if (n != kRowsAtOnce || !insertAuditManySqlite) {
        QString sql = QStringLiteral("INSERT INTO journal_audit (%1, digest) VALUES ")
                          .arg(QLatin1String(kAuditContentColumns));
        for (size_t i = 0; i < n; ++i)
            sql += (i ? QStringLiteral(", ") : QString())
                + QStringLiteral("(?, ?, ?, ?, CAST(? AS INTEGER), ?, NULL, NULL, ?, NULL, ?, ?, ?, ?)");
        if (!prepare(n == kRowsAtOnce ? insertAuditManySqlite : b.ownLines, sql))
            return false;
    }
    std::vector<QString> &auditTexts = b.lineTexts;
    auditTexts.clear();
    for (const auto &line : auditRows)
        for (const size_t c : {0, 1, 2, 3, 4, 5, 8, 10, 11, 12, 13})
            auditTexts.push_back(line[c].toString());
    auditRows.clear();
    return true;
}

bool Journal::Private::flushPending()
{
    if (pending.empty())
        return true;
    if (dialect == Dialect::SQLite)
        return flushSqlite();
    // Each column's texts as one array, which unnest() makes rows again in the order given: a
    // placeholder a value would have Qt SQL write out and the server read and plan 3,072
    // values a statement, which took more time than storing the records.
    if (!insertMany) {
        QStringList arrays;
        for (int i = 0; i < kColumns; ++i)
            arrays << QStringLiteral("?::text[]");
        auto prepared = std::make_unique<QSqlQuery>(db);
        if (!prepared->prepare(
                QStringLiteral(
                    "WITH r AS (INSERT INTO journal_record (method, rating, code, tested_on, note, "
                    "answers, value_texts, decimal_separator, program_version, saved_at, saved_by, "
                    "host) SELECT c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11, c12 "
                    "FROM unnest(%1) WITH ORDINALITY "
                    "AS s (c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11, c12, n) ORDER BY n "
                    "RETURNING id) SELECT id FROM r ORDER BY id")
                    .arg(arrays.join(QStringLiteral(", ")))))
            return fail(QT_TRANSLATE_NOOP("tala", "saving to"), prepared->lastError());
        insertMany = std::move(prepared);
    }
    const QString at = nowUtc();
    QString columns[kColumns];
    std::vector<QString> days;
    for (const Sheet &s : pending) {
        days.push_back(s.testedOn.toString(Qt::ISODate));
        const QString row[kColumns] = {methodKey(*s.method),
                                       text(s.rating),
                                       s.code,
                                       days.back(),
                                       text(s.note),
                                       text(s.answers),
                                       text(s.values),
                                       QString(s.decimalSeparator),
                                       QStringLiteral(TALA_VERSION),
                                       at,
                                       actor.login,
                                       actor.host};
        for (int i = 0; i < kColumns; ++i)
            appendArrayElement(columns[i], row[i]);
    }
    for (int i = 0; i < kColumns; ++i)
        insertMany->bindValue(i, QStringLiteral("{%1}").arg(columns[i]));
    if (!insertMany->exec()) {
        fail(QT_TRANSLATE_NOOP("tala", "saving to"), insertMany->lastError());
        // Before the statement is let go, which the server refuses to do within a failed
        // transaction.
        rollback();
        return false;
    }
    std::vector<qint64> ids;
    while (insertMany->next())
        ids.push_back(insertMany->value(0).toLongLong());
    insertMany->finish();
    if (ids.size() != pending.size()) {
        error = Message::tr("saving to the journal at %1 failed: %2 record numbers came back for %3 "
                            "records")
                    .arg(where())
                    .arg(ids.size())
                    .arg(pending.size());
        rollback();
        return false;
    }
    auditRows.clear();
    for (size_t i = 0; i < ids.size(); ++i)
        if (!auditSave(ids[i], pending[i], methodKey(*pending[i].method), days[i], at)) {
            rollback();
            return false;
        }
    pending.clear();
    return flushAudit();
}

std::array<QVariant, 15> Journal::Private::savedContent(qint64 id, const Sheet &s, const QString &key,
                                                        const QString &day, const QString &at) const
{
    return {id,
            key,
            text(s.rating),
            text(s.code),
            day,
            text(s.note),
            text(s.answers),
            text(s.values),
            QString(s.decimalSeparator),
            QStringLiteral(TALA_VERSION),
            at,
            text(actor.login),
            text(actor.host),
            QVariant(),
            QVariant()};
}

bool Journal::Private::auditSave(qint64 id, const Sheet &s, const QString &key, const QString &day,
                                 const QString &at, const QString &recordDigest)
{
    // The same text for every save line of a run of saves: made once, and so bound once
    // (runTexts()).
    if (key != saveLineKey || s.rating != saveLineRating || batchSource != saveLineSource
        || saveLineText.isNull()) {
        saveLineKey = key;
        saveLineRating = s.rating;
        saveLineSource = batchSource;
        saveLineText = s.rating.isEmpty() ? key : key + QLatin1Char(' ') + s.rating;
        if (!batchSource.isEmpty())
            saveLineText += QStringLiteral(", from ") + batchSource;
    }
    const QString &after = saveLineText;
    return audit(QStringLiteral("save"), id, s.code, nullText(), nullText(), after, 0,
                 recordDigest.isEmpty() ? contentDigest(savedContent(id, s, key, day, at)) : recordDigest,
                 at);
}

QString Journal::Private::storedDigest(qint64 id, const char *what)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT %1 FROM journal_record WHERE id = ?")
                  .arg(QLatin1String(kRecordContentColumns)));
    q.addBindValue(id);
    if (!exec(q, what))
        return {};
    if (!q.next()) {
        error = Message::tr("there is no record %1 in the journal at %2").arg(id).arg(where());
        return {};
    }
    std::vector<QVariant> content;
    for (int c = 0; c < q.record().count(); ++c)
        content.push_back(q.value(c));
    return contentDigest(content);
}

void Journal::Private::appendArrayElement(QString &array, const QString &text)
{
    if (!array.isEmpty())
        array += QLatin1Char(',');
    array += QLatin1Char('"');
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            array += QLatin1Char('\\');
        array += c;
    }
    array += QLatin1Char('"');
}

bool Journal::Private::readChainHead()
{
    if (chainHead)
        return true;
    const char *what = QT_TRANSLATE_NOOP("tala", "writing the audit trail of");
    if (dialect == Dialect::PostgreSQL
        && !execText(QStringLiteral("SELECT pg_advisory_xact_lock(7214532)"), what))
        return false;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT digest FROM journal_audit ORDER BY id DESC LIMIT 1")))
        return fail(what, q.lastError());
    chainHead = q.next() ? q.value(0).toString() : QString();
    return true;
}

bool Journal::Private::audit(const QString &what, qint64 record, const QVariant &code, const QVariant &field,
                             const QVariant &before, const QVariant &after, qint64 lastRecord,
                             const QString &recordDigest, const QString &at)
{
    if (!readChainHead())
        return false;
    // A text as it is stored, and so read back for the check: never a null text for an empty one.
    const auto stored = [](const QVariant &v) {
        return !v.isNull() && v.metaType().id() == QMetaType::QString ? QVariant(text(v.toString())) : v;
    };
    std::array<QVariant, 14> line = {at.isEmpty() ? nowUtc() : at,
                                     text(actor.login),
                                     text(actor.host),
                                     what,
                                     record > 0 ? QVariant(record) : nullNumber(),
                                     stored(code),
                                     stored(field),
                                     stored(before),
                                     stored(after),
                                     lastRecord > 0 ? QVariant(lastRecord) : nullNumber(),
                                     recordDigest.isEmpty() ? nullText() : QVariant(recordDigest),
                                     newSalt(),
                                     QVariant(),
                                     QVariant()};
    static_assert(std::size(line) == kAuditColumnCount + 1); // the columns, then the digest
    const std::span<const QVariant, kAuditColumnCount> content(line.data(), kAuditColumnCount);
    line[kLinePrivateDigest] = privateDigest(content);
    line[kAuditColumnCount] = auditLineDigest(*chainHead, content);
    chainHead = line[kAuditColumnCount].toString();
    if (!pending.empty()) {
        auditRows.push_back(std::move(line));
        return true;
    }
    return run(*insertAudit, QVariantList(line.begin(), line.end()),
               QT_TRANSLATE_NOOP("tala", "writing the audit trail of"))
        >= 0;
}

bool Journal::Private::flushAudit()
{
    if (auditRows.empty())
        return true;
    const char *what = QT_TRANSLATE_NOOP("tala", "writing the audit trail of");
    constexpr int n = int(kAuditColumnCount) + 1; // the digest last
    if (!insertAuditMany) {
        QStringList selected, arrays, names;
        for (int i = 1; i <= n; ++i) {
            const bool number = i - 1 == int(kLineRecord) || i - 1 == int(kLineLastRecord);
            selected << QStringLiteral("c%1%2").arg(i).arg(number ? QStringLiteral("::bigint") : QString());
            arrays << QStringLiteral("?::text[]");
            names << QStringLiteral("c%1").arg(i);
        }
        auto prepared = std::make_unique<QSqlQuery>(db);
        if (!prepared->prepare(
                QStringLiteral("INSERT INTO journal_audit (%1, digest) SELECT %2 FROM unnest(%3) "
                               "WITH ORDINALITY AS s (%4, n) ORDER BY n")
                    .arg(QLatin1String(kAuditContentColumns), selected.join(QStringLiteral(", ")),
                         arrays.join(QStringLiteral(", ")), names.join(QStringLiteral(", ")))))
            return fail(what, prepared->lastError());
        insertAuditMany = std::move(prepared);
    }
    QString columns[n];
    for (const auto &line : auditRows)
        for (int i = 0; i < n; ++i)
            appendArrayValue(columns[i], line[size_t(i)]);
    auditRows.clear();
    for (int i = 0; i < n; ++i)
        insertAuditMany->bindValue(i, QStringLiteral("{%1}").arg(columns[i]));
    if (!insertAuditMany->exec()) {
        fail(what, insertAuditMany->lastError());
        rollback();
        return false;
    }
    insertAuditMany->finish();
    return true;
}

void Journal::Private::appendArrayValue(QString &array, const QVariant &v)
{
    if (!v.isNull()) {
        appendArrayElement(array, v.toString());
        return;
    }
    if (!array.isEmpty())
        array += QLatin1Char(',');
    array += QStringLiteral("NULL");
}

QString Journal::Private::sheetFault(const Sheet &s) const
{
    if (!s.method || methodKey(*s.method).isEmpty())
        return Message::tr("the sheet names no method");
    const EntryWindowDecl &entry = entryDeclaration(*s.method);
    if (entry.ratingSwitch) {
        if (!entry.ratingSwitch->cycle.contains(s.rating))
            return Message::tr("'%1' is not a rating of the method (%2)")
                .arg(s.rating, entry.ratingSwitch->cycle.join(QStringLiteral(", ")));
    } else if (!s.rating.isEmpty())
        return Message::tr("the method has no rating");
    if (const QString why = testedOnFault(s.testedOn, today); !why.isEmpty())
        return why;
    if (const QString why = codeFault(QT_TRANSLATE_NOOP("tala", "the code"), s.code); !why.isEmpty())
        return why;
    return textFault(QT_TRANSLATE_NOOP("tala", "the note"), s.note, false);
}

std::optional<qint64> Journal::Private::add(const Sheet &s)
{
    if (const QString why = sheetFault(s); !why.isEmpty()) {
        error = Message::tr("not saved: %1").arg(why);
        return std::nullopt;
    }
    const QString at = nowUtc();
    const QString key = methodKey(*s.method);
    // The same day for every sheet of a run of saves: written once.
    if (s.testedOn != lastTestedOn) {
        lastTestedOn = s.testedOn;
        lastTestedOnText = s.testedOn.toString(Qt::ISODate);
    }
    const qint64 id =
        run(*insertRecord,
            {key, text(s.rating), s.code, lastTestedOnText, text(s.note), text(s.answers), text(s.values),
             QString(s.decimalSeparator), QStringLiteral(TALA_VERSION), at, actor.login, actor.host},
            QT_TRANSLATE_NOOP("tala", "saving to"));
    if (id <= 0) {
        if (id == 0)
            error =
                Message::tr("saving to the journal at %1 failed: no record number came back").arg(where());
        return std::nullopt;
    }
    if (!auditSave(id, s, key, lastTestedOnText, at))
        return std::nullopt;
    return id;
}

std::optional<qint64> Journal::save(const Sheet &sheet)
{
    if (!d->begin(QT_TRANSLATE_NOOP("tala", "saving to")))
        return std::nullopt;
    const std::optional<qint64> id = d->add(sheet);
    if (!id) {
        d->rollback();
        return std::nullopt;
    }
    if (!d->commit(QT_TRANSLATE_NOOP("tala", "saving to")))
        return std::nullopt;
    return id;
}

bool Journal::begin(const QString &source)
{
    // The cache large enough that a transaction of many saves (tala score --save) seldom writes a
    // page to the log more than once. Reading (list, export) keeps SQLite's small one, so that its
    // memory does not grow with the journal.
    if (d->dialect == Dialect::SQLite
        && !d->execText(QStringLiteral("PRAGMA cache_size = -65536"), QT_TRANSLATE_NOOP("tala", "saving to")))
        return false;
    // A statement of many rows keeps the pages it changes as they were, to be undone alone should
    // it fail halfway: in memory for the batch rather than in a file of SQLite's own, which took
    // more writes than the journal and its log together (19,544 against 11,776 for 100,000
    // sheets). Only the statement's undo: what is committed, and when, stays as it was.
    if (d->dialect == Dialect::SQLite
        && !d->execText(QStringLiteral("PRAGMA temp_store = MEMORY"), QT_TRANSLATE_NOOP("tala", "saving to")))
        return false;
    if (!d->begin(QT_TRANSLATE_NOOP("tala", "saving to")))
        return false;
    d->batchSource = source;
    d->today = QDate::currentDate();
    return true;
}

bool Journal::add(const Sheet &sheet)
{
    if (!d->inTransaction)
        return false;
    if (const QString why = d->sheetFault(sheet); !why.isEmpty()) {
        d->error = Message::tr("not saved: %1").arg(why);
        d->rollback();
        return false;
    }
    d->pending.push_back(sheet);
    if (d->pending.size() < Private::kRowsAtOnce || d->flushPending())
        return true;
    d->rollback();
    return false;
}

bool Journal::commit()
{
    if (d->inTransaction && !d->flushPending()) {
        d->rollback();
        return false;
    }
    d->batchSource.clear();
    d->today = QDate();
    return d->commit(QT_TRANSLATE_NOOP("tala", "saving to"));
}

void Journal::rollback()
{
    d->rollback();
}

} // namespace tala::journal
