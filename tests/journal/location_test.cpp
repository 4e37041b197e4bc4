// Where the journal is: the forms of --database, TALA_DATABASE and the setting, and the default.
// Also the methods found again by the keys the records name them by.
#include "journal/journal.h"
#include "journal/location.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace tala::journal;

// Checks how text becomes a Location and how a method is found again from its key, without opening
// a database. parses_data() fills a table that parses() runs through row by row, comparing either
// the refusal or the parts of the result. chosenInOrder() works on the process environment and a
// settings file in a temporary home, adding one source at a time so that each has to outrank those
// already there. Its steps therefore depend on their order, and the HOME it sets stays set for the
// slots after it.
class LocationTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parses_data();
    void parses();
    void chosenInOrder();
    void methodsFoundByKeyAndMenuEntry();
};

// A row is the text, the refusal expected (empty when it parses), then the Location's parts. Where
// a refusal is expected, the parts are only filler to complete the row: parses() returns before
// comparing them.
void LocationTest::parses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("options");
    // Plain ints, because a streamed value has to have its column's type; parses() casts l.kind to
    // match.
    const int S = Location::SQLite, P = Location::PostgreSQL;
    const QString cwd = QDir::currentPath();
    QTest::newRow("sqlite:") << "sqlite:/var/tala/j.sqlite" << QString() << S << "/var/tala/j.sqlite"
                             << QString() << QString() << -1 << QString() << QString();
    // The ".." is folded away, so /var/tala need not exist for the row to pass.
    QTest::newRow("bare path") << "/var/tala/../j.sqlite" << QString() << S << "/var/j.sqlite" << QString()
                               << QString() << -1 << QString() << QString();
    QTest::newRow("relative path") << "j.sqlite" << QString() << S << cwd + QStringLiteral("/j.sqlite")
                                   << QString() << QString() << -1 << QString() << QString();
    QTest::newRow("sqlite: relative")
        << "sqlite:a b/j.sqlite" << QString() << S << cwd + QStringLiteral("/a b/j.sqlite") << QString()
        << QString() << -1 << QString() << QString();
    QTest::newRow("full URL") << "postgresql://tala@db.practice.lan:5433/journal" << QString() << P
                              << QString() << "tala"
                              << "db.practice.lan" << 5433 << "journal" << QString();
    QTest::newRow("postgres://") << "postgres://tala@db/j" << QString() << P << QString() << "tala"
                                 << "db" << -1 << "j" << QString();
    // Accepted, not refused: every part stays empty and the port is -1, the value for a port not
    // given.
    QTest::newRow("nothing but the scheme") << "postgresql://" << QString() << P << QString() << QString()
                                            << QString() << -1 << QString() << QString();
    // The slashes have to be encoded here, since a bare one would end the host and begin the
    // database's name.
    QTest::newRow("socket folder encoded")
        << "postgresql://tala@%2Ftmp%2Fx:5432/db" << QString() << P << QString() << "tala"
        << "/tmp/x" << 5432 << "db" << QString();
    // host and port given as parameters land in their own fields, so options stays empty.
    QTest::newRow("socket folder as host=")
        << "postgresql:///db?host=/var/run/postgresql&port=5434" << QString() << P << QString() << QString()
        << "/var/run/postgresql" << 5434 << "db" << QString();
    QTest::newRow("IPv6") << "postgresql://u@[::1]:5432/db" << QString() << P << QString() << "u"
                          << "::1" << 5432 << "db" << QString();
    QTest::newRow("libpq parameters")
        << "postgresql://u@h/db?sslmode=require&connect_timeout=5" << QString() << P << QString() << "u"
        << "h" << -1 << "db"
        << "sslmode='require';connect_timeout='5'";
    // Decoded, the value is "x dbname=b". Without the quotes around it libpq would read dbname=b
    // as a keyword of its own, and the database would no longer be a.
    QTest::newRow("a value with a blank adds no keyword")
        << "postgresql://u@h/a?application_name=x%20dbname%3Db" << QString() << P << QString() << "u"
        << "h" << -1 << "a"
        << "application_name='x dbname=b'";
    QTest::newRow("quotes and backslashes in a value")
        << "postgresql://u@h/a?application_name=it's%5C%20x" << QString() << P << QString() << "u"
        << "h" << -1 << "a"
        << "application_name='it\\'s\\\\ x'";
    QTest::newRow("Cyrillic database")
        << "postgresql://u@h/%D0%B6%D1%83%D1%80%D0%BD%D0%B0%D0%BB" << QString() << P << QString() << "u"
        << "h" << -1 << "журнал" << QString();
    const QString noPassword =
        QStringLiteral("a password does not belong in the database URL; put it in ~/.pgpass or PGPASSWORD");
    QTest::newRow("password in the URL") << "postgresql://tala:secret@db/j" << noPassword << P << QString()
                                         << QString() << QString() << -1 << QString() << QString();
    // The colon alone is enough for the refusal, even with nothing after it.
    QTest::newRow("empty password") << "postgresql://tala:@db/j" << noPassword << P << QString() << QString()
                                    << QString() << -1 << QString() << QString();
    QTest::newRow("password parameter")
        << "postgresql://tala@db/j?password=secret" << noPassword << P << QString() << QString() << QString()
        << -1 << QString() << QString();
    // Quoting would keep this inside the value, as with dbname above, yet it is refused: the
    // decoded text is looked at, not only the parameters' names.
    QTest::newRow("password in a value")
        << "postgresql://tala@db/j?application_name=x%20password%3Dsecret" << noPassword << P << QString()
        << QString() << QString() << -1 << QString() << QString();
    QTest::newRow("password in the database's name")
        << "postgresql://tala@db/j%20password=secret" << noPassword << P << QString() << QString()
        << QString() << -1 << QString() << QString();
    QTest::newRow("sslpassword parameter")
        << "postgresql://tala@db/j?sslpassword=secret" << noPassword << P << QString() << QString()
        << QString() << -1 << QString() << QString();
    QTest::newRow("bad port") << "postgresql://tala@db:http/j"
                              << "'http' is not a port number" << P << QString() << QString() << QString()
                              << -1 << QString() << QString();
    QTest::newRow("port 0") << "postgresql://tala@db:0/j"
                            << "'0' is not a port number" << P << QString() << QString() << QString() << -1
                            << QString() << QString();
    // Only & parts parameters. A semicolon joins the entries of options, so one let through here
    // would add dbname=b as an entry of its own.
    QTest::newRow("parameter smuggling another")
        << "postgresql://u@h/db?sslmode=a;dbname=b"
        << "'sslmode=a;dbname=b' is not a connection parameter" << P << QString() << QString() << QString()
        << -1 << QString() << QString();
    // Not taken for a relative path, although a bare path is otherwise accepted.
    QTest::newRow("another scheme") << "mysql://u@h/db"
                                    << "'mysql://u@h/db': the database is sqlite:PATH, a path, or "
                                       "postgresql://user@host:port/database"
                                    << S << QString() << QString() << QString() << -1 << QString()
                                    << QString();
    QTest::newRow("sqlite: without a path") << "sqlite:"
                                            << "no path given for the SQLite database" << S << QString()
                                            << QString() << QString() << -1 << QString() << QString();
}

void LocationTest::parses()
{
    QFETCH(QString, text);
    QFETCH(QString, refusal);
    Location l;
    // A marker with two uses: a refusal must leave it standing, and a PostgreSQL row, which
    // expects an empty path, passes only if parsing clears it.
    l.path = QStringLiteral("untouched");
    QCOMPARE(parseLocation(text, l), refusal);
    if (!refusal.isEmpty()) {
        QCOMPARE(l.path, QStringLiteral("untouched"));
        return;
    }
    // QTEST compares with the current row's column of that name, so these need no QFETCH.
    QTEST(int(l.kind), "kind");
    QTEST(l.path, "path");
    QTEST(l.user, "user");
    QTEST(l.host, "host");
    QTEST(l.port, "port");
    QTEST(l.database, "database");
    QTEST(l.options, "options");
    QVERIFY(!l.display().contains(QStringLiteral("secret")));
}

// --database, then TALA_DATABASE, then the setting, then ~/.local/share/tala/journal.sqlite.
void LocationTest::chosenInOrder()
{
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    // Either XDG variable would outrank HOME and lead the test to the real user's folders.
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("TALA_DATABASE");
    QCoreApplication::setApplicationName(QStringLiteral("tala"));
    Location l;
    QCOMPARE(chosenLocation({}, l), QString());
    QCOMPARE(l.path, home.path() + QStringLiteral("/.local/share/tala/journal.sqlite"));
    {
        // In a block of its own because the destructor writes the pending value out, and the file
        // is looked for below.
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("tala"),
                    QStringLiteral("tala"));
        s.setValue(QStringLiteral("journal/database"), QStringLiteral("postgresql://from@settings/db"));
    }
    QCOMPARE(chosenLocation({}, l), QString());
    QCOMPARE(l.host, QStringLiteral("settings"));
    // Shows that the setting went into the temporary home.
    QVERIFY(QFileInfo::exists(home.path() + QStringLiteral("/.config/tala/tala.conf")));
    // The setting is still there, so this passes only if the variable outranks it; the option
    // below is tried with both in place.
    qputenv("TALA_DATABASE", "sqlite:/from/env.sqlite");
    QCOMPARE(chosenLocation({}, l), QString());
    QCOMPARE(l.path, QStringLiteral("/from/env.sqlite"));
    QCOMPARE(chosenLocation(QStringLiteral("/from/option.sqlite"), l), QString());
    QCOMPARE(l.path, QStringLiteral("/from/option.sqlite"));
    // A faulty option is reported under its own name; the usable variable and setting are not
    // fallen back on.
    QCOMPARE(
        chosenLocation(QStringLiteral("postgresql://a:b@h/d"), l),
        QStringLiteral(
            "--database: a password does not belong in the database URL; put it in ~/.pgpass or PGPASSWORD"));
    qputenv("TALA_DATABASE", "ftp://x");
    QVERIFY(chosenLocation({}, l).startsWith(QStringLiteral("TALA_DATABASE: 'ftp://x'")));
    qunsetenv("TALA_DATABASE");
}

void LocationTest::methodsFoundByKeyAndMenuEntry()
{
    for (const tala::Method &m : tala::methods()) {
        QVERIFY(!methodKey(m).isEmpty());
        // Addresses are compared, so methods() has to hand out the same objects at each call, and
        // two methods sharing a key would fail here for one of them.
        QCOMPARE(methodByKey(methodKey(m)), &m);
        // A menu entry must not lead to another method either, whether by that one's key or its
        // entry.
        QCOMPARE(methodByKey(m.menuEntry), &m);
    }
}

QTEST_GUILESS_MAIN(LocationTest)
#include "location_test.moc"
