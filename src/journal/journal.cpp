// The journal's connection: opening a database and its schema, the faults a value is checked
// for, and what every part of the journal shares (journalprivate.h).
#include "journal/journalprivate.h"

namespace tala::journal {

namespace {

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

// PostgreSQL: whether the connection is gone (libpq's PQstatus is CONNECTION_BAD), which the
// driver's error, with no code of the server's, does not say.
bool connectionLost(const QSqlDatabase &db)
{
    using Status = int (*)(const void *);
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (qstrcmp(handle.typeName(), "PGconn*") != 0)
        return false;
    static const Status status = [] {
        void *library = ::dlopen("libpq.so.5", RTLD_LAZY | RTLD_NOLOAD);
        return library ? reinterpret_cast<Status>(::dlsym(library, "PQstatus")) : nullptr;
    }();
    const void *connection = *static_cast<void *const *>(handle.constData());
    return !connection || (status && status(connection) == 1);
}

// Qt SQL keeps connections by name for the whole process, and adding one under a name in use
// replaces the earlier. The counter gives each open journal a name of its own, also when several
// threads open one at once.
std::atomic<int> g_connections{0};

} // namespace

// The time as the journal writes it, made again only when the millisecond changes: a run of
// saves (tala score --save) writes it twice a sheet, and formatting a date is dearer than saving.
QString nowUtc()
{
    // Each thread has its own pair, so no lock is needed; -1 makes the first call format the time.
    thread_local qint64 last = -1;
    thread_local QString text;
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    if (ms != last) {
        last = ms;
        text = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
    }
    return text;
}

// Messages go into one line of error text: simplified() trims the ends and turns each inner run of
// whitespace into one blank, so "a\n  b" becomes "a b".
QString oneLine(QString text)
{
    text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\t'), QLatin1Char(' '));
    return text.simplified();
}

namespace {

// The database's own words for its failure, on one line. PostgreSQL's driver puts the error's
// code in brackets after them: empty brackets where the server gave none, as when it went away.
QString ownWords(const QSqlError &e)
{
    QString text = oneLine(e.databaseText().isEmpty() ? e.text() : e.databaseText());
    if (text.endsWith(QLatin1String("()")))
        text = text.chopped(2).trimmed();
    return text;
}

// The messages are the program's English where no translation is installed, and only then may
// the database's or the system's own words, English as a rule, stand in one.
bool messagesInEnglish()
{
    static const char probe[] = "the cause is not known";
    return Message::tr(probe) == QLatin1String(probe);
}

// A cause the journal cannot tell: the database's words where the message is English, otherwise
// said so in the message's own language.
QString unknownCause(const QString &words)
{
    return messagesInEnglish() && !words.isEmpty() ? words : Message::tr("the cause is not known");
}

// An error of the C library, in the journal's words.
QString systemCause(int e)
{
    switch (e) {
    case ENOSPC:
    case EDQUOT:
        return Message::tr("the disk is full");
    case EROFS:
        return Message::tr("the disk it is on is read-only");
    case EACCES:
    case EPERM:
        return Message::tr("this user has no right to it");
    case EIO:
        return Message::tr("the disk fails to read or write it");
    case ENOMEM:
        return Message::tr("there is not enough memory");
    default:
        return Message::tr("the system refuses it (error %1)").arg(e);
    }
}

// PostgreSQL's code of the failure (SQLSTATE), in the journal's words; empty where the journal
// has none of its own for it.
QString postgresqlCause(const QString &code)
{
    if (code == QLatin1String("25006"))
        return Message::tr("the server keeps the database read-only");
    if (code == QLatin1String("53100"))
        return Message::tr("the server's disk is full");
    if (code.startsWith(QLatin1String("53")))
        return Message::tr("the server has not enough memory or connections left");
    if (code == QLatin1String("42501"))
        return Message::tr("this role has no right to it");
    if (code.startsWith(QLatin1String("28")))
        return Message::tr("the server refuses this role or its password");
    if (code == QLatin1String("3D000"))
        return Message::tr("the server has no such database");
    if (code.startsWith(QLatin1String("08")) || code.startsWith(QLatin1String("57P")))
        return Message::tr("the connection to the server was lost");
    if (code == QLatin1String("57014"))
        return Message::tr("the server cancelled the statement");
    if (code == QLatin1String("40001") || code == QLatin1String("40P01"))
        return Message::tr("another connection's change was in the way; try again");
    if (code == QLatin1String("55P03"))
        return Message::tr("another connection holds it locked");
    return {};
}

// SQLite's result code, in the journal's words; empty where the code alone tells no cause.
QString sqliteCodeCause(int code)
{
    switch (code & 0xff) {
    case SQLITE_FULL:
        return Message::tr("the disk is full");
    case SQLITE_NOTADB:
        return Message::tr("the file is no journal, nor any database");
    case SQLITE_CORRUPT:
        return Message::tr("the file is damaged");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Message::tr("another program holds it locked");
    case SQLITE_NOMEM:
        return Message::tr("there is not enough memory");
    case SQLITE_READONLY:
        return Message::tr("it may not be written");
    case SQLITE_IOERR:
        return Message::tr("the disk fails to read or write it");
    case SQLITE_CANTOPEN:
        return Message::tr("the file cannot be opened");
    default:
        return {};
    }
}

// Whether this process may read or write the file, as its effective user (as SQLite opens it);
// errno says why not.
bool mayAccess(const QString &path, int mode)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), mode, AT_EACCESS) == 0;
}

// What of the file system keeps SQLite from the journal's file: the file or its folder.
QString fileCause(const QString &path)
{
    if (QFileInfo::exists(path)) {
        if (!mayAccess(path, R_OK))
            return errno == EACCES ? Message::tr("this user may not read the file") : systemCause(errno);
        if (!mayAccess(path, W_OK))
            return errno == EACCES ? Message::tr("the file is read-only") : systemCause(errno);
    }
    if (!mayAccess(QFileInfo(path).absolutePath(), W_OK))
        // Its log and shared memory are files beside it, made as it is opened.
        return errno == EACCES ? Message::tr("its folder is read-only, and the journal keeps files beside it")
                               : systemCause(errno);
    return {};
}

// What stands in the way of the journal's folder: a file in its place or in the place of a folder
// above it, named, as the one path of the message (an empty `words` when nothing does).
// `makeIt`: the folder made where it is missing, each its user's only.
struct FolderFault {
    QString words;
    explicit operator bool() const { return !words.isEmpty(); }
};

FolderFault folderFault(const QString &path, bool makeIt)
{
    const QString folder = QFileInfo(path).absolutePath();
    QString above = folder;
    while (!QFileInfo::exists(above) && QFileInfo(above).absolutePath() != above)
        above = QFileInfo(above).absolutePath();
    if (!QFileInfo(above).isDir())
        return {Message::tr("%1 is a file, where a folder should be").arg(above)};
    if (above == folder || !makeIt)
        return {};
    if (QString why; !makeFolders(folder, why)) {
        const int e = mayAccess(above, W_OK | X_OK) ? EIO : errno;
        return {Message::tr("the folder %1 cannot be made (%2)").arg(folder, systemCause(e))};
    }
    return {};
}

// The file made before the driver opens it, so that it never exists readable by others (its
// folder is made by folderFault); why not, in the journal's words.
QString makeSqliteFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST)
        return errno == EACCES ? Message::tr("its folder is read-only") : systemCause(errno);
    if (fd >= 0)
        ::close(fd);
    return {};
}

} // namespace

QString databaseWords(const QSqlError &e)
{
    // SQLite's codes are numbers of at most four digits, PostgreSQL's always five characters.
    const QString code = e.nativeErrorCode();
    const bool server = code.size() == 5;
    const QString ours = server ? postgresqlCause(code) : sqliteCodeCause(code.toInt());
    if (ours.isEmpty())
        return unknownCause(ownWords(e));
    // The server's words name what it refused (a table, a setting): worth an administrator's
    // reading where the message is English; SQLite's add nothing to ours.
    return server && messagesInEnglish() ? QStringLiteral("%1 (%2)").arg(ours, ownWords(e)) : ours;
}

// SQLite's words for a failure of the file system name no cause ("unable to open database file",
// "disk I/O error"): the file system's own, found from the system's error and the file.
QString withSystemReason(sqlite3 *db, const QString &words)
{
    if (!db)
        return words;
    const int code = sqlite3_extended_errcode(db) & 0xff;
    // SQLite's own words, as the failure left them, are told only in an English message.
    const auto orWords = [&](const QString &ours) {
        return !ours.isEmpty()                               ? ours
            : words == QString::fromUtf8(sqlite3_errmsg(db)) ? unknownCause(words)
                                                             : words;
    };
    if (code != SQLITE_IOERR && code != SQLITE_FULL && code != SQLITE_CANTOPEN && code != SQLITE_READONLY
        && code != SQLITE_PERM)
        return orWords(sqliteCodeCause(code));
    const int e = sqlite3_system_errno(db);
    if (e == ENOSPC || e == EDQUOT || code == SQLITE_FULL)
        return systemCause(ENOSPC);
    const char *name = sqlite3_db_filename(db, "main");
    if (QString why = name && *name ? fileCause(QString::fromUtf8(name)) : QString(); !why.isEmpty())
        return why;
    if (e != 0)
        return systemCause(e);
    return orWords(sqliteCodeCause(code));
}

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    return qstrcmp(handle.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3 *const *>(handle.constData())
                                                       : nullptr;
}

// An empty text is stored as one, never as NULL (which a null QString would bind as).
QString text(const QString &s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

// A null that still carries the type of a text. Insert::run() binds it as SQL NULL, which the
// audit uses for "does not apply", whereas text() gives a stored empty string.
QVariant nullText()
{
    return QVariant(QMetaType(QMetaType::QString));
}

// The same for record numbers, used where an audit line concerns no single record.
QVariant nullNumber()
{
    return QVariant(QMetaType(QMetaType::LongLong));
}

// A record's decimal separator as stored.
QChar separatorOf(const QString &stored)
{
    // An empty column reads as a point, so a record without a separator can still be scored and
    // shown.
    return stored.isEmpty() ? QLatin1Char('.') : stored.at(0);
}

// This text is what the method column holds, so it is the link between a stored record and the
// program's methods; methodByKey() goes the other way.
QString methodKey(const Method &method)
{
    // The name `tala score` takes, which the method's file declares and keeps.
    return method.latinName;
}

// Accepts the key or the menu entry, in either case of letters, and takes the first method that
// matches. The result is nullptr for a method this program does not have, which callers must
// expect for stored records too.
const Method *methodByKey(const QString &key)
{
    for (const Method &m : methods())
        if (methodKey(m).compare(key, Qt::CaseInsensitive) == 0
            || m.menuEntry.compare(key, Qt::CaseInsensitive) == 0)
            return &m;
    return nullptr;
}

// Gives the reason why a text may not be stored, or an empty string when it may. The field's name
// is translated only when there is something to report.
QString textFault(const char *field, const QString &text, bool required)
{
    if (required && text.isEmpty())
        return Message::tr("%1 is empty").arg(Message::tr(field));
    qsizetype characters = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        // A surrogate pair is one character: both units are consumed here and counted once. A
        // surrogate without its partner cannot be written as UTF-8 and is refused.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        } else if (text.at(i).isSurrogate())
            return Message::tr("%1 is not valid Unicode text").arg(Message::tr(field));
        // Tabs and line breaks are control characters too, so a code or note is one line. The
        // number is shown with at least four hexadecimal digits: a line break reads U+000A.
        if (QChar::category(c) == QChar::Other_Control)
            return Message::tr("%1 holds a control character (U+%2)")
                .arg(Message::tr(field))
                .arg(QStringLiteral("%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper());
        ++characters;
    }
    // Measured in characters rather than UTF-16 units, so a character outside the basic plane does
    // not count double.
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
    // The character's number written only for a fault: every sheet of a save of many is checked.
    const auto point = [&] {
        return QStringLiteral("%1").arg(uint(l.point), 4, 16, QLatin1Char('0')).toUpper();
    };
    switch (l.kind) {
    case Lookalike::Invisible:
        return Message::tr("%1 holds an invisible character (U+%2)").arg(Message::tr(field), point());
    case Lookalike::OtherSpace:
        return Message::tr("%1 holds a space other than the plain one (U+%2)")
            .arg(Message::tr(field), point());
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

// The effective user's account name, or the user number where the system knows no account for it.
// The name matters beyond display: storeSecond() and settle() compare it to tell operators apart.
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

// Read anew at each call, so a changed setting holds from the next one. Where it is absent, one
// operator may type both entries.
EntryRules entryRules()
{
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("tala"),
                             QStringLiteral("tala"));
    return {settings.value(QStringLiteral("journal/otherOperators"), false).toBool()};
}

// Fills in what scoring yields and today's date. The code, and the rating where the method has a
// switch, must be set before saving, or sheetFault() refuses the sheet. The sheet keeps a pointer
// to the method, which must outlive it.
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

Journal::Private::~Private()
{
    if (writer.joinable()) {
        writerIdle();
        {
            std::lock_guard lock(writerMutex);
            writerEnds = true;
        }
        writerWakes.notify_all();
        writer.join();
    }
    std::optional<WarningsDropped> quiet;
    if (db.isValid() && !db.isOpen())
        quiet.emplace();
    insertRecord.reset();
    insertAudit.reset();
    insertMany.reset();
    insertManySqlite.reset();
    insertAuditMany.reset();
    insertAuditManySqlite.reset();
    for (Batch &b : batches) {
        b.own.reset();
        b.ownLines.reset();
    }
    if (db.isValid()) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection);
    }
}

QString Journal::Private::failed(const char *what, const QString &why) const
{
    return Message::tr("%1 the journal at %2 failed: %3").arg(Message::tr(what), where(), why);
}

bool Journal::Private::fail(const char *what, const QSqlError &e)
{
    QString why = databaseWords(e);
    if (dialect == Dialect::SQLite)
        why = withSystemReason(sqliteHandle(db), why);
    else if (e.nativeErrorCode().isEmpty() && connectionLost(db))
        why = Message::tr("the connection to the server was lost");
    error = failed(what, why);
    return false;
}

bool Journal::Private::execText(const QString &statement, const char *what)
{
    QSqlQuery q(db);
    return q.exec(statement) || fail(what, q.lastError());
}

bool Journal::Private::prepare(std::unique_ptr<Insert> &q, const QString &statement)
{
    q = std::make_unique<Insert>();
    QString why;
    if (q->prepare(db, statement, why))
        return true;
    error = Message::tr("opening the journal at %1 failed: %2").arg(where(), why);
    return false;
}

qint64 Journal::Private::run(Insert &q, const QVariantList &values, const char *what)
{
    QString why;
    const qint64 id = q.run(values, why);
    if (id < 0)
        error = failed(what,
                       dialect == Dialect::PostgreSQL && connectionLost(db)
                           ? Message::tr("the connection to the server was lost")
                           : oneLine(why));
    return id;
}

bool Journal::Private::begin(const char *what)
{
    if (!execText(dialect == Dialect::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"),
                  what))
        return false;
    inTransaction = true;
    return true;
}

bool Journal::Private::commit(const char *what)
{
    // A transaction that a failure already dropped: error() still says what failed.
    if (!inTransaction)
        return false;
    if (!waitForWriter()) {
        rollback();
        return false;
    }
    const bool ok = execText(QStringLiteral("COMMIT"), what);
    if (!ok)
        rollback();
    inTransaction = false;
    chainHead.reset();
    lastRecord = -1;
    return ok;
}

void Journal::Private::rollback()
{
    if (writing) {
        writerIdle();
        writing = nullptr;
    }
    lastRecord = -1;
    // A connection lost has no transaction left to drop.
    if (inTransaction && db.isOpen())
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
    inTransaction = false;
    pending.clear();
    batchSource.clear();
    today = QDate();
    chainHead.reset();
}

bool Journal::Private::find(qint64 id, QString &code, QString &method, const char *what)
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

namespace {

// PostgreSQL: why no connection was made, as far as asking the server again tells: none answers
// at the address, or one answers and refuses (the role, its password, the database, or the
// server's rules of access, which it does not tell apart to a client that failed). Where the
// message is English, libpq's own words follow, which name the address and the server's reason.
QString connectionCause(const Location &l, const QSqlError &e)
{
    using Ping = int (*)(const char *);
    static const Ping ping = [] {
        void *library = ::dlopen("libpq.so.5", RTLD_LAZY | RTLD_NOLOAD);
        return library ? reinterpret_cast<Ping>(::dlsym(library, "PQping")) : nullptr;
    }();
    const auto quoted = [](QString v) {
        return QLatin1Char('\'')
            + v.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
                  .replace(QLatin1Char('\''), QStringLiteral("\\'"))
            + QLatin1Char('\'');
    };
    // A server that does not answer is not waited for again as long as the first try waited.
    QStringList info{QStringLiteral("connect_timeout=5")};
    if (!l.host.isEmpty())
        info << QStringLiteral("host=") + quoted(l.host);
    if (l.port > 0)
        info << QStringLiteral("port=%1").arg(l.port);
    if (!l.user.isEmpty())
        info << QStringLiteral("user=") + quoted(l.user);
    if (!l.database.isEmpty())
        info << QStringLiteral("dbname=") + quoted(l.database);
    if (!l.options.isEmpty())
        info << l.options.split(QLatin1Char(';'));
    // PQping's answers: 0 the server accepts connections, 1 it refuses them all (starting up,
    // shutting down), 2 no answer, 3 the parameters are no connection's.
    QString ours;
    switch (ping ? ping(info.join(QLatin1Char(' ')).toUtf8().constData()) : -1) {
    case 0:
        ours = Message::tr("the server refuses the role, its password or the database");
        break;
    case 1:
        ours = Message::tr("the server is starting or shutting down and accepts no connections");
        break;
    case 2:
        ours = Message::tr("no server answers there");
        break;
    default:
        return databaseWords(e);
    }
    return messagesInEnglish() ? QStringLiteral("%1 (%2)").arg(ours, ownWords(e)) : ours;
}

} // namespace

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
        if (const FolderFault f = folderFault(location.path, mode == Open::CreateIfMissing)) {
            error = mode == Open::Existing ? Message::tr("cannot open the journal: %1").arg(f.words)
                                           : Message::tr("cannot make the journal: %1").arg(f.words);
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
    const auto sqliteWhy = [&](const QString &words) {
        return p->dialect == Dialect::SQLite ? withSystemReason(sqliteHandle(p->db), words) : words;
    };
    if (!p->db.open()) {
        const QSqlError e = p->db.lastError();
        QString why;
        if (p->dialect == Dialect::PostgreSQL)
            why = connectionCause(location, e);
        else if (const int code = e.nativeErrorCode().toInt() & 0xff;
                 code == SQLITE_CANTOPEN || code == SQLITE_READONLY || code == SQLITE_PERM)
            why = fileCause(location.path);
        error = Message::tr("cannot open the journal at %1: %2")
                    .arg(where, why.isEmpty() ? databaseWords(e) : why);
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
                "INSERT INTO journal_audit (%1, digest) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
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

} // namespace tala::journal
