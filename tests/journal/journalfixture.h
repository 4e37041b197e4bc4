#pragma once

// The journal tests run the same cases on SQLite and on PostgreSQL. TALA_TEST_BACKEND=postgresql
// (set by CTest for the *_postgresql runs) chooses a real server, named by TALA_TEST_POSTGRESQL
// (postgresql://user@host:port/database; the password, if any, in PGPASSWORD or ~/.pgpass); each
// fresh journal is a database of its own there, dropped at the end. Otherwise each fresh journal
// is a SQLite file in a temporary folder.

#include "journal/journal.h"
#include "journal/location.h"
#include "journal/sheettext.h"
#include "methods/method.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <unistd.h>

namespace journaltest {

inline bool onPostgreSQL()
{
    return qEnvironmentVariable("TALA_TEST_BACKEND") == QLatin1String("postgresql");
}

// Skips the whole test on PostgreSQL without a server; call from initTestCase().
#define JOURNAL_TEST_REQUIRE_BACKEND()                                                          \
    do {                                                                                        \
        if (journaltest::onPostgreSQL() && qEnvironmentVariableIsEmpty("TALA_TEST_POSTGRESQL")) \
            QSKIP("TALA_TEST_POSTGRESQL is not set: no PostgreSQL server to test on");          \
    } while (false)

class Backend {
public:
    Backend() = default;
    Backend(const Backend &) = delete;
    ~Backend()
    {
        if (m_admin.isEmpty())
            return;
        {
            QSqlDatabase admin = QSqlDatabase::database(m_admin);
            for (const QString &name : m_databases)
                QSqlQuery(admin).exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
            admin.close();
        }
        QSqlDatabase::removeDatabase(m_admin);
    }

    // A journal location where nothing exists yet.
    tala::journal::Location fresh()
    {
        tala::journal::Location l;
        if (!onPostgreSQL()) {
            l.kind = tala::journal::Location::SQLite;
            l.path = m_dir.filePath(QStringLiteral("journal-%1.sqlite").arg(++m_count));
            return l;
        }
        const QString why = tala::journal::parseLocation(qEnvironmentVariable("TALA_TEST_POSTGRESQL"), l);
        if (!why.isEmpty())
            qFatal("TALA_TEST_POSTGRESQL: %s", qPrintable(why));
        QSqlDatabase admin = adminConnection(l);
        // The name is made of numbers only, never of outside text.
        const QString name = QStringLiteral("tala_test_%1_%2").arg(::getpid()).arg(++m_count);
        QSqlQuery q(admin);
        if (!q.exec(QStringLiteral("CREATE DATABASE %1").arg(name)))
            qFatal("creating a test database failed: %s", qPrintable(q.lastError().text()));
        m_databases << name;
        l.database = name;
        return l;
    }

    QString folder() const { return m_dir.path(); }

    // A connection of the test's own to the journal, to look at or spoil it behind its back.
    static QSqlDatabase raw(const tala::journal::Location &l, const QString &name)
    {
        QSqlDatabase db;
        if (l.kind == tala::journal::Location::SQLite) {
            db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(l.path);
        } else {
            db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            db.setHostName(l.host);
            db.setPort(l.port);
            db.setUserName(l.user);
            db.setDatabaseName(l.database);
            db.setConnectOptions(l.options);
        }
        if (!db.open())
            qFatal("opening the journal directly failed: %s", qPrintable(db.lastError().text()));
        if (l.kind == tala::journal::Location::SQLite)
            QSqlQuery(db).exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        return db;
    }

private:
    QSqlDatabase adminConnection(const tala::journal::Location &l)
    {
        if (!m_admin.isEmpty())
            return QSqlDatabase::database(m_admin);
        m_admin = QStringLiteral("journal-test-admin");
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_admin);
        db.setHostName(l.host);
        db.setPort(l.port);
        db.setUserName(l.user);
        db.setDatabaseName(l.database);
        db.setConnectOptions(l.options);
        if (!db.open())
            qFatal("cannot reach the PostgreSQL server of TALA_TEST_POSTGRESQL: %s",
                   qPrintable(db.lastError().text()));
        QSqlQuery(db).exec(QStringLiteral("SET client_min_messages TO warning"));
        return db;
    }

    QTemporaryDir m_dir;
    int m_count = 0;
    QString m_admin;
    QStringList m_databases;
};

// A sheet of the method filled from its declaration alone: the k-th box of the entry order holds
// the accepted character answerAt(k) (taken round the accepted ones), spare boxes their text, a
// time box "20"; the values are what the method's own step makes of it.
inline tala::journal::Sheet sheetOf(const tala::Method &method, const std::function<size_t(size_t)> &answerAt,
                                    QChar separator)
{
    const tala::EntryWindowDecl &e = tala::entryDeclaration(method);
    std::map<int, std::vector<QString>> grids;
    for (const tala::GridDecl &g : e.grids)
        grids[g.number].assign(g.boxes.size(), QString());
    for (const tala::BoxRef &b : e.spareBoxes)
        grids[b.grid].at(size_t(b.index)) = e.spareText;
    const QString accepted = e.keys.accepted.isEmpty() ? QStringLiteral("1") : e.keys.accepted;
    for (size_t k = 0; k < e.entryOrder.size(); ++k) {
        const tala::BoxRef b = e.entryOrder[k];
        grids[b.grid].at(size_t(b.index)) =
            QString(accepted.at(qsizetype(answerAt(k) % size_t(accepted.size()))));
    }
    std::map<QString, QString> fields;
    if (e.minutesBox)
        fields[e.minutesBox->name] = QStringLiteral("20");
    const tala::AnswerSheet answers(std::move(grids), std::move(fields));
    return tala::journal::makeSheet(method, answers, method.score(answers, separator), separator);
}

// sheetOf with the accepted characters in turn, shifted by `seed`; the rating the seed-th.
inline tala::journal::Sheet sampleSheet(const tala::Method &method, int seed = 0,
                                        QChar separator = QLatin1Char(','))
{
    tala::journal::Sheet s = sheetOf(
        method, [seed](size_t k) { return k + size_t(seed); }, separator);
    const tala::EntryWindowDecl &e = tala::entryDeclaration(method);
    if (e.ratingSwitch)
        s.rating = e.ratingSwitch->cycle.value(seed % e.ratingSwitch->cycle.size());
    s.code = QStringLiteral("S-%1").arg(seed);
    s.testedOn = QDate(2026, 5, 4);
    return s;
}

inline const tala::Method &methodOf(const QString &key)
{
    const tala::Method *m = tala::journal::methodByKey(key);
    if (!m)
        qFatal("no method %s", qPrintable(key));
    return *m;
}

// The operator the journal tests save as.
inline const tala::journal::Actor kActor{QStringLiteral("operator1"), QStringLiteral("ws-3")};

// A journal of its own on the backend, made as a save makes it; null (with a warning) when it
// cannot be opened. `where`, when given, receives its location.
inline std::unique_ptr<tala::journal::Journal> openFresh(Backend &backend,
                                                         tala::journal::Location *where = nullptr)
{
    const tala::journal::Location l = backend.fresh();
    if (where)
        *where = l;
    QString error;
    std::unique_ptr<tala::journal::Journal> j =
        tala::journal::Journal::open(l, tala::journal::Journal::Open::CreateIfMissing, error, kActor);
    if (!j)
        qWarning("%s", qPrintable(error));
    return j;
}

} // namespace journaltest
