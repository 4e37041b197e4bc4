// The journal's inside, shared by its files (journal.cpp, saving.cpp, records.cpp, doubleentry.cpp,
// audit.cpp, maintenance.cpp): the statements run for every save and Journal::Private.
#pragma once

#include "journal/journal.h"

#include "core/check.h"
#include "core/message.h"
#include "core/outputfile.h"
#include "journal/chain.h"
#include "journal/schema.h"
#include "journal/sheettext.h"
#include "version.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSysInfo>
#include <QThread>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <span>
#include <thread>
#include <tuple>
#include <unordered_map>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tala::journal {

QString nowUtc();
QString oneLine(QString text);
QString databaseWords(const QSqlError &e);
QString withSystemReason(sqlite3 *db, const QString &words);
sqlite3 *sqliteHandle(const QSqlDatabase &db);
QString text(const QString &s);
QVariant nullText();
QVariant nullNumber();
QChar separatorOf(const QString &stored);

// Warnings dropped while the object lives. A connection the server closed cannot free its
// prepared statements, and Qt SQL's driver warns of each as it is let go: no news once the
// failure that lost the connection has been told, in one line.
class WarningsDropped {
public:
    WarningsDropped() { s_previous = qInstallMessageHandler(&drop); }
    ~WarningsDropped() { qInstallMessageHandler(s_previous); }
    WarningsDropped(const WarningsDropped &) = delete;

private:
    static void drop(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (type == QtWarningMsg)
            return;
        if (s_previous)
            s_previous(type, context, text);
        else
            std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
    }
    static inline QtMessageHandler s_previous = nullptr;
};

// A statement run for every save: through SQLite's own interface where the journal is SQLite, as
// `tala score --save` saves a million sheets in one go and Qt's binding by placeholder name would
// cost more than the database itself; through Qt SQL for PostgreSQL. The values are bound either way.
class Insert {
public:
    Insert() = default;
    Insert(const Insert &) = delete;
    ~Insert() { sqlite3_finalize(m_stmt); }

    // False with `error` set when the statement does not compile.
    bool prepare(QSqlDatabase &db, const QString &sql, QString &error)
    {
        if (db.driver()->dbmsType() == QSqlDriver::SQLite) {
            const QVariant handle = db.driver()->handle();
            if (qstrcmp(handle.typeName(), "sqlite3*") != 0
                || !(m_db = *static_cast<sqlite3 *const *>(handle.constData()))) {
                error = Message::tr("the SQLite driver gives no handle");
                return false;
            }
            const QByteArray text = sql.toUtf8();
            if (sqlite3_prepare_v3(m_db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT,
                                   &m_stmt, nullptr)
                != SQLITE_OK) {
                error = QString::fromUtf8(sqlite3_errmsg(m_db));
                return false;
            }
            return true;
        }
        m_query = std::make_unique<QSqlQuery>(db);
        if (!m_query->prepare(sql)) {
            error = databaseWords(m_query->lastError());
            return false;
        }
        return true;
    }

    // Runs it with the values (QString, qint64, or a null QVariant); the row's number (where the
    // statement returns one), 0 where it returns none, or -1 with `error` set.
    qint64 run(const QVariantList &values, QString &error)
    {
        if (m_stmt) {
            // As UTF-8, the database's own encoding, which SQLite would otherwise convert to itself.
            m_texts.resize(size_t(values.size()));
            for (int i = 0; i < values.size(); ++i) {
                const QVariant &v = values.at(i);
                int rc;
                if (v.isNull())
                    rc = sqlite3_bind_null(m_stmt, i + 1);
                else if (v.metaType().id() == QMetaType::QString) {
                    QByteArray &t = m_texts[size_t(i)];
                    t = static_cast<const QString *>(v.constData())->toUtf8();
                    rc = sqlite3_bind_text(m_stmt, i + 1, t.isNull() ? "" : t.constData(), int(t.size()),
                                           SQLITE_STATIC);
                } else
                    rc = sqlite3_bind_int64(m_stmt, i + 1, v.toLongLong());
                if (rc != SQLITE_OK)
                    return sqliteFailure(error);
            }
            const int rc = sqlite3_step(m_stmt);
            if (rc != SQLITE_DONE)
                return sqliteFailure(error);
            sqlite3_reset(m_stmt);
            sqlite3_clear_bindings(m_stmt);
            return sqlite3_last_insert_rowid(m_db);
        }
        for (int i = 0; i < values.size(); ++i)
            m_query->bindValue(i, values.at(i));
        if (!m_query->exec()) {
            error = databaseWords(m_query->lastError());
            return -1;
        }
        const qint64 id = m_query->isSelect() && m_query->next() ? m_query->value(0).toLongLong() : 0;
        m_query->finish();
        return id;
    }

    // SQLite only: the texts bound in order, and the statement run; the first column of each row
    // it returns goes to `ids`. False with `error` set when it fails.
    bool runTexts(std::span<const QString> texts, std::vector<qint64> &ids, QString &error)
    {
        // A text that is the very one of the run before is bound already: most of a batch's columns
        // (the method, the day, the operator, …) hold the same text in every row, and converting
        // and binding it again would cost a good part of the insert itself.
        m_texts.resize(texts.size());
        m_sources.resize(texts.size());
        m_bound.resize(texts.size());
        m_changing.resize(texts.size());
        for (size_t i = 0; i < texts.size(); ++i) {
            const QString &t = texts[i];
            if (m_bound[i] && t.isSharedWith(m_sources[i])) {
                m_changing[i] = 0;
                continue;
            }
            m_bound[i] = false;
            m_texts[i].truncate(0); // its buffer kept for the next text of the parameter
            appendUtf8(m_texts[i], t);
            if (sqlite3_bind_text(m_stmt, int(i) + 1, m_texts[i].isNull() ? "" : m_texts[i].constData(),
                                  int(m_texts[i].size()), SQLITE_STATIC)
                != SQLITE_OK) {
                sqliteFailure(error);
                m_bound.assign(m_bound.size(), false);
                return false;
            }
            // A parameter whose text is new run after run (the code, the answers, …) is bound anew
            // each time without its text kept: keeping each, a text the saving thread lets go of,
            // was 2 % of the samples of a million sheets' save (perf).
            if (m_changing[i] < 2 && ++m_changing[i] < 2) {
                m_sources[i] = t;
                m_bound[i] = true;
            } else if (!m_sources[i].isNull())
                m_sources[i] = QString();
        }
        int rc;
        while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW)
            ids.push_back(sqlite3_column_int64(m_stmt, 0));
        if (rc != SQLITE_DONE) {
            sqliteFailure(error);
            m_bound.assign(m_bound.size(), false);
            return false;
        }
        sqlite3_reset(m_stmt); // the bindings kept for the next run
        return true;
    }

    // SQLite only: the number of the last row inserted, and how many rows the last statement
    // changed.
    qint64 lastRow() const { return sqlite3_last_insert_rowid(m_db); }
    qint64 changes() const { return sqlite3_changes64(m_db); }

private:
    qint64 sqliteFailure(QString &error)
    {
        error = withSystemReason(m_db, QString::fromUtf8(sqlite3_errmsg(m_db)));
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        return -1;
    }

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    std::vector<QByteArray> m_texts;       // the bound texts, kept until the statement has run
    std::vector<QString> m_sources;        // runTexts(): what m_texts were made from
    std::vector<bool> m_bound;             // runTexts(): m_texts[i] is bound to parameter i + 1
    std::vector<unsigned char> m_changing; // runTexts(): runs in a row with a new text, up to 2
    std::unique_ptr<QSqlQuery> m_query;
};

struct Journal::Private {
    Location location;
    Actor actor;
    QString connection;
    Dialect dialect = Dialect::SQLite;
    QString error;
    QSqlDatabase db;
    std::unique_ptr<Insert> insertRecord, insertAudit;
    bool inTransaction = false;

    // A transaction of many saves: where its sheets came from, which each record's audit line says.
    QString batchSource;
    // The digest of the audit trail's last line, once this transaction has read it: the next line
    // chains to it (journal/chain.h).
    std::optional<QString> chainHead;

    ~Private();

    QString where() const { return location.display(); }

    // `what` marked with QT_TRANSLATE_NOOP: translated only when something fails, not for every save.
    QString failed(const char *what, const QString &why) const;

    bool fail(const char *what, const QSqlError &e);

    bool exec(QSqlQuery &q, const char *what) { return q.exec() || fail(what, q.lastError()); }

    bool execText(const QString &statement, const char *what);

    bool prepare(std::unique_ptr<Insert> &q, const QString &statement);

    qint64 run(Insert &q, const QVariantList &values, const char *what);

    // After an erasure, what the database still keeps of the rows deleted, as far as a client can
    // reach. SQLite: the rows' pages were overwritten with zeros (secure_delete, set on opening),
    // but the pages as they were stay in the main file, and earlier versions of them in the log,
    // until a checkpoint copies the log's pages over them; a checkpoint that empties the log does
    // both, once no other connection reads an older state of the journal (the busy timeout waits
    // for one). PostgreSQL: the dead rows are vacuumed where the role owns the tables (else the
    // server's autovacuum does it); the write-ahead log is the server's (README, "Erasure").
    bool purge();

    // SQLite takes its writer lock at the start, so a transaction that reads before it writes
    // never finds another process's commit in its way.
    bool begin(const char *what);

    bool commit(const char *what);

    void rollback();

    // PostgreSQL: the sheets of a transaction of many, sent a few hundred in one statement that
    // stores the records and their audit lines together; a statement a sheet would be a round
    // trip to the server each, some hundred microseconds, dearer than the saving itself.
    static constexpr size_t kRowsAtOnce = 256;
    static constexpr int kColumns = 12; // a record's columns that a save writes
    std::vector<Sheet> pending;
    std::unique_ptr<QSqlQuery> insertMany;

    // SQLite: the sheets of a transaction of many, likewise kRowsAtOnce in one statement, which
    // takes SQLite half the time of a statement a sheet: starting and ending a statement, and
    // finding its place in each index anew, cost it more than storing the sheet.
    std::unique_ptr<Insert> insertManySqlite; // for kRowsAtOnce sheets

    // SQLite: a batch's two statements run on a thread of their own while the next batch is made
    // ready, its texts, digests and audit lines, which took the saving thread as long as SQLite
    // itself. Each record's number is known beforehand (readLastRecord()), which its digest and
    // its audit line hold, and checked against the number the database gave it. The batch, and
    // the statements it runs, are left alone until waitForWriter() has seen it written.
    struct Batch {
        std::vector<QString> recordTexts, lineTexts;
        std::vector<qint64> numbers;           // the records' numbers, as their digests and lines have them
        std::unique_ptr<Insert> own, ownLines; // a batch of fewer than kRowsAtOnce
        Insert *records = nullptr, *lines = nullptr;
        // Set by write().
        enum class Fault { None, Records, Numbers, Lines } fault = Fault::None;
        QString why;
        qint64 lastNumber = 0, stored = 0; // the last record's number and the records stored
        void write();
    };
    Batch batches[2];
    int nextBatch = 0;
    Batch *writing = nullptr; // the batch last handed to the writer, until its end is seen
    // The writer: a thread of the journal's own, started with the first batch, which writes the
    // batch in toWrite and clears it (a thread started for each batch took 60 microseconds).
    std::thread writer;
    std::mutex writerMutex;
    std::condition_variable writerWakes;
    Batch *toWrite = nullptr; // under writerMutex
    bool writerEnds = false;  // under writerMutex
    void writeBatches();
    void writerIdle();
    qint64 lastRecord = -1; // the number of the transaction's last record so far; -1 not read yet
    // The batch being written seen to its end; false with error set where it failed.
    bool waitForWriter();
    bool readLastRecord();

    // The same text for the same separator, as runTexts() binds a text once while it stays.
    const QString &separatorText(QChar c);
    QString lastSeparator;

    bool flushSqlite();

    // SQLite: the save lines gathered for a transaction of many, kRowsAtOnce in one statement as
    // their records (flushSqlite() says why); a save line's field, value before and last record
    // are null.
    std::unique_ptr<Insert> insertAuditManySqlite; // for kRowsAtOnce lines

    // The gathered lines' texts into the batch.
    bool flushAuditSqlite(Batch &b);

    bool flushPending();

    // The content of a record as saved, for its digest: in the order of kRecordContentColumns.
    std::array<QVariant, 15> savedContent(qint64 id, const Sheet &s, const QString &key, const QString &day,
                                          const QString &at) const;

    // The save's audit line, naming the record, its code and its method, binding what was stored.
    // `recordDigest` the record's content digest where the caller has it, else it is worked out.
    QString saveLineKey, saveLineRating, saveLineSource, saveLineText; // the last line's "after"
    bool auditSave(qint64 id, const Sheet &s, const QString &key, const QString &day, const QString &at,
                   const QString &recordDigest = {});
    DigestStream recordStream; // flushSqlite(): a record's content, for its digest

    // The digest of a record's content as the database holds it now; empty with error() set when
    // it cannot be read.
    QString storedDigest(qint64 id, const char *what);

    // A text as an element of an array's text form: quoted, its quotes and backslashes escaped,
    // so that any text, blanks, commas and braces included, comes back as it was.
    static void appendArrayElement(QString &array, const QString &text);

    // The digest of the audit trail's last line, read once a transaction; on PostgreSQL under a
    // lock held to the transaction's end, so that the lines of two transactions never chain to
    // the same line. SQLite's writer lock, taken at the transaction's start, does the same.
    bool readChainHead();

    // PostgreSQL: audit lines gathered to go to the server kRowsAtOnce in one statement.
    std::vector<std::array<QVariant, kAuditColumnCount + 1>> auditRows; // the digest last
    std::unique_ptr<QSqlQuery> insertAuditMany;

    // An audit line, chained to the one before; `recordDigest` the digest of the record's content
    // as this line leaves it, for a line that writes one. The save lines of a transaction of many
    // are gathered while their records are stored, and sent after them (flushAudit(),
    // flushAuditSqlite()).
    bool audit(const QString &what, qint64 record, const QVariant &code, const QVariant &field,
               const QVariant &before, const QVariant &after, qint64 lastRecord = 0,
               const QString &recordDigest = {}, const QString &at = {});

    // PostgreSQL: the gathered audit lines in one statement, each column an array (as the records'
    // own, flushPending() says why).
    bool flushAudit();

    // A value as an element of an array's text form; a null as NULL.
    static void appendArrayValue(QString &array, const QVariant &v);

    // The day a transaction of many saves began, which its sheets are held against: the local
    // date looked up for every sheet would cost a look at the time zone's file each (a tenth of
    // such a run). Null otherwise.
    QDate today;

    QString sheetFault(const Sheet &s) const;

    QDate lastTestedOn;
    QString lastTestedOnText;

    // Within a transaction, with its audit line.
    std::optional<qint64> add(const Sheet &s);

    // The audit trail's chain, and every record against the line that last wrote it (check()):
    // the faults appended; false with error() set when the journal cannot be read.
    bool checkChain(QStringList &faults);

    // The spellings of `prefix` in upper and lower case, Cyrillic too, that begin some code, at most
    // `most` of them: the index orders codes by code point, so each spelling is a range of its own.
    // They are grown a character at a time, keeping only those that begin some code, which are few
    // whatever the journal holds; each try is one seek in the index.
    std::optional<QStringList> spellings(const QString &prefix, qsizetype most = -1);

    // The filter's conditions appended to a WHERE clause (the free appendFilter), its code prefix
    // read as the spellings that begin some code; false with error set when they cannot be read.
    bool appendFilter(const Filter &filter, QString &sql, QVariantList &values,
                      std::optional<Order> ordered = std::nullopt);

    // Each row of the statement handed to `take` as the database gives it (forward only: SQLite
    // steps through its rows, PostgreSQL's driver fetches them one at a time), none kept; `take`
    // returns false to stop.
    bool each(const QString &sql, const QVariantList &values,
              const std::function<bool(const QSqlQuery &)> &take);
    // SQLite: the same through SQLite's own interface on the journal's connection, the statement
    // handed to `take` at each row to read its columns from.
    bool eachRow(sqlite3 *handle, const QString &sql, const QVariantList &values,
                 const std::function<bool(sqlite3_stmt *)> &take);

    // The summaries a SELECT of kSummaryColumns gives, appended to `records`.
    bool read(const QString &sql, const QVariantList &values, std::vector<RecordSummary> &records);

    // Double entry, within a transaction (Journal::enterAgain, settle, verify).
    struct Entries;
    bool readEntries(qint64 id, Entries &e, const char *what);
    // The record's first entry (into `first`) compared with the given second.
    std::optional<EntryComparison> compared(const Entries &e, const QString &rating, const QString &answers,
                                            AnswerSheet &first);
    std::optional<EntryComparison> storeSecond(const Entries &e, const QString &rating,
                                               const QString &answers, EntryRules rules, AnswerSheet &first,
                                               const char *what);
    bool settleDifferences(const Entries &e, const EntryComparison &c, AnswerSheet settled,
                           const std::map<QString, QString> &paper, const char *what);
    bool markVerified(const Entries &e);

    // The code and method of a record, within a transaction; false when there is none.
    bool find(qint64 id, QString &code, QString &method, const char *what);
};

} // namespace tala::journal
