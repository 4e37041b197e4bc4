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
#include <limits>
#include <span>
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

namespace {

// The time as the journal writes it, made again only when the millisecond changes: a run of
// saves (tala score --save) writes it twice a sheet, and formatting a date is dearer than saving.
QString nowUtc()
{
    thread_local qint64 last = -1;
    thread_local QString text;
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    if (ms != last) {
        last = ms;
        text = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
    }
    return text;
}

QString oneLine(QString text)
{
    text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\t'), QLatin1Char(' '));
    return text.simplified();
}

QString databaseWords(const QSqlError &e)
{
    QString text = oneLine(e.databaseText().isEmpty() ? e.text() : e.databaseText());
    // PostgreSQL's driver puts the error's code in brackets after its words: empty brackets where
    // the server gave none, as when it went away.
    if (text.endsWith(QLatin1String("()")))
        text = text.chopped(2).trimmed();
    return text;
}

// SQLite's words for a failure of the file system name no cause ("disk I/O error"): the
// system's own reason added, and a full disk said as such.
QString withSystemReason(sqlite3 *db, const QString &words)
{
    if (!db)
        return words;
    const int code = sqlite3_extended_errcode(db) & 0xff;
    if (code != SQLITE_IOERR && code != SQLITE_FULL && code != SQLITE_CANTOPEN)
        return words;
    const int e = sqlite3_system_errno(db);
    if (e == ENOSPC || e == EDQUOT)
        return Message::tr("the disk is full (%1)").arg(words);
    if (e != 0 && code != SQLITE_FULL)
        return QStringLiteral("%1 (%2)").arg(words, QString::fromLocal8Bit(std::strerror(e)));
    return words;
}

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    return qstrcmp(handle.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3 *const *>(handle.constData())
                                                       : nullptr;
}

// libpq writes what the server says outside a statement's result (a notice, or the
// "terminating connection" of a session the server ends) straight to standard error; the failure
// that follows is the journal's to tell, in its own line. Its notice processor, found in the
// library the driver loaded (Qt SQL gives the connection, not the library's interface).
void quietNotices(const QSqlDatabase &db)
{
    using Processor = void (*)(void *, const char *);
    using SetProcessor = Processor (*)(void *, Processor, void *);
    const QVariant handle = db.driver()->handle();
    if (qstrcmp(handle.typeName(), "PGconn*") != 0)
        return;
    static const SetProcessor set = [] {
        void *library = ::dlopen("libpq.so.5", RTLD_LAZY | RTLD_NOLOAD);
        return library ? reinterpret_cast<SetProcessor>(::dlsym(library, "PQsetNoticeProcessor")) : nullptr;
    }();
    if (void *connection = *static_cast<void *const *>(handle.constData()); set && connection)
        set(
            connection, [](void *, const char *) {}, nullptr);
}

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

// An empty text is stored as one, never as NULL (which a null QString would bind as).
QString text(const QString &s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

QVariant nullText()
{
    return QVariant(QMetaType(QMetaType::QString));
}

QVariant nullNumber()
{
    return QVariant(QMetaType(QMetaType::LongLong));
}

// A record's decimal separator as stored.
QChar separatorOf(const QString &stored)
{
    return stored.isEmpty() ? QLatin1Char('.') : stored.at(0);
}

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

std::atomic<int> g_connections{0};

// The file made before the driver opens it, so that it never exists readable by others; its
// folder likewise, when it is made here.
QString makeSqliteFile(const QString &path)
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    if (QString why; !QFileInfo::exists(folder) && !makeFolders(folder, why))
        return Message::tr("cannot make the folder %1: %2").arg(folder, why);
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST)
        return Message::tr("cannot make %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    if (fd >= 0)
        ::close(fd);
    return {};
}

bool sameValues(LabelTexts a, LabelTexts b)
{
    const auto byLabel = [](const LabelText &x, const LabelText &y) { return x.label < y.label; };
    std::sort(a.begin(), a.end(), byLabel);
    std::sort(b.begin(), b.end(), byLabel);
    return a == b;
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

QString methodKey(const Method &method)
{
    // The name `tala score` takes, which the method's file declares and keeps.
    return method.latinName;
}

const Method *methodByKey(const QString &key)
{
    for (const Method &m : methods())
        if (methodKey(m).compare(key, Qt::CaseInsensitive) == 0
            || m.menuEntry.compare(key, Qt::CaseInsensitive) == 0)
            return &m;
    return nullptr;
}

QString textFault(const char *field, const QString &text, bool required)
{
    if (required && text.isEmpty())
        return Message::tr("%1 is empty").arg(Message::tr(field));
    qsizetype characters = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        } else if (text.at(i).isSurrogate())
            return Message::tr("%1 is not valid Unicode text").arg(Message::tr(field));
        if (QChar::category(c) == QChar::Other_Control)
            return Message::tr("%1 holds a control character (U+%2)")
                .arg(Message::tr(field))
                .arg(QStringLiteral("%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper());
        ++characters;
    }
    if (characters > kMaxTextLength)
        return Message::tr("%1 is %2 characters long; at most %3 are kept")
            .arg(Message::tr(field))
            .arg(characters)
            .arg(kMaxTextLength);
    return {};
}

Lookalike lookalike(const QString &code)
{
    const QList<uint> points = code.toUcs4();
    for (const uint c : points) {
        if (QChar::category(char32_t(c)) == QChar::Other_Format)
            return {Lookalike::Invisible, char32_t(c)};
        if (c != ' ' && QChar::isSpace(char32_t(c)))
            return {Lookalike::OtherSpace, char32_t(c)};
    }
    if (!points.isEmpty() && (points.front() == ' ' || points.back() == ' '))
        return {Lookalike::EdgeSpace, U' '};
    return {};
}

QString codeFault(const char *field, const QString &code)
{
    if (QString why = textFault(field, code, true); !why.isEmpty())
        return why;
    const Lookalike l = lookalike(code);
    const QString point = QStringLiteral("%1").arg(uint(l.point), 4, 16, QLatin1Char('0')).toUpper();
    switch (l.kind) {
    case Lookalike::Invisible:
        return Message::tr("%1 holds an invisible character (U+%2)").arg(Message::tr(field), point);
    case Lookalike::OtherSpace:
        return Message::tr("%1 holds a space other than the plain one (U+%2)").arg(Message::tr(field), point);
    case Lookalike::EdgeSpace:
        return Message::tr("%1 begins or ends with a space").arg(Message::tr(field));
    case Lookalike::None:
        break;
    }
    return {};
}

QString testedOnFault(const QDate &day, QDate today)
{
    if (!day.isValid())
        return Message::tr("the date of testing is not a date");
    if (!today.isValid())
        today = QDate::currentDate();
    if (day > today)
        return Message::tr("the date of testing %1 is after today, %2")
            .arg(day.toString(Qt::ISODate), today.toString(Qt::ISODate));
    return {};
}

QString nothingSavedYet(const Location &location)
{
    return Message::tr("there is no journal at %1: nothing has been saved yet").arg(location.display());
}

Actor currentActor()
{
    Actor a;
    if (const passwd *pw = ::getpwuid(::geteuid()))
        a.login = QString::fromLocal8Bit(pw->pw_name);
    else
        a.login = QString::number(::geteuid());
    a.host = QSysInfo::machineHostName();
    return a;
}

EntryRules entryRules()
{
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("tala"),
                             QStringLiteral("tala"));
    return {settings.value(QStringLiteral("journal/otherOperators"), false).toBool()};
}

Sheet makeSheet(const Method &method, const AnswerSheet &answers, const LabelTexts &values,
                QChar decimalSeparator)
{
    Sheet s;
    s.method = &method;
    s.answers = answersText(entryDeclaration(method), answers);
    s.values = valuesText(values);
    s.decimalSeparator = decimalSeparator;
    s.testedOn = QDate::currentDate();
    return s;
}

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
        for (size_t i = 0; i < texts.size(); ++i) {
            const QString &t = texts[i];
            if (m_bound[i] && t.isSharedWith(m_sources[i]))
                continue;
            m_bound[i] = false;
            m_texts[i] = t.toUtf8();
            if (sqlite3_bind_text(m_stmt, int(i) + 1, m_texts[i].isNull() ? "" : m_texts[i].constData(),
                                  int(m_texts[i].size()), SQLITE_STATIC)
                != SQLITE_OK) {
                sqliteFailure(error);
                m_bound.assign(m_bound.size(), false);
                return false;
            }
            m_sources[i] = t;
            m_bound[i] = true;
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
    std::vector<QByteArray> m_texts; // the bound texts, kept until the statement has run
    std::vector<QString> m_sources;  // runTexts(): what m_texts were made from
    std::vector<bool> m_bound;       // runTexts(): m_texts[i] is bound to parameter i + 1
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

    ~Private()
    {
        std::optional<WarningsDropped> quiet;
        if (db.isValid() && !db.isOpen())
            quiet.emplace();
        insertRecord.reset();
        insertAudit.reset();
        insertMany.reset();
        insertManySqlite.reset();
        insertAuditMany.reset();
        insertAuditManySqlite.reset();
        if (db.isValid()) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connection);
        }
    }

    QString where() const { return location.display(); }

    // `what` marked with QT_TRANSLATE_NOOP: translated only when something fails, not for every save.
    QString failed(const char *what, const QString &why) const
    {
        return Message::tr("%1 the journal at %2 failed: %3").arg(Message::tr(what), where(), why);
    }

    bool fail(const char *what, const QSqlError &e)
    {
        error = failed(what,
                       dialect == Dialect::SQLite ? withSystemReason(sqliteHandle(db), databaseWords(e))
                                                  : databaseWords(e));
        return false;
    }

    bool exec(QSqlQuery &q, const char *what) { return q.exec() || fail(what, q.lastError()); }

    bool execText(const QString &statement, const char *what)
    {
        QSqlQuery q(db);
        return q.exec(statement) || fail(what, q.lastError());
    }

    bool prepare(std::unique_ptr<Insert> &q, const QString &statement)
    {
        q = std::make_unique<Insert>();
        QString why;
        if (q->prepare(db, statement, why))
            return true;
        error = Message::tr("opening the journal at %1 failed: %2").arg(where(), why);
        return false;
    }

    qint64 run(Insert &q, const QVariantList &values, const char *what)
    {
        QString why;
        const qint64 id = q.run(values, why);
        if (id < 0)
            error = failed(what, oneLine(why));
        return id;
    }

    // After an erasure, what the database still keeps of the rows deleted, as far as a client can
    // reach. SQLite: the rows' pages were overwritten with zeros (secure_delete, set on opening),
    // but the pages as they were stay in the main file, and earlier versions of them in the log,
    // until a checkpoint copies the log's pages over them; a checkpoint that empties the log does
    // both, once no other connection reads an older state of the journal (the busy timeout waits
    // for one). PostgreSQL: the dead rows are vacuumed where the role owns the tables (else the
    // server's autovacuum does it); the write-ahead log is the server's (README, "Erasure").
    bool purge()
    {
        const char *what = QT_TRANSLATE_NOOP("tala", "erasing from");
        QSqlQuery q(db);
        if (dialect == Dialect::PostgreSQL) {
            // A role that may not vacuum a table is told so by a warning, not refused.
            return q.exec(QStringLiteral("VACUUM journal_record, journal_entry"))
                || fail(what, q.lastError());
        }
        if (!q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")) || !q.next())
            return fail(what, q.lastError());
        if (q.value(0).toInt() != 0) {
            error = Message::tr("the records are erased, but another connection keeps reading an earlier "
                                "state of the journal at %1: the erased pages stay in its log until it ends")
                        .arg(where());
            return false;
        }
        return true;
    }

    // SQLite takes its writer lock at the start, so a transaction that reads before it writes
    // never finds another process's commit in its way.
    bool begin(const char *what)
    {
        if (!execText(dialect == Dialect::SQLite ? QStringLiteral("BEGIN IMMEDIATE")
                                                 : QStringLiteral("BEGIN"),
                      what))
            return false;
        inTransaction = true;
        return true;
    }

    bool commit(const char *what)
    {
        // A transaction that a failure already dropped: error() still says what failed.
        if (!inTransaction)
            return false;
        const bool ok = execText(QStringLiteral("COMMIT"), what);
        if (!ok)
            rollback();
        inTransaction = false;
        chainHead.reset();
        return ok;
    }

    void rollback()
    {
        // A connection lost has no transaction left to drop.
        if (inTransaction && db.isOpen())
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        inTransaction = false;
        pending.clear();
        batchSource.clear();
        today = QDate();
        chainHead.reset();
    }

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
    std::vector<QString> rowTexts;
    std::vector<qint64> rowIds;

    // The same text for the same separator, as runTexts() binds a text once while it stays.
    const QString &separatorText(QChar c)
    {
        if (lastSeparator.isEmpty() || lastSeparator.at(0) != c)
            lastSeparator = QString(c);
        return lastSeparator;
    }
    QString lastSeparator;

    bool flushSqlite()
    {
        const size_t n = pending.size();
        std::unique_ptr<Insert> own;
        Insert *q = n == kRowsAtOnce ? insertManySqlite.get() : nullptr;
        if (!q) {
            QString sql = QStringLiteral(
                "INSERT INTO journal_record (method, rating, code, tested_on, note, answers, value_texts, "
                "decimal_separator, program_version, saved_at, saved_by, host) VALUES ");
            for (size_t i = 0; i < n; ++i)
                sql += (i ? QStringLiteral(", ") : QString())
                    + QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
            sql += QStringLiteral(" RETURNING id");
            if (!prepare(n == kRowsAtOnce ? insertManySqlite : own, sql))
                return false;
            q = n == kRowsAtOnce ? insertManySqlite.get() : own.get();
        }
        const QString at = nowUtc();
        rowTexts.clear();
        for (const Sheet &s : pending) {
            if (s.testedOn != lastTestedOn) {
                lastTestedOn = s.testedOn;
                lastTestedOnText = s.testedOn.toString(Qt::ISODate);
            }
            for (const QString &t :
                 {methodKey(*s.method), text(s.rating), s.code, lastTestedOnText, text(s.note),
                  text(s.answers), text(s.values), separatorText(s.decimalSeparator),
                  QStringLiteral(TALA_VERSION), at, actor.login, actor.host})
                rowTexts.push_back(t);
        }
        rowIds.clear();
        QString why;
        if (!q->runTexts(rowTexts, rowIds, why)) {
            pending.clear();
            error = Message::tr("saving to the journal at %1 failed: %2").arg(where(), oneLine(why));
            return false;
        }
        if (rowIds.size() != n) {
            error = Message::tr("saving to the journal at %1 failed: %2 record numbers came back for %3 "
                                "records")
                        .arg(where(), QString::number(rowIds.size()), QString::number(n));
            return false;
        }
        // The rows are numbered in the order given.
        std::sort(rowIds.begin(), rowIds.end());
        auditRows.clear();
        for (size_t i = 0; i < n; ++i) {
            const QString *row = rowTexts.data() + i * kColumns;
            if (!auditSave(rowIds[i], pending[i], row[0], row[3], at))
                return false;
        }
        pending.clear();
        return flushAuditSqlite();
    }

    // SQLite: the save lines gathered for a transaction of many, kRowsAtOnce in one statement as
    // their records (flushSqlite() says why); a save line's field, value before and last record
    // are null.
    std::unique_ptr<Insert> insertAuditManySqlite; // for kRowsAtOnce lines
    std::vector<QString> auditTexts;

    bool flushAuditSqlite()
    {
        const size_t n = auditRows.size();
        std::unique_ptr<Insert> own;
        Insert *q = n == kRowsAtOnce ? insertAuditManySqlite.get() : nullptr;
        if (!q) {
            QString sql = QStringLiteral("INSERT INTO journal_audit (%1, digest) VALUES ")
                              .arg(QLatin1String(kAuditContentColumns));
            for (size_t i = 0; i < n; ++i)
                sql += (i ? QStringLiteral(", ") : QString())
                    + QStringLiteral("(?, ?, ?, ?, CAST(? AS INTEGER), ?, NULL, NULL, ?, NULL, ?, ?)");
            if (!prepare(n == kRowsAtOnce ? insertAuditManySqlite : own, sql))
                return false;
            q = n == kRowsAtOnce ? insertAuditManySqlite.get() : own.get();
        }
        auditTexts.clear();
        for (const auto &line : auditRows)
            for (const size_t c : {0, 1, 2, 3, 4, 5, 8, 10, 11})
                auditTexts.push_back(line[c].toString());
        auditRows.clear();
        std::vector<qint64> none;
        QString why;
        if (!q->runTexts(auditTexts, none, why)) {
            error = failed(QT_TRANSLATE_NOOP("tala", "writing the audit trail of"), oneLine(why));
            return false;
        }
        return true;
    }

    bool flushPending()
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

    // The content of a record as saved, for its digest: in the order of kRecordContentColumns.
    std::array<QVariant, 15> savedContent(qint64 id, const Sheet &s, const QString &key, const QString &day,
                                          const QString &at) const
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

    // The save's audit line, naming the record, its code and its method, binding what was stored.
    bool auditSave(qint64 id, const Sheet &s, const QString &key, const QString &day, const QString &at)
    {
        QString after = s.rating.isEmpty() ? key : key + QLatin1Char(' ') + s.rating;
        if (!batchSource.isEmpty())
            after += QStringLiteral(", from ") + batchSource;
        const auto content = savedContent(id, s, key, day, at);
        return audit(QStringLiteral("save"), id, s.code, nullText(), nullText(), after, 0,
                     contentDigest(content), at);
    }

    // The digest of a record's content as the database holds it now; empty with error() set when
    // it cannot be read.
    QString storedDigest(qint64 id, const char *what)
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

    // A text as an element of an array's text form: quoted, its quotes and backslashes escaped,
    // so that any text, blanks, commas and braces included, comes back as it was.
    static void appendArrayElement(QString &array, const QString &text)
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

    // The digest of the audit trail's last line, read once a transaction; on PostgreSQL under a
    // lock held to the transaction's end, so that the lines of two transactions never chain to
    // the same line. SQLite's writer lock, taken at the transaction's start, does the same.
    bool readChainHead()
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

    // PostgreSQL: audit lines gathered to go to the server kRowsAtOnce in one statement.
    std::vector<std::array<QVariant, 12>> auditRows;
    std::unique_ptr<QSqlQuery> insertAuditMany;

    // An audit line, chained to the one before; `recordDigest` the digest of the record's content
    // as this line leaves it, for a line that writes one. The save lines of a transaction of many
    // are gathered while their records are stored, and sent after them (flushAudit(),
    // flushAuditSqlite()).
    bool audit(const QString &what, qint64 record, const QVariant &code, const QVariant &field,
               const QVariant &before, const QVariant &after, qint64 lastRecord = 0,
               const QString &recordDigest = {}, const QString &at = {})
    {
        if (!readChainHead())
            return false;
        // A text as it is stored, and so read back for the check: never a null text for an empty one.
        const auto stored = [](const QVariant &v) {
            return !v.isNull() && v.metaType().id() == QMetaType::QString ? QVariant(text(v.toString())) : v;
        };
        std::array<QVariant, 12> line = {at.isEmpty() ? nowUtc() : at,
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
                                         QVariant()};
        line[11] = lineDigest(*chainHead, std::span<const QVariant>(line.data(), 11));
        chainHead = line[11].toString();
        if (!pending.empty()) {
            auditRows.push_back(std::move(line));
            return true;
        }
        return run(*insertAudit, QVariantList(line.begin(), line.end()),
                   QT_TRANSLATE_NOOP("tala", "writing the audit trail of"))
            >= 0;
    }

    // PostgreSQL: the gathered audit lines in one statement, each column an array (as the records'
    // own, flushPending() says why).
    bool flushAudit()
    {
        if (auditRows.empty())
            return true;
        const char *what = QT_TRANSLATE_NOOP("tala", "writing the audit trail of");
        if (!insertAuditMany) {
            auto prepared = std::make_unique<QSqlQuery>(db);
            if (!prepared->prepare(
                    QStringLiteral(
                        "INSERT INTO journal_audit (%1, digest) SELECT c1, c2, c3, c4, c5::bigint, c6, c7, "
                        "c8, c9, "
                        "c10::bigint, c11, c12 FROM unnest(?::text[], ?::text[], ?::text[], ?::text[], "
                        "?::text[], "
                        "?::text[], ?::text[], ?::text[], ?::text[], ?::text[], ?::text[], ?::text[]) WITH "
                        "ORDINALITY AS s (c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11, c12, n) ORDER BY n")
                        .arg(QLatin1String(kAuditContentColumns))))
                return fail(what, prepared->lastError());
            insertAuditMany = std::move(prepared);
        }
        QString columns[12];
        for (const auto &line : auditRows)
            for (int i = 0; i < 12; ++i)
                appendArrayValue(columns[i], line[size_t(i)]);
        auditRows.clear();
        for (int i = 0; i < 12; ++i)
            insertAuditMany->bindValue(i, QStringLiteral("{%1}").arg(columns[i]));
        if (!insertAuditMany->exec()) {
            fail(what, insertAuditMany->lastError());
            rollback();
            return false;
        }
        insertAuditMany->finish();
        return true;
    }

    // A value as an element of an array's text form; a null as NULL.
    static void appendArrayValue(QString &array, const QVariant &v)
    {
        if (!v.isNull()) {
            appendArrayElement(array, v.toString());
            return;
        }
        if (!array.isEmpty())
            array += QLatin1Char(',');
        array += QStringLiteral("NULL");
    }

    // The day a transaction of many saves began, which its sheets are held against: the local
    // date looked up for every sheet would cost a look at the time zone's file each (a tenth of
    // such a run). Null otherwise.
    QDate today;

    QString sheetFault(const Sheet &s) const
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

    QDate lastTestedOn;
    QString lastTestedOnText;

    // Within a transaction, with its audit line.
    std::optional<qint64> add(const Sheet &s)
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
                error = Message::tr("saving to the journal at %1 failed: no record number came back")
                            .arg(where());
            return std::nullopt;
        }
        if (!auditSave(id, s, key, lastTestedOnText, at))
            return std::nullopt;
        return id;
    }

    // The audit trail's chain, and every record against the line that last wrote it (check()):
    // the faults appended; false with error() set when the journal cannot be read.
    bool checkChain(QStringList &faults)
    {
        const char *what = QT_TRANSLATE_NOOP("tala", "checking");
        QSqlQuery q(db);
        q.setForwardOnly(true);
        const bool sqlite = dialect == Dialect::SQLite;
        if (!q.exec(sqlite
                        ? QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND name "
                                         "IN ('journal_audit_no_update', 'journal_audit_no_delete')")
                        : QStringLiteral("SELECT count(*) FROM pg_trigger WHERE tgrelid = "
                                         "'journal_audit'::regclass AND tgname = 'journal_audit_append_only' "
                                         "AND tgenabled <> 'D'"))
            || !q.next())
            return fail(what, q.lastError());
        if (q.value(0).toInt() != (sqlite ? 2 : 1))
            faults << Message::tr(
                "the audit trail's triggers that refuse changes to it are gone or disabled");
        // What the audit says of each record: the digest its last writing line left it with, and
        // that line; a deleted record's digest is empty.
        struct Written {
            qint64 line = 0;
            QString digest;
        };
        std::unordered_map<qint64, Written> written;
        if (!q.exec(QStringLiteral("SELECT id, %1, digest FROM journal_audit ORDER BY id")
                        .arg(QLatin1String(kAuditContentColumns))))
            return fail(what, q.lastError());
        QString previous;
        std::array<QVariant, 11> content;
        while (q.next()) {
            const qint64 line = q.value(0).toLongLong();
            for (int c = 0; c < 11; ++c)
                content[size_t(c)] = q.value(c + 1);
            const QString digest = q.value(12).toString();
            if (digest != lineDigest(previous, content))
                faults << Message::tr("audit line %1 does not hold: it was changed, or a line before it "
                                      "was taken out or put in")
                              .arg(line);
            previous = digest;
            const QString kind = content[3].toString();
            const qint64 record = content[4].toLongLong();
            if (!content[10].isNull())
                written[record] = {line, content[10].toString()};
            else if (kind == QLatin1String("delete") && record > 0)
                written[record] = {line, {}};
            else if (kind == QLatin1String("erase")) {
                // "2 records: 7, 9"
                const QString ids = content[8].toString().section(QLatin1Char(':'), 1);
                for (const QString &id : ids.split(QLatin1Char(','), Qt::SkipEmptyParts))
                    written[id.trimmed().toLongLong()] = {line, {}};
            }
        }
        if (q.lastError().isValid())
            return fail(what, q.lastError());
        if (!q.exec(QStringLiteral("SELECT %1 FROM journal_record ORDER BY id")
                        .arg(QLatin1String(kRecordContentColumns))))
            return fail(what, q.lastError());
        std::vector<QVariant> record(size_t(q.record().count()));
        while (q.next()) {
            for (size_t c = 0; c < record.size(); ++c)
                record[c] = q.value(int(c));
            const qint64 id = record[0].toLongLong();
            const auto at = written.find(id);
            if (at == written.end())
                faults << Message::tr("record %1: its save is not in the audit trail").arg(id);
            else if (at->second.digest.isEmpty())
                faults << Message::tr("record %1: deleted by audit line %2, yet in the journal")
                              .arg(id)
                              .arg(at->second.line);
            else if (at->second.digest != contentDigest(record))
                faults << Message::tr("record %1: it is not as audit line %2 left it: changed outside "
                                      "the program")
                              .arg(id)
                              .arg(at->second.line);
            if (at != written.end())
                written.erase(at);
        }
        if (q.lastError().isValid())
            return fail(what, q.lastError());
        std::vector<std::pair<qint64, qint64>> missing;
        for (const auto &[id, w] : written)
            if (!w.digest.isEmpty())
                missing.emplace_back(id, w.line);
        std::sort(missing.begin(), missing.end());
        for (const auto &[id, line] : missing)
            faults << Message::tr("record %1: written by audit line %2, missing from the journal: deleted "
                                  "outside the program")
                          .arg(id)
                          .arg(line);
        return true;
    }

    // The spellings of `prefix` in upper and lower case, Cyrillic too, that begin some code, at most
    // `most` of them: the index orders codes by code point, so each spelling is a range of its own.
    // They are grown a character at a time, keeping only those that begin some code, which are few
    // whatever the journal holds; each try is one seek in the index.
    std::optional<QStringList> spellings(const QString &prefix, qsizetype most = -1)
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
                prefix.at(i).isHighSurrogate() && i + 1 < prefix.size() && prefix.at(i + 1).isLowSurrogate()
                ? 2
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

    // The filter's conditions appended to a WHERE clause (the free appendFilter), its code prefix
    // read as the spellings that begin some code; false with error set when they cannot be read.
    bool appendFilter(const Filter &filter, QString &sql, QVariantList &values,
                      std::optional<Order> ordered = std::nullopt)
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

    // Each row of the statement handed to `take` as the database gives it (forward only: SQLite
    // steps through its rows, PostgreSQL's driver fetches them one at a time), none kept; `take`
    // returns false to stop.
    bool each(const QString &sql, const QVariantList &values,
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

    // The summaries a SELECT of kSummaryColumns gives, appended to `records`.
    bool read(const QString &sql, const QVariantList &values, std::vector<RecordSummary> &records)
    {
        return each(sql, values, [&](const QSqlQuery &q) {
            records.push_back(summaryOf(q));
            return true;
        });
    }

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
    bool find(qint64 id, QString &code, QString &method, const char *what)
    {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT code, method FROM journal_record WHERE id = ?"));
        q.addBindValue(id);
        if (!exec(q, what))
            return false;
        if (!q.next()) {
            error = Message::tr("there is no record %1 in the journal at %2").arg(id).arg(where());
            return false;
        }
        code = q.value(0).toString();
        method = q.value(1).toString();
        return true;
    }
};

Journal::Journal(std::unique_ptr<Private> p)
    : d(std::move(p))
{
}

Journal::~Journal() = default;

std::unique_ptr<Journal> Journal::open(const Location &location, Open mode, QString &error,
                                       const Actor &actor)
{
    auto p = std::make_unique<Private>();
    p->location = location;
    p->actor = actor;
    p->connection = QStringLiteral("tala-journal-%1").arg(g_connections++);
    const QString where = location.display();
    if (location.kind == Location::SQLite) {
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
            error = Message::tr("the SQLite driver of Qt SQL is not installed (Debian: libqt6sql6-sqlite)");
            return nullptr;
        }
        if (QFileInfo(location.path).isDir()) {
            error = Message::tr("the journal %1 is a folder").arg(where);
            return nullptr;
        }
        if (!QFileInfo::exists(location.path)) {
            if (mode == Open::Existing) {
                error = nothingSavedYet(location);
                return nullptr;
            }
            if (const QString why = makeSqliteFile(location.path); !why.isEmpty()) {
                error = Message::tr("cannot make the journal at %1: %2").arg(where, why);
                return nullptr;
            }
        }
        p->db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), p->connection);
        p->db.setDatabaseName(location.path);
        // Another process saving at the same moment is waited for, not an error.
        p->db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    } else {
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
            error = Message::tr("the PostgreSQL driver of Qt SQL is not installed (Debian: libqt6sql6-psql)");
            return nullptr;
        }
        p->dialect = Dialect::PostgreSQL;
        p->db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), p->connection);
        p->db.setHostName(location.host);
        p->db.setPort(location.port);
        p->db.setUserName(location.user);
        p->db.setDatabaseName(location.database);
        p->db.setConnectOptions(location.options);
    }
    // SQLite's words for a file it may not write are "unable to open database file": the reason
    // is the file system's.
    const auto sqliteWhy = [&](QString words) {
        if (p->dialect != Dialect::SQLite)
            return words;
        words = withSystemReason(sqliteHandle(p->db), words);
        const QString folder = QFileInfo(location.path).absolutePath();
        for (const QString &path : {location.path, folder})
            if (::access(QFile::encodeName(path).constData(), W_OK) != 0)
                return Message::tr("%1 (%2 cannot be written: %3)")
                    .arg(words, path == folder ? Message::tr("its folder") : Message::tr("the file"),
                         QString::fromLocal8Bit(std::strerror(errno)));
        return words;
    };
    if (!p->db.open()) {
        error = Message::tr("cannot open the journal at %1: %2")
                    .arg(where, sqliteWhy(databaseWords(p->db.lastError())));
        return nullptr;
    }
    if (p->dialect == Dialect::PostgreSQL)
        quietNotices(p->db);
    // Read before anything is set or written: another program's database is refused untouched,
    // and an empty one becomes a journal only for a save.
    {
        QString why;
        const int version = schemaVersion(p->db, why);
        if (version < 0) {
            error = Message::tr("cannot open the journal at %1: %2").arg(where, sqliteWhy(oneLine(why)));
            return nullptr;
        }
        if (version == 0 && mode == Open::Existing) {
            error = nothingSavedYet(location);
            return nullptr;
        }
    }
    QSqlQuery q(p->db);
    if (p->dialect == Dialect::SQLite) {
        // A new journal with pages larger than SQLite's 4 KiB: fewer of them to write and to look
        // through for each record and index entry (a sixth less time for a million saves at once).
        // Only a file with nothing in it yet takes the setting.
        if (QFileInfo(location.path).size() == 0 && !q.exec(QStringLiteral("PRAGMA page_size = 16384"))) {
            error = Message::tr("cannot open the journal at %1: %2")
                        .arg(where, sqliteWhy(databaseWords(q.lastError())));
            return nullptr;
        }
        // One sync of the write-ahead log per save, and a save is on disk when it is reported.
        // Switching a new file to the log takes it for a moment from every other process, and
        // SQLite says "locked" at once rather than wait: tried again for as long as a save waits.
        QElapsedTimer waited;
        waited.start();
        bool switched = false;
        while (!(switched = q.exec(QStringLiteral("PRAGMA journal_mode = WAL")) && q.next())
               && q.lastError().nativeErrorCode() == QLatin1String("5") && waited.elapsed() < 10000) {
            q.finish();
            QThread::msleep(5);
        }
        if (!switched || q.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0) {
            error = Message::tr("cannot open the journal at %1: %2")
                        .arg(where,
                             sqliteWhy(q.lastError().isValid()
                                           ? databaseWords(q.lastError())
                                           : Message::tr("it cannot keep a write-ahead log")));
            return nullptr;
        }
        q.finish();
        // A deleted row's bytes are overwritten, whatever SQLite was built with: erased means gone.
        if (!q.exec(QStringLiteral("PRAGMA synchronous = FULL"))
            || !q.exec(QStringLiteral("PRAGMA secure_delete = ON"))
            || !q.exec(QStringLiteral("PRAGMA foreign_keys = ON"))) {
            error = Message::tr("cannot open the journal at %1: %2").arg(where, databaseWords(q.lastError()));
            return nullptr;
        }
    } else if (!q.exec(QStringLiteral("SET client_min_messages TO error"))) {
        error = Message::tr("cannot open the journal at %1: %2").arg(where, databaseWords(q.lastError()));
        return nullptr;
    }
    q.finish();
    QString why;
    if (!migrate(p->db, kSchemaVersion, why)) {
        error = Message::tr("cannot open the journal at %1: %2").arg(where, sqliteWhy(oneLine(why)));
        return nullptr;
    }
    if (!p->prepare(
            p->insertRecord,
            QStringLiteral("INSERT INTO journal_record (method, rating, code, tested_on, note, answers, "
                           "value_texts, decimal_separator, program_version, saved_at, saved_by, host) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                // SQLite hands out the number itself, at no cost; the server says it.
                + (p->dialect == Dialect::PostgreSQL ? QStringLiteral(" RETURNING id") : QString()))
        || !p->prepare(
            p->insertAudit,
            QStringLiteral(
                "INSERT INTO journal_audit (%1, digest) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                .arg(QLatin1String(kAuditContentColumns)))) {
        error = p->error;
        return nullptr;
    }
    return std::unique_ptr<Journal>(new Journal(std::move(p)));
}

const Location &Journal::location() const
{
    return d->location;
}

const QString &Journal::error() const
{
    return d->error;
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

bool Journal::forEach(const Filter &filter, const std::function<bool(const RecordSummary &)> &take)
{
    QString sql =
        QStringLiteral("SELECT ") + kSummaryColumns + QStringLiteral(" FROM journal_record WHERE 1 = 1");
    QVariantList values;
    if (!d->appendFilter(filter, sql, values))
        return {};
    sql += QStringLiteral(" ORDER BY tested_on, id");
    return d->each(sql, values, [&](const QSqlQuery &q) { return take(summaryOf(q)); });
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

std::optional<int> Journal::erase(const QString &code)
{
    const char *what = QT_TRANSLATE_NOOP("tala", "erasing from");
    if (!d->begin(what))
        return std::nullopt;
    QSqlQuery q(d->db);
    q.prepare(QStringLiteral("SELECT id FROM journal_record WHERE code = ? ORDER BY id"));
    q.addBindValue(code);
    if (!d->exec(q, what)) {
        d->rollback();
        return std::nullopt;
    }
    QStringList ids;
    while (q.next())
        ids << q.value(0).toString();
    q.finish();
    if (ids.isEmpty()) {
        d->rollback();
        return 0;
    }
    QSqlQuery del(d->db);
    del.prepare(QStringLiteral("DELETE FROM journal_record WHERE code = ?"));
    del.addBindValue(code);
    const QString after =
        (ids.size() == 1 ? QStringLiteral("1 record: ") : QStringLiteral("%1 records: ").arg(ids.size()))
        + ids.join(QStringLiteral(", "));
    if (!d->exec(del, what) || !d->audit(QStringLiteral("erase"), 0, code, nullText(), nullText(), after)) {
        d->rollback();
        return std::nullopt;
    }
    if (!d->commit(what) || !d->purge())
        return std::nullopt;
    return int(ids.size());
}

// What double entry reads of a record, within a transaction.
struct Journal::Private::Entries {
    qint64 id = 0;
    const Method *method = nullptr;
    QString code, rating, answers, values, savedBy;
    QChar decimalSeparator;
    bool verified = false;
    bool hasSecond = false;
    QString secondRating, secondAnswers, secondBy;
};

bool Journal::Private::readEntries(qint64 id, Entries &e, const char *what)
{
    QSqlQuery q(db);
    q.prepare(
        QStringLiteral("SELECT method, code, rating, answers, value_texts, saved_by, decimal_separator, "
                       "verified_at FROM journal_record WHERE id = ?"));
    q.addBindValue(id);
    if (!exec(q, what))
        return false;
    if (!q.next()) {
        error = Message::tr("there is no record %1 in the journal at %2").arg(id).arg(where());
        return false;
    }
    e.id = id;
    e.method = methodByKey(q.value(0).toString());
    e.code = q.value(1).toString();
    e.rating = q.value(2).toString();
    e.answers = q.value(3).toString();
    e.values = q.value(4).toString();
    e.savedBy = q.value(5).toString();
    e.decimalSeparator = separatorOf(q.value(6).toString());
    e.verified = !q.value(7).isNull();
    const QString key = q.value(0).toString();
    q.finish();
    if (!e.method) {
        error = Message::tr("record %1 is of a method this program does not know (%2)").arg(id).arg(key);
        return false;
    }
    QSqlQuery s(db);
    s.prepare(QStringLiteral(
        "SELECT rating, answers, entered_by FROM journal_entry WHERE record_id = ? AND entry = 2"));
    s.addBindValue(id);
    if (!exec(s, what))
        return false;
    if ((e.hasSecond = s.next())) {
        e.secondRating = s.value(0).toString();
        e.secondAnswers = s.value(1).toString();
        e.secondBy = s.value(2).toString();
    }
    return true;
}

std::optional<EntryComparison> Journal::Private::compared(const Entries &e, const QString &rating,
                                                          const QString &answers, AnswerSheet &first)
{
    const EntryWindowDecl &decl = entryDeclaration(*e.method);
    std::optional<AnswerSheet> firstSheet = answersFromText(decl, e.answers);
    const std::optional<AnswerSheet> second = answersFromText(decl, answers);
    if (!firstSheet || !second) {
        error = Message::tr("record %1: %2 entry is not the answers of the method's window")
                    .arg(e.id)
                    .arg(firstSheet ? Message::tr("the second") : Message::tr("the first"));
        return std::nullopt;
    }
    if (decl.ratingSwitch ? !decl.ratingSwitch->cycle.contains(rating) : !rating.isEmpty()) {
        error = Message::tr("record %1: '%2' is not a rating of the method").arg(e.id).arg(rating);
        return std::nullopt;
    }
    first = std::move(*firstSheet);
    return compareEntries(decl, {&first, e.rating}, {&*second, rating});
}

// Why the operator may not settle the differences of the record's second entry, which they typed.
static QString settlerRefusal(qint64 id, const QString &secondBy)
{
    return Message::tr("the differences of record %1 must be settled by an operator other than the "
                       "second entry's (%2)")
        .arg(id)
        .arg(secondBy);
}

// A record's entry in the audit: its rating, if any, before its answers.
static QString entryAuditText(const QString &rating, const QString &answers)
{
    return rating.isEmpty() ? answers : rating + QLatin1Char(' ') + answers;
}

std::optional<EntryComparison> Journal::Private::storeSecond(const Entries &e, const QString &rating,
                                                             const QString &answers, EntryRules rules,
                                                             AnswerSheet &first, const char *what)
{
    if (e.verified) {
        error = Message::tr("record %1 is verified already").arg(e.id);
        return std::nullopt;
    }
    if (e.hasSecond) {
        error = Message::tr("record %1 has its second entry already (by %2)").arg(e.id).arg(e.secondBy);
        return std::nullopt;
    }
    if (rules.otherOperators && actor.login == e.savedBy) {
        error = Message::tr("the second entry of record %1 must be typed by an operator other than "
                            "the first entry's (%2)")
                    .arg(e.id)
                    .arg(e.savedBy);
        return std::nullopt;
    }
    std::optional<EntryComparison> c = compared(e, rating, answers, first);
    if (!c)
        return std::nullopt;
    QSqlQuery q(db);
    q.prepare(
        QStringLiteral("INSERT INTO journal_entry (record_id, entry, rating, answers, entered_by, host, "
                       "entered_at, compared, differing) VALUES (?, 2, ?, ?, ?, ?, ?, ?, ?)"));
    for (const QVariant &v : {QVariant(e.id), QVariant(text(rating)), QVariant(text(answers)),
                              QVariant(actor.login), QVariant(actor.host), QVariant(nowUtc()),
                              QVariant(c->compared), QVariant(int(c->differences.size()))})
        q.addBindValue(v);
    if (!exec(q, what)
        || !audit(QStringLiteral("entry"), e.id, e.code, QStringLiteral("entry 1"), nullText(),
                  entryAuditText(e.rating, e.answers))
        || !audit(QStringLiteral("entry"), e.id, e.code, QStringLiteral("entry 2"), nullText(),
                  entryAuditText(rating, answers))
        || (c->agrees() && !markVerified(e)))
        return std::nullopt;
    return c;
}

bool Journal::Private::markVerified(const Entries &e)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE journal_record SET verified_by = ?, verified_at = ? WHERE id = ?"));
    q.addBindValue(actor.login);
    q.addBindValue(nowUtc());
    q.addBindValue(e.id);
    const char *what = QT_TRANSLATE_NOOP("tala", "marking a record verified in");
    QString digest;
    return exec(q, what) && !(digest = storedDigest(e.id, what)).isEmpty()
        && audit(QStringLiteral("verify"), e.id, e.code, nullText(), nullText(), actor.login, 0, digest);
}

bool Journal::Private::settleDifferences(const Entries &e, const EntryComparison &c, AnswerSheet settled,
                                         const std::map<QString, QString> &paper, const char *what)
{
    const EntryWindowDecl &decl = entryDeclaration(*e.method);
    QString rating = e.rating;
    for (const auto &[box, value] : paper) {
        const auto &settled = box; // clang 14 cannot capture a structured binding
        if (std::none_of(c.differences.begin(), c.differences.end(),
                         [&settled](const EntryDifference &d) { return d.box == settled; })) {
            error =
                Message::tr("not settled: the entries of record %1 do not differ at %2").arg(e.id).arg(box);
            return false;
        }
    }
    for (const EntryDifference &d : c.differences) {
        const auto chosen = paper.find(d.box);
        if (chosen == paper.end()) {
            error = Message::tr("not settled: no text from the paper for %1 (%2) of record %3")
                        .arg(d.item, d.box, QString::number(e.id));
            return false;
        }
        if (!acceptsPaperText(decl, d, chosen->second)) {
            error =
                Message::tr("not settled: '%1' is no answer for %2 (%3)").arg(chosen->second, d.item, d.box);
            return false;
        }
        setEntryText(d, chosen->second, settled, rating);
    }
    if (const std::vector<FailedBox> failed = failedBoxes(decl, settled); !failed.empty()) {
        error = Message::tr("not settled: the sheet as settled fails its window's check at %1")
                    .arg(boxName(failed.front().box));
        return false;
    }
    for (const EntryDifference &d : c.differences) {
        // Before: the two entries' texts, as a JSON array ["first","second"].
        const QString both =
            QString::fromUtf8(QJsonDocument(QJsonArray{d.first, d.second}).toJson(QJsonDocument::Compact));
        if (!audit(QStringLiteral("settle"), e.id, e.code, d.box, both, paper.at(d.box)))
            return false;
    }
    const QString answers = answersText(decl, settled);
    const QString values = valuesText(e.method->score(settled, e.decimalSeparator));
    QSqlQuery u(db);
    u.prepare(
        QStringLiteral("UPDATE journal_record SET rating = ?, answers = ?, value_texts = ? WHERE id = ?"));
    u.addBindValue(text(rating));
    u.addBindValue(text(answers));
    u.addBindValue(text(values));
    u.addBindValue(e.id);
    if (!exec(u, what))
        return false;
    const std::tuple<const char *, const QString &, const QString &> changes[] = {
        {"rating", e.rating, rating}, {"answers", e.answers, answers}, {"value_texts", e.values, values}};
    for (const auto &[column, before, after] : changes)
        if (before != after
            && !audit(QStringLiteral("correct"), e.id, e.code, QLatin1String(column), before, after))
            return false;
    return markVerified(e);
}

std::optional<EntryComparison> Journal::enterAgain(qint64 id, const QString &rating, const QString &answers,
                                                   EntryRules rules)
{
    const char *what = QT_TRANSLATE_NOOP("tala", "saving to");
    if (!d->begin(what))
        return std::nullopt;
    Private::Entries e;
    AnswerSheet first;
    std::optional<EntryComparison> c;
    if (!d->readEntries(id, e, what) || !(c = d->storeSecond(e, rating, answers, rules, first, what))
        || !d->commit(what)) {
        d->rollback();
        return std::nullopt;
    }
    return c;
}

bool Journal::settle(qint64 id, const std::map<QString, QString> &paper, EntryRules rules)
{
    const char *what = QT_TRANSLATE_NOOP("tala", "settling in");
    if (!d->begin(what))
        return false;
    Private::Entries e;
    AnswerSheet first;
    std::optional<EntryComparison> c;
    bool ok = d->readEntries(id, e, what);
    if (ok && e.verified) {
        d->error = Message::tr("record %1 is verified already").arg(id);
        ok = false;
    } else if (ok && !e.hasSecond) {
        d->error = Message::tr("record %1 has no second entry to settle").arg(id);
        ok = false;
    } else if (ok && rules.otherOperators && d->actor.login == e.secondBy) {
        d->error = settlerRefusal(id, e.secondBy);
        ok = false;
    }
    ok = ok && (c = d->compared(e, e.secondRating, e.secondAnswers, first))
        && d->settleDifferences(e, *c, std::move(first), paper, what) && d->commit(what);
    if (!ok)
        d->rollback();
    return ok;
}

bool Journal::verify(qint64 id, const QString &rating, const QString &answers,
                     const std::map<QString, QString> &paper, EntryRules rules)
{
    const char *what = QT_TRANSLATE_NOOP("tala", "verifying in");
    if (!d->begin(what))
        return false;
    Private::Entries e;
    AnswerSheet first;
    std::optional<EntryComparison> c;
    bool ok = d->readEntries(id, e, what) && (c = d->storeSecond(e, rating, answers, rules, first, what));
    if (ok && !c->agrees() && rules.otherOperators) {
        d->error = settlerRefusal(id, d->actor.login);
        ok = false;
    }
    ok = ok && (c->agrees() || d->settleDifferences(e, *c, std::move(first), paper, what)) && d->commit(what);
    if (!ok)
        d->rollback();
    return ok;
}

std::optional<EntryComparison> Journal::unsettled(qint64 id)
{
    d->error.clear();
    const char *what = QT_TRANSLATE_NOOP("tala", "reading");
    if (!d->begin(what))
        return std::nullopt;
    Private::Entries e;
    AnswerSheet first;
    std::optional<EntryComparison> c;
    if (d->readEntries(id, e, what)) {
        if (e.verified || !e.hasSecond)
            c = EntryComparison{};
        else
            c = d->compared(e, e.secondRating, e.secondAnswers, first);
    }
    d->rollback();
    return c;
}

std::optional<std::vector<Agreement>> Journal::agreement()
{
    QSqlQuery q(d->db);
    q.setForwardOnly(true);
    if (!q.exec(
            QStringLiteral("SELECT r.saved_by, e.entered_by, e.compared, e.differing FROM journal_entry e "
                           "JOIN journal_record r ON r.id = e.record_id WHERE e.compared IS NOT NULL"))) {
        d->fail(QT_TRANSLATE_NOOP("tala", "reading"), q.lastError());
        return std::nullopt;
    }
    Agreement all;
    std::map<QString, Agreement> by;
    while (q.next()) {
        const qint64 compared = q.value(2).toLongLong(), differing = q.value(3).toLongLong();
        all.compared += compared;
        all.differing += differing;
        QStringList operators{q.value(0).toString()};
        if (q.value(1).toString() != operators.front())
            operators << q.value(1).toString();
        for (const QString &name : operators) {
            Agreement &a = by[name];
            a.operatorName = name;
            a.compared += compared;
            a.differing += differing;
        }
    }
    std::vector<Agreement> rates{all};
    for (auto &[name, a] : by)
        rates.push_back(a);
    return rates;
}

bool Journal::noteExport(const QString &method, int records, const QString &where)
{
    const char *what = QT_TRANSLATE_NOOP("tala", "writing to");
    if (!d->begin(what))
        return false;
    if (!d->audit(QStringLiteral("export"), 0, nullText(), QStringLiteral("method"), nullText(),
                  QStringLiteral("%1: %2 records to %3").arg(method, QString::number(records), where))) {
        d->rollback();
        return false;
    }
    return d->commit(what);
}

std::optional<std::vector<AuditEntry>> Journal::audit()
{
    QSqlQuery q(d->db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral(
            "SELECT id, happened_at, actor, host, what, record_id, code, field, old_value, new_value, "
            "last_record_id FROM journal_audit ORDER BY id"))) {
        d->fail(QT_TRANSLATE_NOOP("tala", "reading"), q.lastError());
        return std::nullopt;
    }
    std::vector<AuditEntry> lines;
    while (q.next())
        lines.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                         q.value(3).toString(), q.value(4).toString(), q.value(5).toLongLong(),
                         q.value(10).toLongLong(), q.value(6).toString(), q.value(7).toString(),
                         q.value(8).toString(), q.value(9).toString()});
    return lines;
}

bool Journal::backup(const QString &file)
{
    if (d->dialect == Dialect::PostgreSQL) {
        const Location &l = d->location;
        QString command = QStringLiteral("pg_dump");
        if (!l.host.isEmpty())
            command += QStringLiteral(" -h ") + l.host;
        if (l.port > 0)
            command += QStringLiteral(" -p %1").arg(l.port);
        if (!l.user.isEmpty())
            command += QStringLiteral(" -U ") + l.user;
        if (!l.database.isEmpty())
            command += QStringLiteral(" -d ") + l.database;
        d->error = Message::tr("the journal at %1 is kept by a PostgreSQL server: back it up with pg_dump "
                               "(%2 -Fc -f FILE)")
                       .arg(d->where(), command);
        return false;
    }
    // A new file, or a device or FIFO: an existing file is never replaced by a backup. The copy
    // goes to an empty file of its owner's only (core/outputfile.h), which takes the path once
    // the copy is whole and noted in the audit trail; a failure leaves nothing.
    const QString path = QFileInfo(file).absoluteFilePath();
    if (QFileInfo info(path); info.exists() && (info.isFile() || info.isDir())) {
        d->error = Message::tr("cannot make %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(EEXIST)));
        return false;
    }
    OutputFile copy(path);
    const QString into = copy.open() ? copy.writtenPath() : QString();
    if (into.isEmpty()) {
        d->error = Message::tr("cannot make %1: %2").arg(path, copy.errorString());
        return false;
    }
    QSqlQuery q(d->db);
    q.prepare(QStringLiteral("VACUUM INTO ?"));
    q.addBindValue(into);
    if (!q.exec()) {
        d->fail(QT_TRANSLATE_NOOP("tala", "backing up"), q.lastError());
        // A damaged journal fails its copy with any of SQLite's words, "database or disk is full"
        // among them: the damage is the cause to tell.
        QSqlQuery c(d->db);
        if (c.exec(QStringLiteral("PRAGMA quick_check(1)")) && c.next()
            && c.value(0).toString() != QLatin1String("ok"))
            d->error = d->failed(QT_TRANSLATE_NOOP("tala", "backing up"),
                                 Message::tr("the journal is damaged (%1); tala journal check tells more")
                                     .arg(oneLine(c.value(0).toString())));
        return false;
    }
    q.finish();
    const char *what = QT_TRANSLATE_NOOP("tala", "writing to");
    if (!d->begin(what))
        return false;
    if (!d->audit(QStringLiteral("backup"), 0, nullText(), nullText(), nullText(), path)) {
        d->rollback();
        return false;
    }
    if (!copy.commit()) {
        d->rollback();
        d->error = Message::tr("cannot make %1: %2").arg(path, copy.errorString());
        return false;
    }
    if (!d->commit(what)) {
        if (QFileInfo(path).isFile())
            QFile::remove(path);
        return false;
    }
    return true;
}

bool Journal::setUpOperators(const QString &role)
{
    if (d->dialect != Dialect::PostgreSQL) {
        d->error = Message::tr("the journal at %1 is a SQLite file: its operators are whoever may write "
                               "the file")
                       .arg(d->where());
        return false;
    }
    const char *what = QT_TRANSLATE_NOOP("tala", "setting up");
    if (!d->begin(what))
        return false;
    QSqlQuery q(d->db);
    q.prepare(QStringLiteral("SELECT pg_has_role(current_user, tableowner, 'MEMBER') FROM pg_tables "
                             "WHERE tablename = 'journal_audit' AND schemaname = current_schema()"));
    if (!d->exec(q, what)) {
        d->rollback();
        return false;
    }
    if (!q.next() || !q.value(0).toBool()) {
        d->error = Message::tr("the journal's tables at %1 are not this role's: connect as their owner")
                       .arg(d->where());
        d->rollback();
        return false;
    }
    q.finish();
    // The role's name quoted as an identifier, whatever it holds.
    const QString quoted =
        QLatin1Char('"') + QString(role).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    for (const QString &statement : operatorGrants(quoted))
        if (!d->execText(statement, what)) {
            d->rollback();
            return false;
        }
    if (!d->audit(QStringLiteral("setup"), 0, nullText(), nullText(), nullText(),
                  QStringLiteral("operators: ") + role)) {
        d->rollback();
        return false;
    }
    return d->commit(what);
}

std::optional<QStringList> Journal::check()
{
    QStringList faults;
    const char *what = QT_TRANSLATE_NOOP("tala", "checking");
    QSqlQuery q(d->db);
    q.setForwardOnly(true);
    if (d->dialect == Dialect::SQLite) {
        if (!q.exec(QStringLiteral("PRAGMA integrity_check"))) {
            d->fail(what, q.lastError());
            return std::nullopt;
        }
        while (q.next())
            if (const QString line = q.value(0).toString(); line != QLatin1String("ok"))
                faults << Message::tr("integrity check: %1").arg(line);
        if (!q.exec(QStringLiteral("PRAGMA foreign_key_check"))) {
            d->fail(what, q.lastError());
            return std::nullopt;
        }
        while (q.next())
            faults << Message::tr("a row of %1 refers to a missing row of %2")
                          .arg(q.value(0).toString(), q.value(2).toString());
    }
    if (!d->checkChain(faults))
        return std::nullopt;
    if (!q.exec(
            QStringLiteral("SELECT id, method, decimal_separator, value_texts, answers FROM journal_record "
                           "ORDER BY id"))) {
        d->fail(what, q.lastError());
        return std::nullopt;
    }
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        const QString key = q.value(1).toString();
        const Method *method = methodByKey(key);
        if (!method || !method->score) {
            faults << Message::tr("record %1: '%2' is no method this program scores").arg(id).arg(key);
            continue;
        }
        const QString separator = q.value(2).toString();
        const std::optional<LabelTexts> stored = valuesFromText(q.value(3).toString());
        if (!stored) {
            faults << Message::tr("record %1: its values cannot be read").arg(id);
            continue;
        }
        const std::optional<AnswerSheet> answers =
            answersFromText(entryDeclaration(*method), q.value(4).toString());
        if (!answers) {
            faults << Message::tr("record %1: its answers are not those of the method %2").arg(id).arg(key);
            continue;
        }
        const LabelTexts scored =
            method->score(*answers, separator.isEmpty() ? QLatin1Char('.') : separator.at(0));
        if (sameValues(scored, *stored))
            continue;
        LabelTexts a = scored, b = *stored;
        QStringList differences;
        for (const LabelText &s : a) {
            const auto at =
                std::find_if(b.begin(), b.end(), [&](const LabelText &t) { return t.label == s.label; });
            if (at == b.end())
                differences << Message::tr("%1 is missing, scored again '%2'").arg(s.label, s.text);
            else if (at->text != s.text)
                differences << Message::tr("%1 is '%2', scored again '%3'").arg(s.label, at->text, s.text);
        }
        for (const LabelText &t : b)
            if (std::none_of(a.begin(), a.end(), [&](const LabelText &s) { return s.label == t.label; }))
                differences << Message::tr("%1 is not a value of the method").arg(t.label);
        faults
            << Message::tr("record %1: %2").arg(QString::number(id), differences.join(QStringLiteral("; ")));
    }
    if (q.lastError().isValid()) {
        d->fail(what, q.lastError());
        return std::nullopt;
    }
    return faults;
}

} // namespace tala::journal
