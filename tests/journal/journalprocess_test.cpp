// The journal through the built programs: `tala journal` and `tala score --save` as a script
// runs them, saves killed at random moments, several processes saving at once, and the failures
// of the world outside (no server, a read-only database, a full disk). On SQLite and, as
// journalprocess_test_postgresql, on PostgreSQL.
#include "journalfixture.h"
#include "support/programrun.h"
#include "support/readback.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>

#include <set>

#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace tala;
using namespace tala::journal;
using journaltest::Backend;

namespace {

using programrun::Run;

// Starts from this process's own environment, so PATH, the locale and whatever else the tests were
// started with reach the program, and changes only what could lead it to a user's own files. The
// result is a copy: a test may add to it, as foreignDatabaseLeftAsItIs() does, without touching
// other tests.
QProcessEnvironment environment(const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The program under the test's own locale (tests/CMakeLists.txt: C.UTF-8, and ru_RU.UTF-8).
    env.insert(QStringLiteral("HOME"), home);
    // The XDG variables take precedence over the defaults under HOME, so moving HOME alone would
    // not be enough on a desktop that sets them.
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    env.remove(QStringLiteral("XDG_CONFIG_HOME"));
    // A database named in the developer's shell must not reach the runs; the tests name theirs
    // with --database.
    env.remove(QStringLiteral("TALA_DATABASE"));
    return env;
}

// Each call has a QProcess of its own, so neither output nor environment carries over from one run
// to the next. What one command leaves for another to see has therefore gone through the database
// or a file, as it would in a script.
Run runProgram(const QString &program, const QStringList &arguments, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    return programrun::run(p, program, arguments, {}, 120000);
}

QString talaProgram()
{
    return programrun::tala();
}

// The tests call this program as `save LOCATION COUNT PREFIX` and read one line from it for each
// save: the record's number, a blank, the code. Without the variable the path is empty, which
// initTestCase() turns down before a test relies on it.
QString driver()
{
    return qEnvironmentVariable("JOURNAL_DRIVER");
}

using programrun::example;

// One message line on standard error, nothing on standard output, the status given.
#define VERIFY_ONE_LINE_FAILURE(run, expectedStatus, start)           \
    do {                                                              \
        QCOMPARE((run).status, expectedStatus);                       \
        QVERIFY2((run).err.startsWith(start), qPrintable((run).err)); \
        QCOMPARE((run).err.count(QLatin1Char('\n')), 1);              \
    } while (false)

// A command run in a mount namespace of its own (unshare, as root or in a user namespace), with
// `setup` run there first: a file system too small or read-only, real, and seen by no one else.
QStringList inNamespace(const QString &setup, const QStringList &command)
{
    // These are the arguments for unshare. In `sh -c SCRIPT sh COMMAND...` the second `sh` fills
    // $0, so "$@" is exactly the command, each argument intact whatever blanks it holds. The &&
    // keeps the command from running where the setup failed, and exec puts it in the shell's
    // place, so the exit status seen is its own. `setup` is pasted in as shell text: its caller
    // must quote the paths in it.
    return QStringList{QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
                       setup + QStringLiteral(" && exec \"$@\""), QStringLiteral("sh")}
    + command;
}

// Tries the same unshare options on `true`. A missing unshare makes waitForFinished() return
// false, and a kernel that refuses the namespace gives a non-zero exit code; either way the caller
// skips its test instead of failing it.
bool namespacesWork()
{
    QProcess p;
    p.start(QStringLiteral("unshare"), {QStringLiteral("-rm"), QStringLiteral("true")});
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

// Each test makes its own Backend and takes a fresh location from it, so the tests may run alone
// or in any order. They judge the programs by exit status, standard output and standard error, and
// where that is not enough they open the same journal through the library or a raw SQL connection.
// Tests that need a certain engine, a mount namespace or a device node skip themselves where it is
// not to be had.
class JournalProcessTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void commandLineForms();
    void usageErrors_data();
    void usageErrors();
    void exports_data();
    void exports();
    void scoreSaveAllOrNothing();
    void percentInNames();
    void killedAtRandomMoments();
    void severalProcessesAtOnce();
    void serverUnreachable();
    void readOnlyDatabase();
    void diskFull();
    void foreignDatabaseLeftAsItIs();
    void fullDiskSaidSo();
    void connectionLostMidSave();
    void damagedJournalBackedUp();
    void exportedValuesExactly_data();
    void exportedValuesExactly();

private:
    // Shared by the tests: it is the HOME of the programs run through environment() and the folder
    // of many input and output files. It lasts as long as the test object, so a file name used
    // here must not clash with another test's; several names carry a random number for that.
    QTemporaryDir m_home;
};

// QtTest runs this before the other tests and runs none of them if it fails, so a wrong path to a
// program is reported once, by the variable at fault, and not as a failure to start in each test.
void JournalProcessTest::initTestCase()
{
    JOURNAL_TEST_REQUIRE_BACKEND();
    QVERIFY2(QFileInfo(talaProgram()).isExecutable(), "TALA_EXECUTABLE names no program");
    QVERIFY2(QFileInfo(driver()).isExecutable(), "JOURNAL_DRIVER names no program");
}

// The forms the README shows, one after another on one journal.
void JournalProcessTest::commandLineForms()
{
    Backend backend;
    const QString url = backend.fresh().display();
    const QProcessEnvironment env = environment(m_home.path());
    // Adds --database after the command's own arguments, so that each command below works on the
    // one journal. The steps build on each other: the counts and record numbers expected later
    // follow from the saves and erasures before them.
    const auto journal = [&](QStringList arguments) {
        return runProgram(talaProgram(),
                          QStringList{QStringLiteral("journal")} + arguments
                              + QStringList{QStringLiteral("--database"), url},
                          env);
    };
    // Nothing saved yet: empty lists, not errors.
    Run r = journal({QStringLiteral("list")});
    // A fresh location has no journal yet, and still the list succeeds with its heading alone.
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, QStringLiteral("record,tested_on,saved_at,code,method,rating,operator,verified\n"));

    r = runProgram(talaProgram(),
                   {QStringLiteral("score"), QStringLiteral("lsi"), example(QStringLiteral("lsi")),
                    QStringLiteral("--save"), QStringLiteral("--database"), url,
                    QStringLiteral("--decimal-point")},
                   env);
    QCOMPARE(r.status, 1); // the example's third row is refused, and not saved
    // Compared at its end, because the message about the refused row stands before this line.
    QVERIFY2(r.err.endsWith(QStringLiteral("tala score: saved 2 records in the journal at %1\n").arg(url)),
             qPrintable(r.err));
    // The same input scored without saving gives the reference for the export further down. It
    // needs the same --decimal-point, or the numbers' texts could differ between the two.
    const Run scored = runProgram(talaProgram(),
                                  {QStringLiteral("score"), QStringLiteral("lsi"),
                                   example(QStringLiteral("lsi")), QStringLiteral("--decimal-point")},
                                  env);
    r = runProgram(talaProgram(),
                   {QStringLiteral("score"), QStringLiteral("leary"), example(QStringLiteral("leary")),
                    QStringLiteral("--save"), QStringLiteral("--database"), url},
                   env);
    // Status 1 only says that some rows were refused, which an example may contain; what must not
    // happen here is status 2, a save that failed.
    QVERIFY2(r.status == 0 || r.status == 1, qPrintable(r.err));

    r = journal({QStringLiteral("list"), QStringLiteral("--method"), QStringLiteral("lsi")});
    QCOMPARE(r.status, 0);
    QStringList rows = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The heading and the two LSI records; the Leary records saved in between are filtered out.
    QCOMPARE(rows.size(), 3);
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const QString login = currentActor().login;
    // A matching row looks like `1,2026-05-01,2026-05-01T09:30:00.123Z,S-001,lsi,,tester,no`: the
    // day tested defaults to today, the moment saved is in UTC with milliseconds, the rating of an
    // LSI record is empty, and nobody has verified it yet.
    QVERIFY2(QRegularExpression(
                 QStringLiteral("^1,%1,\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z,S-001,lsi,,%2,no$")
                     .arg(today, login))
                 .match(rows[1])
                 .hasMatch(),
             qPrintable(rows[1]));
    // Both bounds are today and the records of today are still listed, so the range includes the
    // days it is given.
    r = journal({QStringLiteral("list"), QStringLiteral("--code"), QStringLiteral("S-002"),
                 QStringLiteral("--from"), today, QStringLiteral("--to"), today});
    QCOMPARE(r.out.count(QLatin1Char('\n')), 3); // S-002 of LSI and of Leary
    QVERIFY(r.out.contains(QStringLiteral(",S-002,leary,Самооценка,")));

    // The export: the code, then the very value columns `tala score` writes, then the record's.
    r = journal({QStringLiteral("export"), QStringLiteral("--method"), QStringLiteral("lsi")});
    QCOMPARE(r.status, 0);
    // The third scored row is the refused one. It is in the output of `tala score` with its error,
    // but has no counterpart in the export, so only rows 1 and 2 are compared.
    const QStringList scoredRows = scored.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    rows = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(rows.size(), 3);
    // Turns the heading of `tala score` into the one the export must have: the two characters of
    // the first column's name become `code`, and the error column at the end gives way to the
    // record's six columns. A column added to the export has to be added here too.
    QString heading = scoredRows[0];
    heading.replace(0, 2, QStringLiteral("code"));
    heading.replace(QStringLiteral(",error"),
                    QStringLiteral(",record,tested_on,saved_at,rating,operator,verified"));
    QCOMPARE(rows[0], heading);
    // The error cell of a scored row is empty, so its line ends in a comma. Without that comma the
    // line must be the beginning of the exported one: `S-001,12,3,` is looked for as `S-001,12,3`,
    // after which the export goes on with the record's own columns.
    for (int i = 1; i <= 2; ++i)
        QVERIFY2(rows[i].startsWith(scoredRows[i].chopped(1)),
                 qPrintable(rows[i] + QStringLiteral(" / ") + scoredRows[i]));

    r = journal({QStringLiteral("show"), QStringLiteral("1")});
    QCOMPARE(r.status, 0);
    QVERIFY(
        r.out.startsWith(QStringLiteral("part,name,heading,text\nrecord,record,,1\nrecord,method,,lsi\n")));
    QVERIFY(r.out.contains(QStringLiteral("\nanswer,Text1(0),Вопрос 1,")));
    QVERIFY(r.out.contains(QStringLiteral("\nvalue,Label")));
    // An LSI sheet has 97 answers, one line each. The newline in the pattern ties the match to the
    // start of a line, so the word inside another cell is not counted.
    QCOMPARE(r.out.count(QStringLiteral("\nanswer,")), 97);
    // Nothing found is status 1, as with refused rows; status 2 is kept for wrong usage and for
    // failures such as a journal that cannot be opened.
    r = journal({QStringLiteral("show"), QStringLiteral("999")});
    VERIFY_ONE_LINE_FAILURE(r, 1, QStringLiteral("tala journal: there is no record 999"));

    r = journal({QStringLiteral("check")});
    QCOMPARE(r.status, 0);
    // Two records of each method so far: 1 and 2 are LSI, 3 and 4 Leary.
    QVERIFY2(r.out.endsWith(QStringLiteral(": 4 records, all hold\n")), qPrintable(r.out));

    // Both examples have a sheet of the code S-001, so erasing it takes one record of each method,
    // numbers 1 and 3. The checks of the audit below depend on these numbers.
    r = journal({QStringLiteral("erase"), QStringLiteral("S-001")});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, QStringLiteral("erased 2 records of the code 'S-001'\n"));
    r = journal({QStringLiteral("erase"), QStringLiteral("S-001")});
    VERIFY_ONE_LINE_FAILURE(r, 1, QStringLiteral("tala journal: no records of the code 'S-001'"));
    QCOMPARE(journal({QStringLiteral("list"), QStringLiteral("--code"), QStringLiteral("S-001")})
                 .out.count(QLatin1Char('\n')),
             1);

    r = journal({QStringLiteral("audit")});
    QCOMPARE(r.status, 0);
    rows = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(rows[0], QStringLiteral("line,at,operator,host,what,record,code,field,before,after"));
    // A `tala score --save` has a line for each of its records, on either engine: who saved which
    // code when, and from where.
    {
        // Four lines, though two of the records are erased by now: erasing a record empties its
        // line in the audit of what tells whose it was, but does not remove the line.
        const QStringList saves = rows.filter(QStringLiteral(",save,"));
        QCOMPARE(saves.size(), 4);
        // The audit names the input by its absolute path, so the expected text is made absolute as
        // well, whatever form example() returns.
        const QString lsi = QFileInfo(example(QStringLiteral("lsi"))).absoluteFilePath();
        // Record 1 was S-001's, erased: its line keeps when, who and which record, nothing more.
        QVERIFY2(saves[0].endsWith(QStringLiteral(",save,1,,,,")), qPrintable(saves[0]));
        // The note holds a comma, so the CSV puts it in quotes; the opening quote is part of the
        // text looked for.
        QVERIFY2(saves[1].contains(QStringLiteral(",save,2,S-002,,,\"lsi, from %1\"").arg(lsi)),
                 qPrintable(saves[1]));
        QVERIFY2(saves[3].contains(QStringLiteral(",save,4,S-002,,,\"leary Самооценка, from ")),
                 qPrintable(saves[3]));
    }
    QCOMPARE(rows.filter(QStringLiteral(",export,")).size(), 1);
    // The last line is still that of the first erase: the second one, which found no records,
    // added nothing after it. The line names the erased records by number and leaves the code's
    // cell empty.
    QVERIFY2(rows.last().endsWith(QStringLiteral(",erase,,,,,\"2 records: 1, 3\"")), qPrintable(rows.last()));
    // Looks through the whole audit and not only the erase line, since the save lines of records 1
    // and 3 had held the code before.
    QVERIFY2(!r.out.contains(QStringLiteral("S-001")), qPrintable(r.out));
    r = journal({QStringLiteral("check")});
    QCOMPARE(r.status, 0);
    QVERIFY2(r.out.endsWith(QStringLiteral(": 2 records, all hold\n")), qPrintable(r.out));

    const QString copy =
        m_home.filePath(QStringLiteral("backup-%1.sqlite").arg(QRandomGenerator::global()->generate()));
    r = journal({QStringLiteral("backup"), copy});
    // The two engines part here. A server's journal is not copied by the program, which must say
    // so and name the tool for it; a SQLite journal is copied into a file.
    if (journaltest::onPostgreSQL()) {
        VERIFY_ONE_LINE_FAILURE(
            r, 2,
            QStringLiteral(
                "tala journal: the journal at %1 is kept by a PostgreSQL server: back it up with pg_dump")
                .arg(url));
    } else {
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        // The copy is opened as a journal in its own right. Three lines: the heading and the two
        // records left after the erasure.
        r = runProgram(
            talaProgram(),
            {QStringLiteral("journal"), QStringLiteral("list"), QStringLiteral("--database"), copy}, env);
        QCOMPARE(r.out.count(QLatin1Char('\n')), 3);
        // Roles are a server's: a SQLite journal has none to set up.
        r = journal({QStringLiteral("setup"), QStringLiteral("tala")});
        VERIFY_ONE_LINE_FAILURE(
            r, 2,
            QStringLiteral("tala journal: the journal at %1 is a SQLite file: its operators "
                           "are whoever may write the file")
                .arg(url));
    }
}

// Each row is one command line and the beginning of the message it must give; usageErrors()
// compares with startsWith(), so a row may leave out the end of a long message. The lists of
// commands, methods and formats are written out in these texts, so adding one to the program means
// changing its row here.
void JournalProcessTest::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    const QString db = QStringLiteral("--database");
    QTest::newRow("no command")
        << QStringList{QStringLiteral("journal")}
        << "tala journal: no command given; the commands: list, show, export, compare, summary, audit, "
           "backup, check, erase, report, setup";
    QTest::newRow("unknown command") << QStringList{QStringLiteral("journal"), QStringLiteral("drop")}
                                     << "tala journal: unknown command 'drop'";
    // The message speaks of the password and not of a failed connection, although no host `h` is
    // meant to exist: the URL is judged before anything is opened with it.
    QTest::newRow("password in the URL") << QStringList{QStringLiteral("journal"), QStringLiteral("list"), db,
                                                        QStringLiteral("postgresql://u:pw@h/db")}
                                         << "tala journal: --database: a password does not belong in the "
                                            "database URL; put it in ~/.pgpass or PGPASSWORD";
    // The same URL given to the other command that takes --database, which must refuse it under
    // its own name.
    QTest::newRow("password for score --save")
        << QStringList{QStringLiteral("score"), QStringLiteral("lsi"), QStringLiteral("--save"), db,
                       QStringLiteral("postgresql://u:pw@h/db")}
        << "tala score: --database: a password does not belong in the database URL";
    QTest::newRow("--database without --save")
        << QStringList{QStringLiteral("score"), QStringLiteral("lsi"), db, QStringLiteral("x.sqlite")}
        << "tala score: --database is for --save";
    QTest::newRow("bad date") << QStringList{QStringLiteral("journal"), QStringLiteral("list"),
                                             QStringLiteral("--from"), QStringLiteral("1.2.2026")}
                              << "tala journal: --from: '1.2.2026' is not a date of the form YYYY-MM-DD";
    QTest::newRow("unknown method") << QStringList{QStringLiteral("journal"), QStringLiteral("export"),
                                                   QStringLiteral("--method"), QStringLiteral("x")}
                                    << "tala journal: unknown method 'x'; the methods: leary, b5, lsi";
    // Every method at once makes several tables with different columns, which one stream of CSV
    // cannot keep apart; with a file name given, each method gets a table of its own, as exports()
    // checks.
    QTest::newRow("export of every method to standard output")
        << QStringList{QStringLiteral("journal"), QStringLiteral("export")}
        << "tala journal: the export of every method needs --output FILE (or --method)";
    QTest::newRow("a workbook to standard output")
        << QStringList{QStringLiteral("journal"), QStringLiteral("export"),   QStringLiteral("--method"),
                       QStringLiteral("lsi"),     QStringLiteral("--format"), QStringLiteral("xlsx")}
        << "tala journal: --format xlsx needs --output FILE";
    QTest::newRow("an unknown format")
        << QStringList{QStringLiteral("journal"), QStringLiteral("export"),   QStringLiteral("--format"),
                       QStringLiteral("ods"),     QStringLiteral("--output"), QStringLiteral("x")}
        << "tala journal: --format takes csv, xlsx or sav, not 'ods'";
    QTest::newRow("numbers headed by label names")
        << QStringList{QStringLiteral("journal"),  QStringLiteral("export"),   QStringLiteral("--method"),
                       QStringLiteral("lsi"),      QStringLiteral("--values"), QStringLiteral("numbers"),
                       QStringLiteral("--header"), QStringLiteral("labels")}
        << "tala journal: --header takes names or captions for numbers, not 'labels'";
    // --code is a valid option of `list`, so this shows that each command takes its own options
    // only, not whatever the program knows.
    QTest::newRow("an option of another command")
        << QStringList{QStringLiteral("journal"), QStringLiteral("check"), QStringLiteral("--code"),
                       QStringLiteral("A")}
        << "tala journal: 'check' does not take --code";
    QTest::newRow("show without a number")
        << QStringList{QStringLiteral("journal"), QStringLiteral("show"), QStringLiteral("first")}
        << "tala journal: 'first' is not a record number";
    // The code holds a terminal's sequence for clearing the screen. The expected message names the
    // character as U+001B, so that printing the error does not send the sequence to the terminal.
    QTest::newRow("erase a code with a control character")
        << QStringList{QStringLiteral("journal"), QStringLiteral("erase"), QStringLiteral("A\x1b[2J")}
        << "tala journal: the code holds a control character (U+001B)";
    // One character over the limit: 201 against the 200 that are kept.
    QTest::newRow("erase a code too long")
        << QStringList{QStringLiteral("journal"), QStringLiteral("erase"), QString(201, QLatin1Char('x'))}
        << "tala journal: the code is 201 characters long; at most 200 are kept";
}

// A usage error is status 2 and one line that says what is wrong, then where to read more.
void JournalProcessTest::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const Run r = runProgram(talaProgram(), arguments, environment(m_home.path()));
    QCOMPARE(r.status, 2);
    QCOMPARE(r.out, QString());
    QVERIFY2(r.err.startsWith(message), qPrintable(r.err));
    QVERIFY2(r.err.endsWith(QStringLiteral("\nTry 'tala journal --help'.\n"))
                 || r.err.endsWith(QStringLiteral("\nTry 'tala score --help'.\n")),
             qPrintable(r.err));
    // Two lines in all, the message and the hint, so the message itself must not break over lines.
    QCOMPARE(r.err.count(QLatin1Char('\n')), 2);
}

// One run of exports() for each format, the row named after it, so a single format can be run by
// name.
void JournalProcessTest::exports_data()
{
    QTest::addColumn<QString>("format");
    for (const char *format : {"csv", "xlsx", "sav"})
        QTest::newRow(format) << QString::fromLatin1(format);
}

// Every method's examples saved, then exported all at once: each method's table, read back by an
// independent reader, holds the numbers `tala score --values numbers` writes for the same sheets,
// then the records' own columns; every number lies in the range its codebook gives.
void JournalProcessTest::exports()
{
    QFETCH(QString, format);
    Backend backend;
    const QString url = backend.fresh().display();
    const QProcessEnvironment env = environment(m_home.path());
    QTemporaryDir dir;
    std::map<QString, QList<QStringList>> expected; // by method: the header, then the scored rows
    // Does two things for each method with the same example: saves its sheets in the journal, and
    // scores them as numbers into a CSV file. That file, not the journal, gives the expected
    // values, so the export is compared with something that never passed through the database.
    for (const Method &m : methods()) {
        const QString input = example(m.latinName);
        const Run saved = runProgram(talaProgram(),
                                     {QStringLiteral("score"), m.latinName, input, QStringLiteral("--save"),
                                      QStringLiteral("--database"), url},
                                     env);
        QVERIFY2(saved.status == 0 || saved.status == 1, qPrintable(saved.err));
        const QString numbers = dir.filePath(m.latinName + QStringLiteral("-scored.csv"));
        runProgram(talaProgram(),
                   {QStringLiteral("score"), m.latinName, input, QStringLiteral("--values"),
                    QStringLiteral("numbers"), QStringLiteral("--output"), numbers},
                   env);
        QList<QStringList> rows = readback::csv(numbers);
        QVERIFY(!rows.isEmpty());
        // A row with a text in its last cell, the error, was refused and not saved, so it cannot
        // be in the export. The search starts at the second row because the heading's last cell is
        // not empty either and would be dropped; the check above makes sure that there is a first
        // row to step over.
        rows.erase(std::remove_if(rows.begin() + 1, rows.end(),
                                  [](const QStringList &r) { return !r.last().isEmpty(); }),
                   rows.end());
        expected[m.latinName] = rows;
    }
    // For csv and sav the method's name goes into the file's name, out.csv becoming out-lsi.csv,
    // while xlsx is one file with a sheet for each method. The codebook is split the same way in
    // all three: book.json becomes book-lsi.json.
    const QString out = dir.filePath(QStringLiteral("out.") + format);
    QStringList arguments{QStringLiteral("journal"),    QStringLiteral("export"),
                          QStringLiteral("--format"),   format,
                          QStringLiteral("--output"),   out,
                          QStringLiteral("--codebook"), dir.filePath(QStringLiteral("book.json")),
                          QStringLiteral("--database"), url};
    // Only the csv export is asked for numbers here; the other two are compared below without the
    // option.
    if (format == QLatin1String("csv"))
        arguments << QStringLiteral("--values") << QStringLiteral("numbers");
    const Run exported = runProgram(talaProgram(), arguments, env);
    QCOMPARE(exported.err, QString());
    QCOMPARE(exported.status, 0);
    // With these arguments the reader gives the sheets' names as one row; they must be the methods
    // in the order of methods().
    if (format == QLatin1String("xlsx")) {
        QStringList names;
        for (const Method &m : methods())
            names << m.latinName;
        QCOMPARE(readback::xlsx(out, {}, true), QList<QStringList>{names});
    }
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const QStringList recordColumns{QStringLiteral("record"),   QStringLiteral("tested_on"),
                                    QStringLiteral("saved_at"), QStringLiteral("rating"),
                                    QStringLiteral("operator"), QStringLiteral("verified")};
    for (const Method &m : methods()) {
        const QString name = m.latinName;
        QList<QStringList> back = format == QLatin1String("csv")
            ? readback::csv(dir.filePath(QStringLiteral("out-%1.csv").arg(name)))
            : format == QLatin1String("sav")
            ? readback::sav(dir.filePath(QStringLiteral("out-%1.sav").arg(name)))
            : readback::xlsx(out, name);
        if (format == QLatin1String("xlsx"))
            for (QStringList &row : back)
                for (QString &cell : row)
                    cell = cell.mid(1); // the mark of a number or a string; numbers are checked below
        const QList<QStringList> &want = expected[name];
        // The heading and one row for each saved sheet on both sides, which also makes the access
        // by row number below valid.
        QCOMPARE(back.size(), want.size());
        // The expected heading is made from the scored one: the first column renamed, the error at
        // the end dropped, the record's columns added. The columns of values in between must have
        // the same names in the same order.
        QStringList header = want.at(0);
        header[0] = QStringLiteral("code");
        header.removeLast();
        header += recordColumns;
        QCOMPARE(back.at(0), header);

        QFile bookFile(dir.filePath(QStringLiteral("book-%1.json").arg(name)));
        QVERIFY2(bookFile.open(QIODevice::ReadOnly), qPrintable(bookFile.fileName()));
        const QJsonObject book = QJsonDocument::fromJson(bookFile.readAll()).object();
        // The scored table has the identifier before the values and the error after them, hence
        // the 2. With 12 columns there are 10 values, in columns 1 to 10 of both tables, and in
        // the export the record's number follows in column 11, the day tested in 12, the moment
        // saved in 13 and so on up to `verified` in 16.
        const qsizetype values = want.at(0).size() - 2;
        for (qsizetype r = 1; r < want.size(); ++r) {
            const QStringList &w = want.at(r);
            const QStringList &g = back.at(r);
            QCOMPARE(g.size(), header.size());
            // Trimmed because texts in a .sav file have a fixed width and may come back padded
            // with blanks.
            QCOMPARE(g.at(0).trimmed(), w.at(0));
            for (qsizetype c = 1; c <= values; ++c) {
                const QString where = QStringLiteral("%1 row %2 %3").arg(name).arg(r).arg(header.at(c));
                // The codebook is keyed by the column's heading. A missing key gives an empty
                // object, which the next check reports together with the method, row and column.
                const QJsonObject column = book.value(header.at(c)).toObject();
                QVERIFY2(!column.isEmpty(), qPrintable(where + QStringLiteral(": not in the codebook")));
                bool isNumber = false;
                const double v = w.at(c).toDouble(&isNumber);
                const QString got = g.at(c).trimmed();
                // Three kinds of column are told apart. An integer one holds levels; a value that
                // is not a number must come back as the very same text; any other is compared as a
                // number. For a level either form is right: with Levels mapping `2` to `high`, an
                // exported `2` matches a scored `high`, and so does `high` itself.
                if (column.value(QStringLiteral("DataType")) == QLatin1String("integer")) {
                    // A level: its word, or in a .sav file its code.
                    const QString word =
                        column.value(QStringLiteral("Levels")).toObject().value(got).toString();
                    QVERIFY2(got == w.at(c) || word == w.at(c),
                             qPrintable(where + QStringLiteral(": ") + got));
                } else if (!isNumber) {
                    QCOMPARE(got, w.at(c));
                } else {
                    // A small tolerance, since the formats and their readers may write the same
                    // number with different digits.
                    QVERIFY2(std::abs(got.toDouble() - v) < 1e-9,
                             qPrintable(where + QStringLiteral(": ") + got));
                    // The codebook must give a lower bound for each column of numbers; an upper
                    // bound is checked where there is one. The range is tested on the scored
                    // value, which the check above has just tied to the exported one.
                    QVERIFY2(column.contains(QStringLiteral("MinValue")),
                             qPrintable(where + QStringLiteral(": no range")));
                    QVERIFY2(v >= column.value(QStringLiteral("MinValue")).toDouble(), qPrintable(where));
                    if (column.contains(QStringLiteral("MaxValue")))
                        QVERIFY2(v <= column.value(QStringLiteral("MaxValue")).toDouble(), qPrintable(where));
                }
            }
            QVERIFY(g.at(values + 1).toDouble() > 0);
            // In a sav file the day tested and the moment saved are SPSS dates, which
            // pspp-convert writes as mm/dd/yyyy.
            QCOMPARE(g.at(values + 2),
                     format == QLatin1String("sav")
                         ? QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"))
                         : today);
            QCOMPARE(g.at(values + 6), QStringLiteral("no"));
        }
        if (format != QLatin1String("sav"))
            continue;
        // The print formats: a day and a moment as such, every number with its declared decimals.
        std::map<QString, QString> printFormat;
        // Each entry describes one variable of the file, its name first and its print format
        // third. Kept by name, so that the checks do not depend on the order of the variables.
        for (const QStringList &v :
             readback::savVariables(dir.filePath(QStringLiteral("out-%1.sav").arg(name))))
            printFormat[v.at(0)] = v.at(2);
        QCOMPARE(printFormat[QStringLiteral("tested_on")], QStringLiteral("DATE11"));
        QCOMPARE(printFormat[QStringLiteral("saved_at")], QStringLiteral("DATETIME23.2"));
        QCOMPARE(printFormat[QStringLiteral("record")], QStringLiteral("F8.0"));
        // Wide enough for the longest code in any script: 200 characters of at most four UTF-8
        // bytes each make 800.
        QCOMPARE(printFormat[QStringLiteral("code")], QStringLiteral("A800"));
        // A column with Decimals of 2 in the codebook must have the print format F8.2. Columns
        // without the entry are passed over.
        for (qsizetype c = 1; c <= values; ++c) {
            const QJsonObject column = book.value(header.at(c)).toObject();
            if (column.contains(QStringLiteral("Decimals")))
                QCOMPARE(printFormat[header.at(c)],
                         QStringLiteral("F8.%1").arg(column.value(QStringLiteral("Decimals")).toInt()));
        }
    }
    // Headed by captions, each sheet's codebook describes its columns by those.
    if (format == QLatin1String("xlsx")) {
        // A second export of the same journal, made for xlsx alone. It adds a second set of lines
        // to the audit, which the count at the end of the test allows for.
        const QString captioned = dir.filePath(QStringLiteral("captions.xlsx"));
        const Run byCaption =
            runProgram(talaProgram(),
                       {QStringLiteral("journal"), QStringLiteral("export"), QStringLiteral("--format"),
                        format, QStringLiteral("--header"), QStringLiteral("captions"),
                        QStringLiteral("--output"), captioned, QStringLiteral("--codebook"),
                        dir.filePath(QStringLiteral("captions.json")), QStringLiteral("--database"), url},
                       env);
        QCOMPARE(byCaption.status, 0);
        // Both lists are sorted, so what is compared is which columns are described and not their
        // order: a JSON object read by Qt gives its keys sorted anyway. The three keys removed
        // speak of the file as a whole and have no column.
        for (const Method &m : methods()) {
            QStringList header = readback::xlsx(captioned, m.latinName).value(0);
            for (QString &cell : header)
                cell = cell.mid(1);
            QFile bookFile(dir.filePath(QStringLiteral("captions-%1.json").arg(m.latinName)));
            QVERIFY(bookFile.open(QIODevice::ReadOnly));
            QJsonObject book = QJsonDocument::fromJson(bookFile.readAll()).object();
            for (const char *key : {"File", "GeneratedBy", "MeasurementToolMetadata"})
                book.remove(QLatin1String(key));
            QStringList described = book.keys();
            described.sort();
            header.sort();
            QCOMPARE(described, header);
        }
    }
    // The export is in the audit, a line per method.
    const Run audit = runProgram(
        talaProgram(),
        {QStringLiteral("journal"), QStringLiteral("audit"), QStringLiteral("--database"), url}, env);
    // With three methods that is three lines for csv and sav, and six for xlsx, which was exported
    // a second time with captions.
    QCOMPARE(audit.out.count(QStringLiteral(",export,")),
             qsizetype(methods().size()) * (format == QLatin1String("xlsx") ? 2 : 1));
}

// tala score --save: the scored rows saved, a refused row or an identifier that cannot be a code
// not, and a save that fails leaves nothing.
void JournalProcessTest::scoreSaveAllOrNothing()
{
    Backend backend;
    const Location l = backend.fresh();
    const QString url = l.display();
    const QString input =
        m_home.filePath(QStringLiteral("rows-%1.csv").arg(QRandomGenerator::global()->generate()));
    QFile f(input);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("id,answers\n");
    f.write("\xd0\x98\xd0\xb2-1 \xf0\x9f\x98\x80," + QByteArray(97, '1') + "\n"); // Ив-1 😀
    f.write("tab\there," + QByteArray(97, '0') + "\n");
    f.write("short,0101\n");
    f.write("ok-2," + QByteArray(97, '0') + "\n");
    f.close();
    const QProcessEnvironment env = environment(m_home.path());
    Run r = runProgram(talaProgram(),
                       {QStringLiteral("score"), QStringLiteral("lsi"), input, QStringLiteral("--save"),
                        QStringLiteral("--database"), url},
                       env);
    // Two rows were refused but the others went in, so this is status 1: all or nothing is meant
    // for a save that fails, not for single rows that cannot be saved.
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(
                 QStringLiteral("line 3: not saved: the identifier holds a control character (U+0009)\n")),
             qPrintable(r.err));
    QVERIFY2(r.err.contains(QStringLiteral("line 4: 4 answers in one cell, expected 97\n")),
             qPrintable(r.err));
    QVERIFY2(r.err.endsWith(QStringLiteral("tala score: saved 2 records in the journal at %1\n").arg(url)),
             qPrintable(r.err));
    r = runProgram(talaProgram(),
                   {QStringLiteral("journal"), QStringLiteral("list"), QStringLiteral("--database"), url},
                   env);
    QVERIFY2(r.out.contains(QStringLiteral(",Ив-1 😀,lsi,")), qPrintable(r.out));
    QVERIFY(r.out.contains(QStringLiteral(",ok-2,lsi,")));
    QCOMPARE(r.out.count(QLatin1Char('\n')), 3);

    // Reading the input fails halfway (a folder named as the file is refused at once; a file
    // that is a FIFO closed early is not worth it): the write end of the output fails instead,
    // which must drop the whole transaction too.
    QProcess p;
    // Started without runProgram(), because here the program's standard output has to go to a
    // device and not back to the test.
    p.setProcessEnvironment(env);
    // Writing to this device fails as on a full disk. Where it cannot be made the test is skipped
    // from here on; the checks above have been made by then.
    const QString fullDevice = programrun::fullDevice();
    if (fullDevice.isEmpty())
        QSKIP("making a device node needs CAP_MKNOD");
    p.setStandardOutputFile(fullDevice);
    p.start(talaProgram(),
            {QStringLiteral("score"), QStringLiteral("lsi"), input, QStringLiteral("--save"),
             QStringLiteral("--database"), url});
    QVERIFY(p.waitForFinished(60000));
    // The scoring itself is the same as in the first run, so a save not tied to the output would
    // have added two more records, and the list below would have five lines instead of three.
    QCOMPARE(p.exitCode(), 2);
    r = runProgram(talaProgram(),
                   {QStringLiteral("journal"), QStringLiteral("list"), QStringLiteral("--database"), url},
                   env);
    QCOMPARE(r.out.count(QLatin1Char('\n')), 3); // still the two of the first run
}

// A journal or an input whose name holds '%' (as a socket folder's URL does, %2F) is named as it
// is, in every message that names it.
void JournalProcessTest::percentInNames()
{
    Backend backend;
    QString url = backend.fresh().display();
    // The names are chosen to trip up messages built with QString::arg(): %1 and %2 are its place
    // markers, and a path put in first would have its own markers filled by the next call. %2F is
    // also how a URL writes a slash, so a path decoded by mistake would show as well.
    if (!journaltest::onPostgreSQL()) {
        QVERIFY(QDir(backend.folder()).mkpath(QStringLiteral("d%1x%2F")));
        url = backend.folder() + QStringLiteral("/d%1x%2F/j%2.sqlite");
    }
    const QProcessEnvironment env = environment(m_home.path());
    Run r = runProgram(talaProgram(),
                       {QStringLiteral("score"), QStringLiteral("lsi"), example(QStringLiteral("lsi")),
                        QStringLiteral("--save"), QStringLiteral("--database"), url},
                       env);
    QCOMPARE(r.status, 1);
    // The expected text is joined with + here and below, so that the name's own markers are not at
    // risk in the test either.
    QVERIFY2(r.err.endsWith(QStringLiteral("tala score: saved 2 records in the journal at ") + url
                            + QLatin1Char('\n')),
             qPrintable(r.err));
    r = runProgram(talaProgram(),
                   {QStringLiteral("journal"), QStringLiteral("check"), QStringLiteral("--database"), url},
                   env);
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, url + QStringLiteral(": 2 records, all hold\n"));

    // An input in another encoding is named as given.
    const QString input = m_home.filePath(QStringLiteral("in%1%2F.csv"));
    QFile f(input);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("\xcf\xe5\xf2\xf0\xee\xe2," + QByteArray(97, '1') + '\n'); // Петров in cp1251
    f.close();
    r = runProgram(talaProgram(), {QStringLiteral("score"), QStringLiteral("lsi"), input}, env);
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.startsWith(QStringLiteral("tala score: ") + input
                              + QStringLiteral(" is not UTF-8 text (line 1)")),
             qPrintable(r.err));
}

// Saves killed with SIGKILL at random moments: every save the program reported is there, no
// record is half saved, and the journal's check passes after every kill.
void JournalProcessTest::killedAtRandomMoments()
{
    Backend backend;
    const QString url = backend.fresh().display();
    const QProcessEnvironment env = environment(m_home.path());
    // The record numbers the driver printed, over all rounds. A number on its output means that
    // the save was done, so the journal has to hold it whatever happened to the process
    // afterwards.
    std::set<qint64> reported;
    // A fixed seed gives the same sequence of waits in every run of the test; where in its work
    // the driver is hit still depends on the machine.
    QRandomGenerator random(20261220);
    int kills = 0;
    int round = 0;
    // Until a thousand saves were reported and at least twenty runs were killed: on a fast machine
    // a run may end before its kill comes.
    while (reported.size() < 1000 || kills < 20) {
        // May be zero or less when the thousand saves are reported but kills are still wanting;
        // the clamp then asks for 20. At the start it asks for 60, and with 970 reported for the
        // 30 that are left.
        const qint64 left = 1000 - qint64(reported.size());
        QProcess p;
        p.setProcessEnvironment(env);
        // The round's number goes into the prefix of the codes, so the sheets of different rounds
        // can be told apart.
        p.start(driver(),
                {QStringLiteral("save"), url, QString::number(std::clamp<qint64>(left, 20, 60)),
                 QStringLiteral("R%1").arg(++round)});
        QVERIFY(p.waitForStarted(10000));
        // Killed anywhere from its start (opening the journal) to some dozens of saves in; every
        // tenth run goes on to its end.
        const bool kill = round % 10 != 0;
        if (kill) {
            // Between 1 and 59 milliseconds. qWait() handles events meanwhile, which keeps the
            // state of the process asked for below up to date.
            QTest::qWait(int(random.bounded(1, 60)));
            // Only the driver, by its own number, and only while it runs: kill(0) would be the
            // whole process group.
            if (const qint64 pid = p.processId(); p.state() == QProcess::Running && pid > 0)
                ::kill(pid_t(pid), SIGKILL);
        }
        // waitForFinished() returns false for a process that has already ended, so the state is
        // asked first.
        QVERIFY(p.state() == QProcess::NotRunning || p.waitForFinished(120000));
        // A process ended by a signal is reported as a crash. A round whose process was done
        // before its kill came is not counted and, like the rounds left alone, must have ended
        // with status 0.
        if (kill && p.exitStatus() == QProcess::CrashExit)
            ++kills;
        else
            QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
                     p.readAllStandardError().constData());
        // What a killed process had written before it died; the last line may be cut.
        const QList<QByteArray> out = p.readAllStandardOutput().split('\n');
        // Stops before the last piece of the split. After a complete line that piece is empty;
        // after a cut one it could be `12` of `123 ...`, and would be taken for a report of record
        // 12.
        for (qsizetype i = 0; i + 1 < out.size(); ++i)
            reported.insert(out[i].split(' ').value(0).toLongLong());
        // Run in a new process after each round, so the journal is opened just as the kill left it
        // and a fault is found in the round that caused it.
        const Run check = runProgram(
            talaProgram(),
            {QStringLiteral("journal"), QStringLiteral("check"), QStringLiteral("--database"), url}, env);
        QVERIFY2(check.status == 0, qPrintable(check.out + check.err));
    }
    QVERIFY2(kills >= 20, qPrintable(QString::number(kills)));
    QString error;
    Location l;
    parseLocation(url, l);
    const std::unique_ptr<Journal> j = Journal::open(l, Journal::Open::Existing, error);
    QVERIFY2(j, qPrintable(error));
    const std::optional<std::vector<RecordSummary>> all = j->list({});
    std::set<qint64> stored;
    for (const RecordSummary &r : *all)
        stored.insert(r.id);
    // The promise to keep is one way: what was reported must be stored. A stored record that was
    // not reported is allowed within the bound checked below.
    for (qint64 id : reported)
        QVERIFY2(stored.count(id),
                 qPrintable(QStringLiteral("record %1 was reported saved and is gone").arg(id)));
    // At most one save a kill was committed and not yet reported.
    QVERIFY(stored.size() >= reported.size() && stored.size() <= reported.size() + size_t(kills));
    qInfo("%d kills, %zu saves reported, %zu stored", kills, reported.size(), stored.size());
}

// Eight processes saving at once, from the first save on: every sheet saved once.
void JournalProcessTest::severalProcessesAtOnce()
{
    Backend backend;
    const QString url = backend.fresh().display();
    const int processes = 8;
    // On PostgreSQL the full load; SQLite, one writer at a time with a sync each, a tenth of it.
    const int each = journaltest::onPostgreSQL() ? 500 : 50;
    // All of them start on an empty database: one makes the tables, the others wait for it.
    std::vector<std::unique_ptr<QProcess>> running;
    // start() returns at once, so the eight run side by side instead of one after another. Each
    // has its own prefix, which lets the codes of all of them be compared as one set.
    for (int k = 0; k < processes; ++k) {
        running.push_back(std::make_unique<QProcess>());
        running.back()->start(
            driver(), {QStringLiteral("save"), url, QString::number(each), QStringLiteral("P%1").arg(k)});
    }
    std::set<QString> reported;
    std::set<qint64> ids;
    for (const auto &p : running) {
        QVERIFY(p->waitForFinished(240000));
        QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0,
                 p->readAllStandardError().constData());
        for (const QByteArray &line : p->readAllStandardOutput().split('\n'))
            if (!line.isEmpty()) {
                // The two words of the driver's line. The code is read up to the next blank, so
                // the driver's prefixes must not hold one.
                ids.insert(line.split(' ').value(0).toLongLong());
                reported.insert(QString::fromUtf8(line.split(' ').value(1)));
            }
    }
    // Sets drop duplicates, so a number or a code given out twice would make the size fall short
    // of the 4000 on PostgreSQL or the 400 on SQLite.
    QCOMPARE(ids.size(), size_t(processes * each));
    QCOMPARE(reported.size(), size_t(processes * each));
    Location l;
    parseLocation(url, l);
    QString error;
    const std::unique_ptr<Journal> j = Journal::open(l, Journal::Open::Existing, error);
    QVERIFY2(j, qPrintable(error));
    const std::optional<std::vector<RecordSummary>> all = j->list({});
    // With the number of records right, each of them known by its number and the codes the same
    // set, no sheet is missing, doubled or foreign.
    QCOMPARE(all->size(), size_t(processes * each));
    std::set<QString> codes;
    for (const RecordSummary &r : *all) {
        QVERIFY(ids.count(r.id));
        codes.insert(r.code);
    }
    QCOMPARE(codes, reported);
    // check() returns what it finds wrong as a list of texts; an empty one means that all records
    // hold.
    QCOMPARE(*j->check(), QStringList());
}

// No server where the URL points: one line that says so, status 2.
void JournalProcessTest::serverUnreachable()
{
    // A port on this machine that nothing listens on: one the system hands out, given back.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0, which asks the system for a free one; getsockname() then tells
    // which it was. The socket never listens, and once it is closed a connection to that port is
    // refused at once instead of running into a timeout.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    QVERIFY(::bind(probe, reinterpret_cast<sockaddr *>(&address), size) == 0);
    QVERIFY(::getsockname(probe, reinterpret_cast<sockaddr *>(&address), &size) == 0);
    ::close(probe);
    const int port = ntohs(address.sin_port);
    const QString url = QStringLiteral("postgresql://tala@127.0.0.1:%1/journal").arg(port);
    const QProcessEnvironment env = environment(m_home.path());
    Run r = runProgram(talaProgram(),
                       {QStringLiteral("score"), QStringLiteral("lsi"), example(QStringLiteral("lsi")),
                        QStringLiteral("--save"), QStringLiteral("--database"), url},
                       env);
    VERIFY_ONE_LINE_FAILURE(
        r, 2, QStringLiteral("tala score: nothing saved: cannot open the journal at %1: ").arg(url));
    QVERIFY2(r.err.contains(QStringLiteral("Connection refused")), qPrintable(r.err));
    QCOMPARE(r.out, QString()); // nothing scored either: the journal is opened first
    r = runProgram(talaProgram(),
                   {QStringLiteral("journal"), QStringLiteral("list"), QStringLiteral("--database"), url},
                   env);
    VERIFY_ONE_LINE_FAILURE(r, 2, QStringLiteral("tala journal: cannot open the journal at %1: ").arg(url));
    // A host of percent-encoded slashes stands for the folder of a Unix socket. The URL is shown
    // as it was given, while the reason after it names the decoded folder, /nonexistent/socket.
    const QString socket = QStringLiteral("postgresql://tala@%2Fnonexistent%2Fsocket/journal");
    r = runProgram(talaProgram(),
                   {QStringLiteral("journal"), QStringLiteral("list"), QStringLiteral("--database"), socket},
                   env);
    // The URL is written out instead of put in with arg(), which would take the %2 of %2F for a
    // place marker.
    VERIFY_ONE_LINE_FAILURE(
        r, 2,
        QStringLiteral(
            "tala journal: cannot open the journal at postgresql://tala@%2Fnonexistent%2Fsocket/journal: "));
    QVERIFY2(r.err.contains(QStringLiteral("/nonexistent/socket")), qPrintable(r.err));
}

// A database that may not be written: one line, status 2, nothing saved; reading still works.
void JournalProcessTest::readOnlyDatabase()
{
    Backend backend;
    const Location l = backend.fresh();
    const QString url = l.display();
    const QProcessEnvironment env = environment(m_home.path());
    // Three records from before the database is made read-only, so the list at the end has
    // something to read.
    QCOMPARE(
        runProgram(driver(), {QStringLiteral("save"), url, QStringLiteral("3"), QStringLiteral("ro")}, env)
            .status,
        0);
    // The program stands first, so the list can be used in both ways below: split into program and
    // arguments, or handed whole to inNamespace().
    const QStringList save{talaProgram(),
                           QStringLiteral("score"),
                           QStringLiteral("lsi"),
                           example(QStringLiteral("lsi")),
                           QStringLiteral("--save"),
                           QStringLiteral("--database"),
                           url};
    Run r;
    if (journaltest::onPostgreSQL()) {
        QSqlDatabase db = Backend::raw(l, QStringLiteral("ro"));
        // The setting is the default for sessions that begin later, so it takes hold in the
        // program's own connection without any change to the program or the URL.
        QVERIFY(QSqlQuery(db).exec(
            QStringLiteral("ALTER DATABASE %1 SET default_transaction_read_only = on").arg(l.database)));
        db.close();
        // Lets go of the connection before its name is removed; Qt warns of a connection still in
        // use otherwise.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("ro"));
        r = runProgram(save.first(), save.mid(1), env);
        // The example's refused row is named first; then the one line of the failed save.
        QCOMPARE(r.status, 2);
        const QStringList err = r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(err.size(), 2);
        QVERIFY2(
            err.last().startsWith(
                QStringLiteral("tala score: nothing saved: saving to the journal at %1 failed: ").arg(url))
                && err.last().contains(QStringLiteral("read-only transaction")),
            qPrintable(r.err));
    } else {
        if (!namespacesWork())
            QSKIP("no mount namespace to make a read-only file system in (unshare -rm)");
        // The journal's folder mounted read-only over itself: the file, its log and the folder.
        const QString folder = QFileInfo(l.path).absolutePath();
        // The folder is first mounted over itself because only a mount can be made read-only, not
        // a plain folder. The $0 in this text is replaced by the folder's path before the shell
        // sees it; left in, it would be the shell's own $0, the word `sh`.
        r = runProgram(
            QStringLiteral("unshare"),
            inNamespace(QStringLiteral("mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\"")
                            .replace(QStringLiteral("$0"), folder),
                        save),
            env);
        // One line only, where PostgreSQL gave two: on SQLite the failure comes before the
        // example's refused row is named.
        VERIFY_ONE_LINE_FAILURE(r, 2, QStringLiteral("tala score: nothing saved: "));
        QVERIFY2(r.err.contains(QStringLiteral("the disk it is on is read-only")), qPrintable(r.err));
    }
    r = runProgram(talaProgram(),
                   {QStringLiteral("journal"), QStringLiteral("list"), QStringLiteral("--database"), url},
                   env);
    // The heading and the driver's three records, so the failed save added nothing. On SQLite this
    // list runs outside the namespace, on the same file; on PostgreSQL the read-only default still
    // applies.
    QCOMPARE(r.out.count(QLatin1Char('\n')), 4);
}

// A disk that fills up while saving: one line, status 2, and the journal as it was before.
void JournalProcessTest::diskFull()
{
    if (journaltest::onPostgreSQL())
        QSKIP("the server's disk is the server's");
    if (!namespacesWork())
        QSKIP("no mount namespace to make a small file system in (unshare -rm)");
    const QProcessEnvironment env = environment(m_home.path());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("journal.sqlite"));
    // Enough rows to outgrow a file system of 1 MiB; the journal made and filled a little in
    // the same namespace, then checked there too (nothing outside sees that file system).
    const QString input = dir.filePath(QStringLiteral("rows.csv"));
    QFile f(input);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Some 100 bytes a row make about half a megabyte of input. It lies in `dir`, outside the
    // small file system, so that only the journal uses up the space there.
    for (int i = 0; i < 5000; ++i)
        f.write("s" + QByteArray::number(i) + "," + QByteArray(97, i % 2 ? '1' : '0') + "\n");
    f.close();
    const QString small = dir.filePath(QStringLiteral("small"));
    // The folder has to exist before the script can mount the small file system on it.
    QVERIFY(QDir().mkpath(small));
    const QString journalPath = small + QStringLiteral("/journal.sqlite");
    // $0 is the program, given after the script's text. What the test reads goes to standard
    // error, so the statuses, the line counts and the messages arrive in one stream in the order
    // they happened; the scored rows go to a file outside the small file system.
    const QString script =
        QStringLiteral(
            "mount -t tmpfs -o size=1m tmpfs '%1' && \"$0\" score lsi '%2' --save --database '%3' "
            ">'%4/scored.csv'; echo \"status $?\" >&2; "
            "\"$0\" journal list --database '%3' | wc -l >&2; \"$0\" journal check --database '%3' >&2; true")
            .arg(small, example(QStringLiteral("lsi")), journalPath, dir.path());
    // First two sheets fit; then five thousand do not.
    const QString full =
        QStringLiteral(
            "\"$0\" score lsi '%1' --save --database '%2' >'%3/scored.csv'; echo \"status $?\" >&2; "
            "\"$0\" journal list --database '%2' | wc -l >&2; \"$0\" journal check --database '%2' >&2")
            .arg(input, journalPath, dir.path());
    // Both parts run in one shell and so in one mount namespace, which is what lets the second
    // find the journal of the first. The semicolon starts the second part whatever the first ended
    // with, and the file system is gone when the shell ends.
    const Run r = runProgram(QStringLiteral("unshare"),
                             {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
                              script + QStringLiteral("; ") + full, talaProgram()},
                             env);
    const QStringList out = r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The first run: two saved, 3 lines listed, the check passes.
    QVERIFY2(out.size() >= 8, qPrintable(r.err));
    QVERIFY2(out.contains(QStringLiteral("status 1")), qPrintable(r.err));
    // Three lines on from `status 1`: the line count and the check of the first run come between,
    // and this is the first line of the second run. With `status 1` at 2, the count is 3, the
    // check 4, the failure 5, `status 2` 6, the second count 7 and the second check 8.
    const qsizetype second = out.indexOf(QStringLiteral("status 1")) + 3;
    // The second: one line saying the disk is full, status 2, the journal as before and whole.
    QVERIFY2(out.at(second - 1).startsWith(QStringLiteral("/"))
                 && out.at(second - 1).endsWith(QStringLiteral("2 records, all hold")),
             qPrintable(r.err));
    QVERIFY2(out.at(second).startsWith(QStringLiteral("tala score: nothing saved: "))
                 && out.at(second).contains(QStringLiteral("full")),
             qPrintable(r.err));
    QCOMPARE(out.at(second + 1), QStringLiteral("status 2"));
    // The heading and the two records of the first run: of the five thousand, those that would
    // still have fitted were not kept either.
    QCOMPARE(out.at(second + 2), QStringLiteral("3"));
    QVERIFY2(out.at(second + 3).endsWith(QStringLiteral("2 records, all hold")), qPrintable(r.err));
}

namespace {

// What can be seen of a database from outside: its tables and their rows, and for SQLite the
// file's bytes and whether a log or shared-memory file appeared beside it.
QString outside(const Location &l)
{
    QStringList seen;
    {
        // In a block of its own, so that the connection and the query are gone before the
        // connection's name is removed, and the file is read below with nobody holding it open
        // here.
        QSqlDatabase db = Backend::raw(l, QStringLiteral("outside"));
        QSqlQuery q(db);
        q.exec(l.kind == Location::SQLite
                   ? QStringLiteral("SELECT name FROM sqlite_master ORDER BY name")
                   : QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = "
                                    "current_schema() ORDER BY table_name"));
        while (q.next())
            seen << q.value(0).toString();
        // Without the table this query fails and adds no rows, so a lost table shows as a
        // difference in the text and needs no check of its own.
        q.exec(QStringLiteral("SELECT id, total FROM invoices ORDER BY id"));
        while (q.next())
            seen << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("outside"));
    if (l.kind == Location::SQLite) {
        // The bytes as hex, which joins into a text and compares exactly; it finds a change in the
        // file's header that no query would show.
        QFile f(l.path);
        if (f.open(QIODevice::ReadOnly))
            seen << QString::fromLatin1(f.readAll().toHex());
        for (const char *beside : {"-wal", "-shm", "-journal"})
            if (QFile::exists(l.path + QLatin1String(beside)))
                seen << QLatin1String(beside);
    }
    return seen.join(QLatin1Char('\n'));
}

} // namespace

// Another program's database: every command refuses it in one line and leaves it as it was.
void JournalProcessTest::foreignDatabaseLeftAsItIs()
{
    Backend backend;
    const Location l = backend.fresh();
    {
        QSqlDatabase db = Backend::raw(l, QStringLiteral("other"));
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE invoices (id INTEGER PRIMARY KEY, total TEXT)")));
        QVERIFY(q.exec(QStringLiteral("INSERT INTO invoices (id, total) VALUES (1, '12.50')")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    // Taken through the same function as the later snapshots, so whatever looking at the database
    // does to it is the same on both sides.
    const QString before = outside(l);
    const QString url = l.display();
    QProcessEnvironment env = environment(m_home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.path()); // the report's toolkit asks for one
    const QString pdf = m_home.filePath(QStringLiteral("foreign.pdf"));
    const QString copy = m_home.filePath(QStringLiteral("foreign-copy.sqlite"));
    // Commands that read, commands that write and commands that make a file, since each must
    // notice the foreign tables before it does its work. A new command that opens the journal
    // belongs in this list.
    const QList<QStringList> commands{
        {QStringLiteral("journal"), QStringLiteral("list")},
        {QStringLiteral("journal"), QStringLiteral("show"), QStringLiteral("1")},
        {QStringLiteral("journal"), QStringLiteral("export"), QStringLiteral("--method"),
         QStringLiteral("lsi")},
        {QStringLiteral("journal"), QStringLiteral("audit")},
        {QStringLiteral("journal"), QStringLiteral("check")},
        {QStringLiteral("journal"), QStringLiteral("report"), QStringLiteral("1"), QStringLiteral("--pdf"),
         pdf},
        {QStringLiteral("journal"), QStringLiteral("erase"), QStringLiteral("S-1")},
        {QStringLiteral("journal"), QStringLiteral("backup"), copy},
        {QStringLiteral("score"), QStringLiteral("lsi"), example(QStringLiteral("lsi")),
         QStringLiteral("--save")},
    };
    for (const QStringList &command : commands) {
        const Run r =
            runProgram(talaProgram(), command + QStringList{QStringLiteral("--database"), url}, env);
        QVERIFY2(r.status == 2, qPrintable(command.join(QLatin1Char(' ')) + QLatin1Char(' ') + r.err));
        // Compared at the end, as the beginning differs: `tala score` says first that nothing was
        // saved. The count of newlines makes sure that there is nothing but this one line.
        QVERIFY2(
            r.err.endsWith(
                QStringLiteral("cannot open the journal at %1: the database holds tables but no journal; it "
                               "is left as it is\n")
                    .arg(url))
                && r.err.count(QLatin1Char('\n')) == 1,
            qPrintable(command.join(QLatin1Char(' ')) + QLatin1Char(' ') + r.err));
        // Compared after each command and not once at the end, so the failure comes at the command
        // that changed the database.
        QCOMPARE(outside(l), before);
    }
    // The report and the backup must not leave an empty or half-made file where they were refused.
    QVERIFY(!QFile::exists(pdf));
    QVERIFY(!QFile::exists(copy));
}

// A disk full when the journal is opened: said so, in one line.
void JournalProcessTest::fullDiskSaidSo()
{
    if (journaltest::onPostgreSQL())
        QSKIP("the server's disk is the server's");
    if (!namespacesWork())
        QSKIP("no mount namespace to make a small file system in (unshare -rm)");
    QTemporaryDir dir;
    const QString small = dir.filePath(QStringLiteral("small"));
    QVERIFY(QDir().mkpath(small));
    const QString journalPath = small + QStringLiteral("/journal.sqlite");
    // A journal made on a small file system, which is then filled up to the last block; the
    // journal's log and shared memory are made anew on opening, where there is no room.
    const QString script =
        QStringLiteral("mount -t tmpfs -o size=1m tmpfs '%1' && \"$0\" score lsi '%2' --save --database '%3' "
                       ">'%4/scored.csv' 2>&1; dd if=/dev/zero of='%1/filler' bs=4k 2>'%4/filler.err'; "
                       "\"$0\" score lsi '%2' --save --database '%3' >'%4/scored.csv'; "
                       "echo \"status $?\" >&2; \"$0\" journal list --database '%3' >'%4/list.csv'; "
                       "echo \"status $?\" >&2")
            .arg(small, example(QStringLiteral("lsi")), journalPath, dir.path());
    const Run r =
        runProgram(QStringLiteral("unshare"),
                   {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"), script, talaProgram()},
                   environment(m_home.path()));
    const QStringList err = r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Two failed commands with a status line each. The first save, which makes the journal, sends
    // both its streams to a file, and so does dd its own complaint when the space runs out, which
    // keeps them out of this count.
    QCOMPARE(err.size(), 4);
    QVERIFY2(err.at(0).startsWith(QStringLiteral("tala score: nothing saved: cannot open the journal at %1: "
                                                 "the disk is full")
                                      .arg(journalPath)),
             qPrintable(r.err));
    QCOMPARE(err.at(1), QStringLiteral("status 2"));
    // Listing only reads, but opening needs room for the files beside the journal, so it fails for
    // the same reason as the save.
    QVERIFY2(
        err.at(2).startsWith(
            QStringLiteral("tala journal: cannot open the journal at %1: the disk is full").arg(journalPath)),
        qPrintable(r.err));
    QCOMPARE(err.at(3), QStringLiteral("status 2"));
}

// The server ends the connection in the middle of a save: one line, status 2.
void JournalProcessTest::connectionLostMidSave()
{
    if (!journaltest::onPostgreSQL())
        QSKIP("a PostgreSQL server");
    Backend backend;
    const Location l = backend.fresh();
    // A name no other connection on the server has, so that the search below finds this run of the
    // program and ends nobody else's session.
    const QString name = QStringLiteral("tala_lost_%1").arg(QRandomGenerator::global()->generate());
    const QString url = l.display() + QStringLiteral("?application_name=") + name;
    const QString input = m_home.filePath(name + QStringLiteral(".csv"));
    QFile f(input);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // About 20 MB of sheets, to keep the save going long enough for the search below to catch it
    // at work.
    for (int i = 0; i < 200000; ++i)
        f.write("s" + QByteArray::number(i) + "," + QByteArray(97, i % 2 ? '1' : '0') + "\n");
    f.close();
    QProcess p;
    p.setProcessEnvironment(environment(m_home.path()));
    // To a file, so the scored rows of so large an input are not gathered in the memory of the
    // test.
    p.setStandardOutputFile(m_home.filePath(name + QStringLiteral(".out")));
    p.start(talaProgram(),
            {QStringLiteral("score"), QStringLiteral("lsi"), input, QStringLiteral("--save"),
             QStringLiteral("--database"), url});
    QVERIFY(p.waitForStarted());
    // Its connection ended by the server while it stores a batch of records.
    int ended = 0;
    {
        QSqlDatabase db = Backend::raw(l, QStringLiteral("ender"));
        QSqlQuery q(db);
        // Looks about every 10 milliseconds, up to 600 times, and gives up early once the
        // connection was ended or the program is done.
        for (int tries = 0; tries < 600 && ended == 0 && p.state() == QProcess::Running; ++tries) {
            QTest::qWait(10);
            // Ends the connection and counts it in one statement: 1 on a hit, 0 when nothing
            // matched. It matches only while a prepared statement is being executed, which puts
            // the loss in the midst of storing and not in opening the journal or between two
            // statements.
            q.prepare(QStringLiteral("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE "
                                     "application_name = ? AND state = 'active' AND query LIKE 'EXECUTE %'"));
            q.addBindValue(name);
            if (q.exec() && q.next())
                ended = q.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("ender"));
    QVERIFY(p.state() == QProcess::NotRunning || p.waitForFinished(120000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    // Checked before the program's status, so that a save that was never interrupted is reported
    // as that and not as a wrong exit code.
    QVERIFY2(ended == 1, qPrintable(err));
    QCOMPARE(p.exitCode(), 2);
    // The `()` looked for would be a reason in brackets with no text in it: the message must say
    // something even though the connection it would ask is gone.
    QVERIFY2(err.startsWith(QStringLiteral("tala score: nothing saved: "))
                 && err.count(QLatin1Char('\n')) == 1 && !err.contains(QStringLiteral("()")),
             qPrintable(err));
}

// A damaged journal's backup says the journal is damaged.
void JournalProcessTest::damagedJournalBackedUp()
{
    if (journaltest::onPostgreSQL())
        QSKIP("SQLite's file");
    Backend backend;
    const Location l = backend.fresh();
    const QProcessEnvironment env = environment(m_home.path());
    // Enough records for the table to spread over many pages; the size check that follows makes
    // sure of it.
    QCOMPARE(runProgram(driver(),
                        {QStringLiteral("save"), l.path, QStringLiteral("400"), QStringLiteral("dmg")}, env)
                 .status,
             0);
    // More than 196608 bytes, so the page damaged below, which begins at byte 163840, lies well
    // inside the file and writing to it does not make the file longer.
    QVERIFY(QFileInfo(l.path).size() > 16384 * 12);
    {
        // A page in the middle of the records' table made no page of a table at all.
        QFile f(l.path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Five bytes at the start of one page are overwritten and the rest is left alone. The file
        // keeps its size and its beginning, so it still opens as a journal and the damage is met
        // only when that page is read. The end of the block closes the file, which writes the
        // bytes out before the program runs.
        QVERIFY(f.seek(16384 * 10));
        QVERIFY(f.write(QByteArray::fromHex("0d0000ffff")) == 5);
    }
    const QString copy =
        m_home.filePath(QStringLiteral("damaged-%1.sqlite").arg(QRandomGenerator::global()->generate()));
    const Run r = runProgram(
        talaProgram(),
        {QStringLiteral("journal"), QStringLiteral("backup"), copy, QStringLiteral("--database"), l.path},
        env);
    VERIFY_ONE_LINE_FAILURE(
        r, 2,
        QStringLiteral("tala journal: backing up the journal at %1 failed: the journal is "
                       "damaged (")
            .arg(l.path));
    // A backup that stopped halfway must not stay behind, where it could be taken for a good one.
    QVERIFY(!QFile::exists(copy));
}

// A record's stored values exported exactly as stored, escapes and all, however the stored text
// is laid out.
void JournalProcessTest::exportedValuesExactly_data()
{
    QTest::addColumn<bool>("indented");
    QTest::newRow("compact, as saved") << false;
    QTest::newRow("laid out with blanks") << true;
}

// Puts an awkward text straight into the one record's stored values, then exports the record and
// looks for the text in its column. Both layouts of the stored JSON must give the same cell, so
// the export may not rely on how the text was laid out when saved.
void JournalProcessTest::exportedValuesExactly()
{
    QFETCH(bool, indented);
    Backend backend;
    const Location l = backend.fresh();
    const QString url = l.display();
    const QProcessEnvironment env = environment(m_home.path());
    QCOMPARE(
        runProgram(driver(), {QStringLiteral("save"), url, QStringLiteral("1"), QStringLiteral("v")}, env)
            .status,
        0);
    const QString odd = QStringLiteral("a\"b\\c\u0001 é ✓ \U0001F600");
    QString label;
    {
        QSqlDatabase db = Backend::raw(l, QStringLiteral("values"));
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SELECT method, value_texts FROM journal_record")) && q.next());
        const QString method = q.value(0).toString();
        QJsonObject values = QJsonDocument::fromJson(q.value(1).toString().toUtf8()).object();
        // The first value the method declares is the one replaced. Its label is also the heading
        // of its column, as the export below is asked for labels.
        label = tala::resultsDeclaration(journaltest::methodOf(method)).valueLabels().front();
        values[label] = odd;
        // No WHERE is needed: the driver saved a single record.
        q.prepare(QStringLiteral("UPDATE journal_record SET value_texts = ?"));
        q.addBindValue(QString::fromUtf8(
            QJsonDocument(values).toJson(indented ? QJsonDocument::Indented : QJsonDocument::Compact)));
        QVERIFY(q.exec());
        q.prepare(QStringLiteral("SELECT method FROM journal_record"));
        QVERIFY(q.exec() && q.next());
        // Carries the method and the label out of the block in one string, to be taken apart at
        // the first blank: `lsi Label5` gives `lsi` and `Label5`, and a label with blanks of its
        // own would stay whole.
        label = q.value(0).toString() + QLatin1Char(' ') + label;
    }
    QSqlDatabase::removeDatabase(QStringLiteral("values"));
    const QString method = label.section(QLatin1Char(' '), 0, 0);
    const Run r =
        runProgram(talaProgram(),
                   {QStringLiteral("journal"), QStringLiteral("export"), QStringLiteral("--method"), method,
                    QStringLiteral("--header"), QStringLiteral("labels"), QStringLiteral("--database"), url},
                   env);
    QCOMPARE(r.status, 0);
    // The header names the label; the record's line holds the text as one quoted cell in its place.
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    // The heading is split at plain commas, so this holds as long as no label contains one. The
    // result must be above 0: column 0 is the code, and -1 means that the label is not there.
    const qsizetype column = lines.at(0).split(QLatin1Char(',')).indexOf(label.section(QLatin1Char(' '), 1));
    QVERIFY2(column > 0, qPrintable(lines.at(0)));
    QString cell = odd;
    cell.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    // The cells before the column are joined again only to learn where it begins. For `v,5,"a...`
    // and column 2 they are `v,5`, three characters, so with the comma the cell starts at 4. The
    // cells before it must not hold commas themselves.
    const QStringList before = lines.at(1).split(QLatin1Char(',')).mid(0, column);
    // The closing quote and the comma after it are part of the comparison, so the cell has to end
    // where the text does and not merely begin with it.
    QVERIFY2(lines.at(1)
                 .mid(before.join(QLatin1Char(',')).size() + 1)
                 .startsWith(QLatin1Char('"') + cell + QStringLiteral("\",")),
             qPrintable(lines.at(1)));
}

// A main function with a QCoreApplication, which is enough for QProcess and qWait() and needs no
// display. The include after it brings in moc's code, needed here because the class with Q_OBJECT
// is declared in a .cpp file.
QTEST_GUILESS_MAIN(JournalProcessTest)
#include "journalprocess_test.moc"
