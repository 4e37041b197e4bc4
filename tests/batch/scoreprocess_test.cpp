// The built program run as `tala score`: exit statuses, standard output and standard error, the
// regional separator from the environment, the examples, and no display needed: with no
// display to reach and the X11 platform asked for, a QApplication would not start.
#include "batch/sheetscorer.h"
#include "methods/method.h"
#include "support/programrun.h"
#include "support/readback.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <unistd.h>

namespace {

using programrun::Run;

// This is the default environment of both helpers below. A default argument is evaluated at each
// call, so a test that changes its own copy leaves later runs as they were.
QProcessEnvironment environment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The program under the test's own locale (tests/CMakeLists.txt: C.UTF-8, and ru_RU.UTF-8).
    return env;
}

// Where the program's standard output goes.
enum class Output {
    // The default. Only here can a test compare the program's standard output.
    Pipe,   // read by the test
    Full,   // a full device (programrun::fullDevice): every write fails with ENOSPC
    Closed, // no descriptor 1 at all
};

// The program with the arguments after its name: `tala score` and `tala journal`.
Run runTala(const QStringList &arguments, const QByteArray &input = {},
            const QProcessEnvironment &env = environment(), Output output = Output::Pipe)
{
    // The order counts: environment and output are set on the QProcess first, because
    // programrun::run takes it ready made and adds the program, the arguments and the input.
    QProcess p;
    p.setProcessEnvironment(env);
    // fullDevice() may return an empty name, where the device node could not be made. A caller
    // that asks for Full checks that first, as failedWrites() does.
    if (output == Output::Full)
        p.setStandardOutputFile(programrun::fullDevice());
    // The modifier runs in the child process, between fork and exec, so only async-signal-safe
    // calls such as close() belong in it. Afterwards descriptor 1 is the lowest free number (as
    // long as 0 stays open), and the next file the program opens would get it.
    if (output == Output::Closed)
        p.setChildProcessModifier([] { ::close(STDOUT_FILENO); });
    return programrun::run(p, programrun::tala(), arguments, input);
}

// Puts the subcommand before the arguments, so the tests of `tala score` leave it out:
// run({"lsi"}) starts `tala score lsi`. Tests of `tala journal` call runTala() and name the
// subcommand themselves.
Run run(const QStringList &arguments, const QByteArray &input = {},
        const QProcessEnvironment &env = environment(), Output output = Output::Pipe)
{
    return runTala(QStringList{QStringLiteral("score")} + arguments, input, env, output);
}

using programrun::example;

// A heading line and two LSI sheets of 97 answers in one cell each, a with only ones and b with
// only zeros. Adjacent literals are joined before the + operators apply, so "\n" and "b," form one
// piece between the two arrays.
const QByteArray kRows = "id,answers\n"
                         "a,"
    + QByteArray(97, '1')
    + "\n"
      "b,"
    + QByteArray(97, '0') + "\n";
// What kRows must give, byte for byte: identifier, eight scales and an error column. The error
// cell of a scored row is empty, so such a row ends in a comma, which examples() relies on. The
// eight values of a add up to 97, its number of ones. They are whole numbers, so the regional
// separator does not show.
const QString kOut = QString::fromUtf8(
    "id,Шкала A :,Шкала B :,Шкала C :,Шкала D :,Шкала E :,Шкала F :,Шкала G :,Шкала H :,error\n"
    "a,13,12,14,10,13,13,12,10,\n"
    "b,0,0,0,0,0,0,0,0,\n");

} // namespace

// Each test starts the built program as a child process and judges it by its exit status, its
// streams and the files it writes. Qt Test calls a slot named x_data before x and then runs x once
// for each row added there, so the column names and types in the two must agree.
class ScoreProcessTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before the other slots, and a failure here keeps them from running. An
    // unset variable gives an empty path, which is not executable either, so a wrong setup is told
    // once and not as a failure of each test.
    void initTestCase()
    {
        QVERIFY2(QFileInfo(qEnvironmentVariable("TALA_EXECUTABLE")).isExecutable(),
                 "TALA_EXECUTABLE names no program");
    }
    void statuses_data();
    void statuses();
    void runsWithoutADisplay();
    void regionalSeparator();
    void examples_data();
    void examples();
    void headers_data();
    void headers();
    void utf8ReadAsCp1251();
    void spreadsheetNumbers_data();
    void spreadsheetNumbers();
    void failedWrites_data();
    void failedWrites();
    void messages_data();
    void messages();
    void codebookBesideItsFile_data();
    void codebookBesideItsFile();
    void typedMinutesAsNumbers();
    void savHoldsWhatItIsGiven();

private:
    // A member and not a local: messages_data() writes paths inside it into its rows, and
    // messages() uses them after that function has returned. The folder goes when the test object
    // is destroyed.
    QTemporaryDir m_dir; // the journals of the messages' rows
};

// The three exit statuses: 0 when each row was scored, 1 when some row was not, 2 when the command
// itself could not be carried out. With status 2 these rows expect an empty standard output.
void ScoreProcessTest::statuses_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("all scored") << QStringList{QStringLiteral("lsi")} << kRows << 0 << kOut << QString();
    QTest::newRow("a row not scored")
        << QStringList{QStringLiteral("lsi"), QStringLiteral("-")} << kRows + "c,01\n"
        << 1 << kOut + QStringLiteral("c,,,,,,,,,\"2 answers in one cell, expected 97\"\n")
        << QStringLiteral("line 4: 2 answers in one cell, expected 97\n");
    // The message lists the methods by name and in order, so a method added, renamed or moved
    // changes this text and the list in messages_data().
    QTest::newRow("unknown method")
        << QStringList{QStringLiteral("x")} << QByteArray() << 2 << QString()
        << QStringLiteral("tala score: unknown method 'x'; the methods: leary, b5, lsi, schutz, "
                          "thomas, guilford, pspt, schmieschek, d44, mlv\nTry 'tala score --help'.\n");
    // The reason after the path is the system's own text for a missing file, and the message ends
    // with the pointer to --help, as for a wrong option.
    QTest::newRow("unreadable file")
        << QStringList{QStringLiteral("lsi"), QStringLiteral("/nonexistent")} << QByteArray() << 2
        << QString()
        << QStringLiteral("tala score: cannot read /nonexistent: No such file or directory\n"
                          "Try 'tala score --help'.\n");
    // --decimal is the beginning of --decimal-point, the option used in regionalSeparator(). A
    // shortened option must be refused and not completed.
    QTest::newRow("bad option") << QStringList{QStringLiteral("lsi"), QStringLiteral("--decimal")}
                                << QByteArray() << 2 << QString()
                                << QStringLiteral(
                                       "tala score: Unknown option 'decimal'.\nTry 'tala score --help'.\n");
}

void ScoreProcessTest::statuses()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    // QCOMPARE leaves the function at the first difference. With standard error compared first, a
    // failing row shows the program's own complaint before a bare status number.
    const Run r = run(arguments, input);
    QCOMPARE(r.err, err);
    QCOMPARE(r.out, out);
    QCOMPARE(r.status, status);
}

void ScoreProcessTest::runsWithoutADisplay()
{
    // Without the two display variables a desktop session around the test cannot help the program,
    // and xcb rules out a platform plugin that works without a display. A run that creates a GUI
    // application at start would therefore fail here.
    QProcessEnvironment env = environment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    const Run r = run({QStringLiteral("lsi")}, kRows, env);
    QCOMPARE(r.err, QString());
    QCOMPARE(r.out, kOut);
    QCOMPARE(r.status, 0);
    // The help text takes another way through the program than scoring does, so it is tried in the
    // same environment.
    const Run help = run({QStringLiteral("--help")}, {}, env);
    QCOMPARE(help.status, 0);
    QVERIFY(help.out.startsWith(QStringLiteral("Usage: tala score")));
}

// The separator of the user's regional settings, unless --decimal-point.
void ScoreProcessTest::regionalSeparator()
{
    // One sheet of 128 answers in one cell. The score has to have a fraction, since a whole number
    // would show no separator. The answers start at index 2, after "s,", so the loop sets the
    // first eight of them to 1.
    QByteArray row = "s," + QByteArray(128, '0') + '\n';
    for (int i = 0; i < 8; ++i)
        row[2 + i] = '1'; // octants I and II: dominance 6.8
    // LC_ALL outranks LANG and the other LC_ variables, so these runs do not depend on the locale
    // the test itself was started in.
    QProcessEnvironment russian = environment();
    russian.insert(QStringLiteral("LC_ALL"), QStringLiteral("ru_RU.UTF-8"));
    // The fields stay separated by commas, so a number with a decimal comma has to be quoted:
    // "6,8" is one cell, while a bare 6,8 would be two.
    QVERIFY(run({QStringLiteral("leary")}, row, russian).out.contains(QStringLiteral(",\"6,8\",")));
    QVERIFY(run({QStringLiteral("leary"), QStringLiteral("--decimal-point")}, row, russian)
                .out.contains(QStringLiteral(",6.8,")));
    QProcessEnvironment english = environment();
    english.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    QVERIFY(run({QStringLiteral("leary")}, row, english).out.contains(QStringLiteral(",6.8,")));
}

// The rows come from the program's own list of methods, so a new method is tested without a change
// here, and fails until it has an example file.
void ScoreProcessTest::examples_data()
{
    QTest::addColumn<QString>("name");
    for (const tala::Method &m : tala::methods())
        QTest::addRow("%s", qPrintable(m.latinName)) << m.latinName;
}

// Every example scores all its rows but one, whose faults it names.
void ScoreProcessTest::examples()
{
    QFETCH(QString, name);
    QVERIFY2(QFileInfo::exists(example(name)), qPrintable(example(name)));
    // The status is 1 because each example holds one faulty sheet on purpose. An example whose
    // rows were all good would fail this test.
    const Run r = run({name, example(name)});
    QCOMPARE(r.status, 1);
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // At least a heading, one scored row and the faulty one. Without this check a file with
    // nothing but a faulty row would pass.
    QVERIFY(lines.size() >= 3);
    int failed = 0;
    // Skips the heading, then counts the rows that do not end in a comma. The error column is the
    // last, so a scored row ends in a comma and a refused one in its fault.
    for (const QString &line : lines.mid(1))
        if (!line.endsWith(QLatin1Char(',')))
            ++failed;
    QCOMPARE(failed, 1);
    QVERIFY(!r.err.isEmpty());
    // The one faulty row may have several faults and so several lines. Each must begin with its
    // line number; a message about the run as a whole, which begins with "tala score:", would fail
    // here.
    for (const QString &line : r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        QVERIFY2(line.startsWith(QStringLiteral("line ")), qPrintable(line));
}

// Four styles of heading for each method: an identifier's name or none, and item numbers bare or
// with a Cyrillic or Latin letter in front. In the last style the first cell is empty and the rest
// are plain numbers, the form nearest to a real sheet.
void ScoreProcessTest::headers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("first");  // the identifier's heading
    QTest::addColumn<QString>("prefix"); // of each item number
    for (const tala::Method &m : tala::methods()) {
        // The array has to live as long as the loop body, because name points into its bytes and
        // the four addRow calls read it as a printf argument.
        const QByteArray latin = m.latinName.toLatin1();
        const char *name = latin.constData();
        QTest::addRow("%s, ФИО and numbers", name) << m.latinName << QStringLiteral("ФИО") << QString();
        QTest::addRow("%s, Испытуемый and в1 ...", name)
            << m.latinName << QStringLiteral("испытуемый") << QStringLiteral("в");
        QTest::addRow("%s, КОД and Q1 ...", name)
            << m.latinName << QStringLiteral("КОД") << QStringLiteral("Q");
        QTest::addRow("%s, numbers only", name) << m.latinName << QString() << QString();
    }
}

// A first row of headings is no sheet, for every method, even where small numbers are answers,
// and it is said to have been taken for one; the rows after it score as they do alone.
void ScoreProcessTest::headers()
{
    QFETCH(QString, name);
    QFETCH(QString, first);
    QFETCH(QString, prefix);
    QFile file(example(name));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Reads past the example's own heading, so that the next line read is a sheet. That line keeps
    // its newline and can be given to the program as it is.
    file.readLine();
    const QByteArray row = file.readLine(); // the example's first sheet, which scores
    const tala::Method *method = tala::batch::findMethod(name);
    QVERIFY(method);
    // Made only to learn how wide a sheet of this method is, through items() and hasTime(). The
    // scoring under test is done by the started program, so the separator given here has no effect
    // on the results compared.
    const tala::batch::SheetScorer scorer = tala::batch::SheetScorer::forMethod(*method, QLatin1Char('.'));
    // Builds a heading with one cell for each item, for instance КОД,Q1,Q2 and so on up to
    // items().
    QString header = first;
    for (int k = 1; k <= scorer.items(); ++k)
        header += QLatin1Char(',') + prefix + QString::number(k);
    // A method with a time field has one more cell at the end of the sheet, so the heading gets
    // one as well and keeps the width of the row below it.
    if (scorer.hasTime())
        header += QStringLiteral(",время");
    // The reference run: the sheet without a heading must score by itself. Only then does equal
    // output below show that the heading neither changed a result nor added a row.
    const Run alone = run({name}, row);
    QCOMPARE(alone.status, 0);
    const Run headed = run({name}, header.toUtf8() + '\n' + row);
    QCOMPARE(headed.err, QStringLiteral("line 1: taken as a header, not scored\n"));
    QCOMPARE(headed.out, alone.out);
    QCOMPARE(headed.status, 0);
}

// A file of UTF-8 text read as cp1251 is refused in one line that names its encoding, and
// nothing of it is saved; a file in cp1251 is read as ever.
void ScoreProcessTest::utf8ReadAsCp1251()
{
    // The tail of a row, from the comma after the identifier to the newline, so a row is written
    // as identifier + answers.
    const QByteArray answers = "," + QByteArray(97, '1') + "\n";
    const QByteArray utf8 = "id,answers\nS-1" + answers + QStringLiteral("Петров").toUtf8() + answers;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("utf8.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(utf8);
    file.close();
    const QString journal = dir.filePath(QStringLiteral("journal.sqlite"));
    const QString refused =
        QStringLiteral("tala score: %1 is UTF-8 text, not cp1251 (line 3): leave out --encoding cp1251\n")
            .arg(path);
    const Run saved =
        run({QStringLiteral("lsi"), path, QStringLiteral("--encoding"), QStringLiteral("cp1251"),
             QStringLiteral("--save"), QStringLiteral("--database"), journal});
    QCOMPARE(saved.err, refused + QStringLiteral("tala score: nothing saved\n"));
    QCOMPARE(saved.status, 2);
    // Looks into the same journal with the other subcommand. One newline means the list printed
    // its heading and no record.
    const Run list =
        runTala({QStringLiteral("journal"), QStringLiteral("list"), QStringLiteral("--database"), journal});
    QCOMPARE(list.out.count(QLatin1Char('\n')), 1); // the header alone
    // Without a file argument the message must name standard input in place of a path.
    QCOMPARE(run({QStringLiteral("lsi"), QStringLiteral("--encoding"), QStringLiteral("cp1251")}, utf8).err,
             QStringLiteral("tala score: standard input is UTF-8 text, not cp1251 (line 3): leave out"
                            " --encoding cp1251\n"));
    // The same rows in cp1251, the letters of «Петров» and «Иванов» among them (bytes that
    // follow a UTF-8 lead byte).
    const QByteArray cp1251 =
        "id,answers\n\xCF\xE5\xF2\xF0\xEE\xE2" + answers + "\xC8\xE2\xE0\xED\xEE\xE2" + answers;
    // These bytes cannot pass for UTF-8: 0xCF opens a two-byte sequence there, but the 0xE5 after
    // it is no continuation byte, which lies between 0x80 and 0xBF. The text must therefore be
    // taken as cp1251 without complaint.
    const Run read =
        run({QStringLiteral("lsi"), QStringLiteral("--encoding"), QStringLiteral("cp1251")}, cp1251);
    QCOMPARE(read.err, QString());
    QCOMPARE(read.status, 0);
    // Finding the names in Cyrillic shows the bytes were decoded as cp1251. The 13 after each is
    // the first scale of a sheet of ones, as for row a in kOut.
    QVERIFY2(read.out.contains(QStringLiteral("\nПетров,13,"))
                 && read.out.contains(QStringLiteral("\nИванов,13,")),
             qPrintable(read.out));
}

void ScoreProcessTest::spreadsheetNumbers_data()
{
    // A spreadsheet number keeps 15 significant digits and no leading zeros. An answer string
    // typed into a numeric cell therefore comes back with zeros from the 16th digit on, or
    // shortened, or as a single 0. The rows go through these forms, and an empty err marks a sheet
    // that must score.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QString>("err");
    const QString padded = QStringLiteral(
        "line 1: %1 digits in one cell, the last %2 of them zeros: a spreadsheet took the answers"
        " for a number and kept only its first 15 digits; format the column as text and type the"
        " answers again\n");
    const QString zero =
        QStringLiteral("line 1: 0 in place of %1 answers: a spreadsheet took the answers, all"
                       " zeros, for a number; format the column as text and type the answers"
                       " again\n");
    // 15 digits as typed and 15 zeros make the 30 answers of the method, so the length alone would
    // not give the fault away.
    QTest::newRow("Thomas, 30 digits padded")
        << QStringLiteral("thomas") << QByteArray("s,101010101010101000000000000000\n")
        << padded.arg(30).arg(15);
    // 15 + 82 = 97 digits, again exactly the number of answers.
    QTest::newRow("LSI, 97 digits padded")
        << QStringLiteral("lsi") << QByteArray("s,110011001100111" + QByteArray(82, '0') + "\n")
        << padded.arg(97).arg(82);
    // 15 + 60 = 75 digits where 97 are needed: the 22 missing ones were zeros at the front, which
    // a number does not keep. The message must name the spreadsheet as the cause and not merely a
    // wrong count.
    QTest::newRow("LSI, padded and leading zeros dropped")
        << QStringLiteral("lsi") << QByteArray("s,110011001100111" + QByteArray(60, '0') + "\n")
        << padded.arg(75).arg(60);
    QTest::newRow("Leary, all zeros") << QStringLiteral("leary") << QByteArray("s,0\n") << zero.arg(128);
    // A row of 97 answer cells, the first holding 0 and the other 96 empty. The empty cells must
    // not lead to a message about missing answers.
    QTest::newRow("LSI, all zeros and the empty cells of its columns")
        << QStringLiteral("lsi") << QByteArray("s,0" + QByteArray(96, ',') + "\n") << zero.arg(97);
    // Answers whose zeros start before the 16th are a sheet as typed.
    QTest::newRow("Thomas, zeros from the 15th answer on")
        << QStringLiteral("thomas") << QByteArray("s,101010101010100000000000000000\n") << QString();
}

// A one-cell answer string that a spreadsheet made a number of is named as such and not scored.
void ScoreProcessTest::spreadsheetNumbers()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, row);
    QFETCH(QString, err);
    const Run r = run({name}, row);
    QCOMPARE(r.err, err);
    // One sheet is given at a time, so the status follows from the message: 0 without a fault, 1
    // with one.
    QCOMPARE(r.status, err.isEmpty() ? 0 : 1);
}

// Makes Output usable as a test column, which failedWrites_data() and QFETCH need. The macro has
// to stand outside any namespace, so it cannot be placed beside the enum.
Q_DECLARE_METATYPE(Output)

void ScoreProcessTest::failedWrites_data()
{
    // The argument FILE is a placeholder. The temporary file does not exist yet when the rows are
    // made, so failedWrites() puts its name in.
    QTest::addColumn<QStringList>("arguments"); // FILE stands for a file holding the input
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<Output>("output");
    QTest::addColumn<QString>("why");

    // Far more than any buffer between the program and its descriptor.
    QByteArray many = "id,answers\n";
    // Sheets of zeros and of ones take turns. The output comes to about 28 bytes a row, some half
    // a megabyte in all, so writes fail while rows are still being scored. The output of two rows
    // fits in a usual buffer, and its failure may show only at the last flush.
    for (int i = 0; i < 20000; ++i)
        many += "s" + QByteArray::number(i) + "," + QByteArray(97, i % 2 ? '1' : '0') + "\n";
    // The system's text for ENOSPC. For a closed output the program has words of its own, on the
    // next line.
    const QString full = QStringLiteral("No space left on device");
    const QString closed = QStringLiteral("standard output is closed");
    const QStringList fromFile{QStringLiteral("lsi"), QStringLiteral("FILE")};
    const QStringList fromInput{QStringLiteral("lsi")};
    QTest::newRow("two rows, full") << fromFile << kRows << Output::Full << full;
    QTest::newRow("two rows from standard input, full") << fromInput << kRows << Output::Full << full;
    QTest::newRow("20000 rows, full") << fromFile << many << Output::Full << full;
    // With descriptor 1 free, the input file opened next could receive that number, and the
    // results would be written to it. The row expects the message about a closed output, which a
    // write to a wrongly reused descriptor would not give.
    QTest::newRow("two rows, closed") << fromFile << kRows << Output::Closed << closed;
    QTest::newRow("two rows from standard input, closed") << fromInput << kRows << Output::Closed << closed;
    QTest::newRow("20000 rows, closed") << fromFile << many << Output::Closed << closed;
    // The input is empty, yet a failure is expected: the heading line is output too, and losing it
    // must be reported.
    QTest::newRow("header only, full") << fromFile << QByteArray() << Output::Full << full;
    QTest::newRow("header only, closed") << fromFile << QByteArray() << Output::Closed << closed;
    // The refused row alone would give status 1. The failed write is the graver fault and must
    // decide: status 2.
    QTest::newRow("a row not scored, full") << fromFile << QByteArray("c,01\n") << Output::Full << full;
    // This row and the next score nothing. Text printed by --help and --list must be checked for
    // failed writes as results are.
    QTest::newRow("--help, full") << QStringList{QStringLiteral("--help")} << QByteArray() << Output::Full
                                  << full;
    QTest::newRow("--list, closed") << QStringList{QStringLiteral("--list")} << QByteArray() << Output::Closed
                                    << closed;
}

// Output that could not be written is a failure, status 2, told in one line, whatever its size;
// with standard output closed no descriptor the program opens (its input file, its event loop)
// takes its place.
void ScoreProcessTest::failedWrites()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(Output, output);
    QFETCH(QString, why);
    // Without the right to make a device node these rows cannot be run, so they are skipped and
    // not failed. The rows with a closed output need no device and still run.
    if (output == Output::Full && programrun::fullDevice().isEmpty())
        QSKIP("making a device node needs CAP_MKNOD");
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write(input);
    // The program opens the file by name while this object still has it open, so the bytes must
    // have left the buffer before the run starts.
    file.flush();
    // Gives -1 for rows without the placeholder. Their input then goes to standard input, while
    // rows with a file get an empty standard input.
    const qsizetype at = arguments.indexOf(QStringLiteral("FILE"));
    if (at >= 0)
        arguments[at] = file.fileName();
    const Run r = run(arguments, at >= 0 ? QByteArray() : input, environment(), output);
    QStringList errors = r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // A row's own fault goes to standard error as ever.
    errors.removeIf([](const QString &line) { return line.startsWith(QStringLiteral("line ")); });
    // After the rows' own faults are taken out, exactly one line may remain. A message repeated
    // for each failed write, as could happen with 20000 rows, would fail here.
    QCOMPARE(errors, QStringList{QStringLiteral("tala score: writing to standard output failed: ") + why});
    QCOMPARE(r.status, 2);
    // The split above drops empty parts and so cannot tell whether the last line was finished;
    // this checks the newline itself.
    QVERIFY(r.err.endsWith(QLatin1Char('\n')));
}

// The messages follow the user's language: Russian where the locale's messages are Russian,
// English otherwise; the toolkit's own (the option parser's) too.
void ScoreProcessTest::messages_data()
{
    // messages() runs each row under six settings and demands a status above 0, so a row added
    // here must be a failing command, and one whose text is the same when it is repeated. Both
    // texts are compared with the whole of standard error.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("russian");
    const QString methods =
        QStringLiteral("leary, b5, lsi, schutz, thomas, guilford, pspt, schmieschek, d44, mlv");
    QTest::newRow("usage")
        << QStringList{QStringLiteral("score"), QStringLiteral("x")} << QByteArray()
        << QStringLiteral("tala score: unknown method 'x'; the methods: %1\nTry 'tala score --help'.\n")
               .arg(methods)
        << QStringLiteral(
               "tala score: неизвестная методика 'x'; методики: %1\nПодробнее: 'tala score --help'.\n")
               .arg(methods);
    // The middle of this message comes from Qt's own option parser, so the row also shows that
    // Qt's translation is loaded and not only the program's.
    QTest::newRow("toolkit's parser")
        << QStringList{QStringLiteral("score"), QStringLiteral("lsi"), QStringLiteral("--decimal")}
        << QByteArray() << QStringLiteral("tala score: Unknown option 'decimal'.\nTry 'tala score --help'.\n")
        << QStringLiteral("tala score: Неизвестный параметр «decimal».\nПодробнее: 'tala score --help'.\n");
    // The plural forms: 1, 2 to 4, 5 to 20, 21 answers.
    QTest::newRow("rows")
        << QStringList{QStringLiteral("score"), QStringLiteral("lsi")}
        << QByteArray("a,1\nb,01\nc,01010\nd,0" + QByteArray(20, '1') + "\ne,1,,\n")
        << QStringLiteral("line 1: 1 answer, expected 97\n"
                          "line 2: 2 answers in one cell, expected 97\n"
                          "line 3: 5 answers in one cell, expected 97\n"
                          "line 4: 21 answers in one cell, expected 97\n"
                          "line 5: 1 answer, expected 97 (2 empty cells after the last answer skipped)\n")
        << QStringLiteral(
               "строка 1: 1 ответ, а нужно 97\n"
               "строка 2: в одной ячейке: 2 ответа, а нужно 97\n"
               "строка 3: в одной ячейке: 5 ответов, а нужно 97\n"
               "строка 4: в одной ячейке: 21 ответ, а нужно 97\n"
               "строка 5: 1 ответ, а нужно 97 (после последнего ответа пропущено: 2 пустые ячейки)\n");
    // The wrong answer is the first of 60, an x before 59 ones, so the length is right and the
    // fault is told as item 1.
    QTest::newRow("answer") << QStringList{QStringLiteral("score"), QStringLiteral("b5")}
                            << QByteArray("a,x" + QByteArray(59, '1') + "\n")
                            << QStringLiteral("line 1: item 1: 'x' is not one of 1, 2, 3, 4, 5\n")
                            << QStringLiteral("строка 1: вопрос 1: 'x' — не из 1, 2, 3, 4, 5\n");
    // An item numbered by its subtest: where it stands, in the message's language.
    QByteArray guilford = "a";
    // Fills 55 items with 1 and leaves the 14th cell empty. The expected text gives both its
    // number in the whole row and its place in the subtest, which agree here because the item
    // belongs to the first subtest.
    for (int i = 1; i <= 55; ++i)
        guilford += i == 14 ? QByteArray(",") : QByteArray(",1");
    QTest::newRow("subtest") << QStringList{QStringLiteral("score"), QStringLiteral("guilford")}
                             << guilford + '\n'
                             << QStringLiteral("line 1: item 14 (subtest 1, question 14): no answer\n")
                             << QStringLiteral("строка 1: вопрос 14 (субтест 1, вопрос 14): нет ответа\n");
    // The bytes are Cyrillic headings in cp1251 and no valid UTF-8: 0xD4 would open a two-byte
    // sequence, but 0xC8 cannot continue it. The program must name the likely encoding and the
    // option for it.
    QTest::newRow("encoding")
        << QStringList{QStringLiteral("score"), QStringLiteral("lsi")}
        << QByteArray("\xD4\xC8\xCE,\xF1\xF3\xE1\xFA\xE5\xEA\xF2\n")
        << QStringLiteral(
               "tala score: standard input is not UTF-8 text (line 1); it looks like cp1251, as older"
               " spreadsheets save under Russian settings: try --encoding cp1251\n")
        << QStringLiteral(
               "tala score: стандартный ввод — не текст в UTF-8 (строка 1); похоже на cp1251, в которой"
               " сохраняют старые электронные таблицы с русскими настройками: попробуйте --encoding"
               " cp1251\n");
    QByteArray numbers = "ФИО";
    // A full set of 97 numbered headings, as headers() uses. A heading by itself is no failure, so
    // the short row a,1 after it supplies the nonzero status that messages() demands.
    for (int k = 1; k <= 97; ++k)
        numbers += "," + QByteArray::number(k);
    QTest::newRow("header") << QStringList{QStringLiteral("score"), QStringLiteral("lsi")}
                            << QByteArray(numbers + "\na,1\n")
                            << QStringLiteral("line 1: taken as a header, not scored\n"
                                              "line 2: 1 answer, expected 97\n")
                            << QStringLiteral("строка 1: принята за заголовок, не оценивается\n"
                                              "строка 2: 1 ответ, а нужно 97\n");
    QTest::newRow("UTF-8 read as cp1251")
        << QStringList{QStringLiteral("score"), QStringLiteral("lsi"), QStringLiteral("--encoding"),
                       QStringLiteral("cp1251")}
        << QByteArray(QStringLiteral("Петров,").toUtf8() + QByteArray(97, '1') + "\n")
        << QStringLiteral("tala score: standard input is UTF-8 text, not cp1251 (line 1): leave out"
                          " --encoding cp1251\n")
        << QStringLiteral("tala score: стандартный ввод — текст в UTF-8, а не в cp1251 (строка 1): уберите"
                          " --encoding cp1251\n");
    // Both spreadsheet faults in one run, 30 digits of which the last 15 are zeros and a lone 0,
    // so the two texts are checked in each language.
    QTest::newRow("spreadsheet numbers")
        << QStringList{QStringLiteral("score"), QStringLiteral("thomas")}
        << QByteArray("a,101010101010101000000000000000\nb,0\n")
        << QStringLiteral("line 1: 30 digits in one cell, the last 15 of them zeros: a spreadsheet took the"
                          " answers for a number and kept only its first 15 digits; format the column as text"
                          " and type the answers again\n"
                          "line 2: 0 in place of 30 answers: a spreadsheet took the answers, all zeros, for a"
                          " number; format the column as text and type the answers again\n")
        << QStringLiteral("строка 1: в одной ячейке цифр: 30, из них последние 15 — нули: электронная таблица"
                          " приняла ответы за число и сохранила только первые 15 цифр; задайте столбцу"
                          " текстовый формат и введите ответы заново\n"
                          "строка 2: 0 вместо ответов (30): электронная таблица приняла ответы, одни нули, за"
                          " число; задайте столбцу текстовый формат и введите ответы заново\n");
    QTest::newRow("journal")
        << QStringList{QStringLiteral("journal"), QStringLiteral("show"), QStringLiteral("x")} << QByteArray()
        << QStringLiteral("tala journal: 'x' is not a record number\nTry 'tala journal --help'.\n")
        << QStringLiteral("tala journal: 'x' — не номер записи\nПодробнее: 'tala journal --help'.\n");
    // The journal's own faults, which the desktop program's message boxes show too.
    const QString none = m_dir.filePath(QStringLiteral("none.sqlite"));
    const QString folder = m_dir.path();
    const QString saved = m_dir.filePath(QStringLiteral("saved.sqlite"));
    // No row saves anything into none.sqlite, so "nothing has been saved yet" stays true in each
    // of the six runs.
    QTest::newRow("no such record")
        << QStringList{QStringLiteral("journal"),
                       QStringLiteral("report"),
                       QStringLiteral("5"),
                       QStringLiteral("--pdf"),
                       m_dir.filePath(QStringLiteral("r.pdf")),
                       QStringLiteral("--database"),
                       none}
        << QByteArray()
        << QStringLiteral("tala journal report: there is no record 5: nothing has been saved yet\n")
        << QStringLiteral("tala journal report: записи 5 нет: ещё ничего не сохранено\n");
    // A location that is neither a path nor one of the two known schemes counts as a wrong
    // argument, so the pointer to --help follows. The next row's folder is a well-formed path, and
    // its message has no such pointer.
    QTest::newRow("unusable location")
        << QStringList{QStringLiteral("journal"), QStringLiteral("list"), QStringLiteral("--database"),
                       QStringLiteral("ftp://x")}
        << QByteArray()
        << QStringLiteral("tala journal: --database: 'ftp://x': the database is sqlite:PATH, a path, or "
                          "postgresql://user@host:port/database\nTry 'tala journal --help'.\n")
        << QStringLiteral("tala journal: --database: 'ftp://x': база данных — это sqlite:PATH, путь или "
                          "postgresql://user@host:port/database\nПодробнее: 'tala journal --help'.\n");
    // The sheet itself is good. Only the saving fails, because the path given as the journal is
    // the existing test folder, and that alone must make the status nonzero.
    QTest::newRow("journal a folder")
        << QStringList{QStringLiteral("score"), QStringLiteral("lsi"), QStringLiteral("--save"),
                       QStringLiteral("--database"), folder}
        << QByteArray("a," + QByteArray(97, '1') + "\n")
        << QStringLiteral("tala score: nothing saved: the journal %1 is a folder\n").arg(folder)
        << QStringLiteral("tala score: ничего не сохранено: журнал %1 — папка\n").arg(folder);
    // The character is invisible in a terminal, so the message must give its code point.
    QTest::newRow("control character")
        << QStringList{QStringLiteral("journal"),  QStringLiteral("list"),       QStringLiteral("--code"),
                       QStringLiteral("a\u0001b"), QStringLiteral("--database"), none}
        << QByteArray()
        << QStringLiteral("tala journal: the code holds a control character (U+0001)\n"
                          "Try 'tala journal --help'.\n")
        << QStringLiteral(
               "tala journal: код: управляющий символ (U+0001)\nПодробнее: 'tala journal --help'.\n");
    // 201 characters is one more than the 200 that are kept. The sheet scores but is refused by
    // the journal, and the identifier is not shortened. The closing line still reports a count, 0,
    // which also tries the Russian plural form for it.
    QTest::newRow("identifier too long")
        << QStringList{QStringLiteral("score"), QStringLiteral("lsi"), QStringLiteral("--save"),
                       QStringLiteral("--database"), saved}
        << QByteArray(QByteArray(201, 'a') + "," + QByteArray(97, '1') + "\n")
        << QStringLiteral("line 1: not saved: the identifier is 201 characters long; at most 200 are kept\n"
                          "tala score: saved 0 records in the journal at %1\n")
               .arg(saved)
        << QStringLiteral(
               "строка 1: не сохранено: идентификатор: длина 201 симв., сохраняется не больше 200\n"
               "tala score: в журнал %1 сохранено 0 записей\n")
               .arg(saved);
}

void ScoreProcessTest::messages()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QString, english);
    QFETCH(QString, russian);
    QProcessEnvironment base = QProcessEnvironment::systemEnvironment();
    // The locale of the test's own run must not leak in, or the settings tried below would not be
    // the ones that decide. LANGUAGE is on the list because GNU gettext places it above the other
    // three.
    for (const char *name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        base.remove(QString::fromLatin1(name));
    // Report pages start Qt Gui, which warns where the user has no runtime folder.
    base.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
    // Which of the variables says so, the first of them that is set deciding.
    const QList<std::pair<QStringList, bool>> locales{
        {{QStringLiteral("LC_ALL=C.UTF-8")}, false},
        {{QStringLiteral("LANG=en_US.UTF-8")}, false},
        {{QStringLiteral("LC_ALL=ru_RU.UTF-8")}, true},
        {{QStringLiteral("LANG=ru_RU.UTF-8")}, true},
        {{QStringLiteral("LANG=en_US.UTF-8"), QStringLiteral("LC_MESSAGES=ru_RU.UTF-8")}, true},
        {{QStringLiteral("LANG=ru_RU.UTF-8"), QStringLiteral("LC_ALL=C.UTF-8")}, false},
    };
    // For messages LC_ALL comes before LC_MESSAGES, and that before LANG. The last two settings
    // contradict themselves on purpose: Russian LC_MESSAGES wins over English LANG, and
    // LC_ALL=C.UTF-8 wins over Russian LANG.
    for (const auto &[variables, inRussian] : locales) {
        QProcessEnvironment env = base;
        // Splits a setting at its first '=': LC_ALL=C.UTF-8 gives the name LC_ALL and the value
        // C.UTF-8.
        for (const QString &v : variables)
            env.insert(v.section(QLatin1Char('='), 0, 0), v.section(QLatin1Char('='), 1));
        const Run r = runTala(arguments, input, env);
        // Names the variables of the setting being tried, since the test's row name does not tell
        // which of the six runs failed.
        QVERIFY2(r.status > 0, qPrintable(variables.join(QLatin1Char(' '))));
        QCOMPARE(r.err, inRussian ? russian : english);
    }
}

// Six ways of writing the results for each method, varying file format, heading style and the form
// of the values. The format column picks the reader in codebookBesideItsFile(). Both "texts" and
// "csv" are CSV files, but with "texts" a column may be empty in each row.
void ScoreProcessTest::codebookBesideItsFile_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("format"); // as it is read back
    for (const tala::Method &m : tala::methods()) {
        const QString name = m.latinName;
        // clang-format off
        QTest::newRow(qPrintable(name + QStringLiteral(" texts"))) << name << QStringList() << QStringLiteral("texts");
        QTest::newRow(qPrintable(name + QStringLiteral(" texts by labels"))) << name << QStringList{QStringLiteral("--header"), QStringLiteral("labels")} << QStringLiteral("texts");
        QTest::newRow(qPrintable(name + QStringLiteral(" csv"))) << name << QStringList{QStringLiteral("--values"), QStringLiteral("numbers")} << QStringLiteral("csv");
        QTest::newRow(qPrintable(name + QStringLiteral(" csv by captions"))) << name << QStringList{QStringLiteral("--excel"), QStringLiteral("--header"), QStringLiteral("captions")} << QStringLiteral("csv");
        QTest::newRow(qPrintable(name + QStringLiteral(" xlsx by captions"))) << name << QStringList{QStringLiteral("--format"), QStringLiteral("xlsx"), QStringLiteral("--header"), QStringLiteral("captions")} << QStringLiteral("xlsx");
        QTest::newRow(qPrintable(name + QStringLiteral(" sav"))) << name << QStringList{QStringLiteral("--format"), QStringLiteral("sav")} << QStringLiteral("sav");
        // clang-format on
    }
}

// The codebook describes the file beside it, column by column: every column by the name the
// file's header gives it, and what its cells hold there (a number within its range, a level's
// word or, in a sav file, its code); a column that holds nothing in any row is not there.
void ScoreProcessTest::codebookBesideItsFile()
{
    QFETCH(QString, method);
    QFETCH(QStringList, options);
    QFETCH(QString, format);
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.")
                                     + (format == QLatin1String("texts") ? QStringLiteral("csv") : format));
    const QString bookPath = dir.filePath(QStringLiteral("book.json"));
    const Run r = run(QStringList{method, example(method), QStringLiteral("--output"), out,
                                  QStringLiteral("--codebook"), bookPath}
                      + options);
    // The examples hold a faulty row on purpose, so status 1 is as good as 0 here. Status 2 would
    // mean there are no files to compare.
    QVERIFY2(r.status == 0 || r.status == 1, qPrintable(r.err));
    QList<QStringList> back = format == QLatin1String("xlsx") ? readback::xlsx(out)
        : format == QLatin1String("sav")                      ? readback::sav(out)
                                                              : readback::csv(out);
    QVERIFY2(back.size() > 1, "nothing read back");
    QFile bookFile(bookPath);
    QVERIFY(bookFile.open(QIODevice::ReadOnly));
    QJsonObject book = QJsonDocument::fromJson(bookFile.readAll()).object();
    // These keys describe the data set. Once they are gone, each key left in the object must be a
    // column's name, which the comparison below depends on.
    for (const char *key : {"File", "GeneratedBy", "MeasurementToolMetadata"})
        book.remove(QLatin1String(key)); // what the whole file is
    const QStringList header = back.at(0);
    QStringList described = book.keys();
    QStringList headed = header;
    // The xlsx reader puts a letter for the cell's type before the contents, in the heading too,
    // so one character is taken off to get the bare name.
    if (format == QLatin1String("xlsx"))
        for (QString &h : headed)
            h = h.mid(1);
    // A JSON object does not keep the order of the columns, so both lists are sorted. Comparing
    // them whole finds a column that is missing in either place, and also a heading used twice.
    described.sort();
    headed.sort();
    QCOMPARE(described, headed);
    for (qsizetype c = 0; c < header.size(); ++c) {
        const QString name = format == QLatin1String("xlsx") ? header.at(c).mid(1) : header.at(c);
        const QJsonObject column = book.value(name).toObject();
        const QString type = column.value(QStringLiteral("DataType")).toString();
        bool held = false;
        for (qsizetype row = 1; row < back.size(); ++row) {
            // value() gives an empty string where a row is shorter than the heading, so a missing
            // cell counts as an empty one.
            QString cell = back.at(row).value(c).trimmed();
            const QString where = QStringLiteral("%1, row %2: '%3'").arg(name).arg(row).arg(cell);
            if (format == QLatin1String("xlsx") && !cell.isEmpty()) {
                // In a workbook the stored type matters as well as the text: a column the codebook
                // calls a number must hold number cells, marked N, and the others text cells,
                // marked S. The letter is then removed, so the checks below are the same for each
                // format.
                QVERIFY2(cell.front()
                             == (type == QLatin1String("number") ? QLatin1Char('N') : QLatin1Char('S')),
                         qPrintable(where));
                cell = cell.mid(1);
            }
            if (cell.isEmpty())
                continue;
            held = true;
            if (type == QLatin1String("number")) {
                bool ok = false;
                const double v = cell.toDouble(&ok);
                QVERIFY2(ok, qPrintable(where));
                // The limits are optional. Where the codebook gives one, a cell equal to it is
                // still within the range.
                if (column.contains(QStringLiteral("MinValue")))
                    QVERIFY2(v >= column.value(QStringLiteral("MinValue")).toDouble(), qPrintable(where));
                if (column.contains(QStringLiteral("MaxValue")))
                    QVERIFY2(v <= column.value(QStringLiteral("MaxValue")).toDouble(), qPrintable(where));
            } else if (type == QLatin1String("integer")) {
                // Coded columns have Levels as an object whose keys are the codes, so the cell
                // must be one of the keys. Text columns, below, have Levels as an array of the
                // words themselves.
                QVERIFY2(column.value(QStringLiteral("Levels")).toObject().contains(cell), qPrintable(where));
            } else {
                // Any DataType other than number, integer and string fails here.
                QCOMPARE(type, QStringLiteral("string"));
                if (column.contains(QStringLiteral("Levels")))
                    QVERIFY2(column.value(QStringLiteral("Levels")).toArray().contains(cell),
                             qPrintable(where));
            }
        }
        // A column empty in each row may be present only if it is the error column, under its
        // English or Russian heading, or if the format is "texts".
        QVERIFY2(held || name == QLatin1String("error") || name == QLatin1String("Ошибка")
                     || format == QLatin1String("texts"),
                 qPrintable(name + QStringLiteral(": empty in every row")));
    }
}

// D-44's minutes typed with a zero in front are a number in the numeric CSV forms; the codebook
// gives the box's limit as the highest, since a time above it is refused.
void ScoreProcessTest::typedMinutesAsNumbers()
{
    // One complete sheet: an identifier, 44 answers and the time as 07. The time cell makes the
    // difference, since as text it would keep its zero.
    QByteArray input = "a";
    for (int i = 0; i < 44; ++i)
        input += ",1/2";
    input += ",07\n";
    QTemporaryDir dir;
    // Both forms write to the same two paths, so the second run also has to replace the files of
    // the first.
    for (const QStringList &form : {QStringList{QStringLiteral("--values"), QStringLiteral("numbers")},
                                    QStringList{QStringLiteral("--excel")}}) {
        const QString out = dir.filePath(QStringLiteral("out.csv"));
        const QString bookPath = dir.filePath(QStringLiteral("book.json"));
        const Run r = run(QStringList{QStringLiteral("d44"), QStringLiteral("-"), QStringLiteral("--output"),
                                      out, QStringLiteral("--codebook"), bookPath}
                              + form,
                          input);
        QCOMPARE(r.status, 0);
        const QList<QStringList> back = readback::csv(out);
        QCOMPARE(back.size(), 2);
        const qsizetype time = back.at(0).indexOf(QStringLiteral("d44_time"));
        // Rules out -1, a missing column, and 0, the place of the identifier.
        QVERIFY(time > 0);
        QCOMPARE(back.at(1).at(time), QStringLiteral("7"));
        QFile bookFile(bookPath);
        QVERIFY(bookFile.open(QIODevice::ReadOnly));
        const QJsonObject column =
            QJsonDocument::fromJson(bookFile.readAll()).object().value(QStringLiteral("d44_time")).toObject();
        // toInt(-1) gives -1 when the key is missing or holds no whole number, so a codebook
        // without the limit fails and does not pass as 0.
        QCOMPARE(column.value(QStringLiteral("MaxValue")).toInt(-1), 25);
    }
}

// A sav file shows each number with its declared decimals, and holds an identifier of 200
// Cyrillic letters and a long error text whole; one longer than it keeps is cut, and the run
// says so.
void ScoreProcessTest::savHoldsWhatItIsGiven()
{
    // 200 letters are the longest identifier the journal keeps, and 400 bytes in UTF-8. That is
    // more than the 255 bytes a sav file holds in one piece of a string, so the writer has to
    // split it and the reader join it again.
    const QString longId = QString(200, QChar(0x0416)); // Ж, two bytes each
    // The second sheet answers 7 to each of its 97 items, so each item has a fault and the error
    // text becomes very long.
    const QByteArray input =
        longId.toUtf8() + ',' + QByteArray(97, '1') + "\nb," + QByteArray(97, '7') + '\n';
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.sav"));
    Run r = run({QStringLiteral("lsi"), QStringLiteral("-"), QStringLiteral("--format"),
                 QStringLiteral("sav"), QStringLiteral("--output"), out},
                input);
    QCOMPARE(r.status, 1);
    QVERIFY2(!r.err.contains(QStringLiteral("cut")), qPrintable(r.err));
    // The same input written as CSV is the reference for the uncut error text.
    const Run texts = run({QStringLiteral("lsi"), QStringLiteral("-")}, input);
    QList<QStringList> back = readback::sav(out);
    QCOMPARE(back.size(), 3);
    QCOMPARE(back.at(1).at(0), longId);
    // The error column is the last one, and row 2 is the refused sheet, after the heading and the
    // scored row.
    const QString error = back.at(2).last();
    // Makes sure the text is long enough for the comparison below to mean something.
    QVERIFY2(error.size() > 1024, qPrintable(QString::number(error.size())));
    // Whole: as the CSV holds it (whose commas the reader of the sav file's CSV reads as points).
    QVERIFY2(QString(texts.out)
                 .replace(QLatin1Char(','), QLatin1Char('.'))
                 .contains(QLatin1Char('"') + error + QLatin1Char('"')),
             qPrintable(error));
    // Each entry has the variable's name first and its display format at index 2. F8.0 is eight
    // characters wide without decimals, which suits the whole numbers of the LSI scales.
    for (const QStringList &v : readback::savVariables(out))
        if (v.at(0).startsWith(QLatin1String("lsi_")))
            QCOMPARE(v.at(2), QStringLiteral("F8.0"));

    // Leary's 128 faults say more than a sav file keeps of an error.
    r = run({QStringLiteral("leary"), QStringLiteral("-"), QStringLiteral("--format"), QStringLiteral("sav"),
             QStringLiteral("--output"), out},
            "a," + QByteArray(128, '1') + "\nc," + QByteArray(128, '7') + '\n');
    QCOMPARE(r.status, 1);
    // The faults of the refused row come before this line, so only the end of standard error is
    // compared, and only its last 200 characters are shown on failure.
    QVERIFY2(
        r.err.endsWith(
            QStringLiteral("tala score: %1: 1 error text cut to 4096 bytes; the CSV form keeps it whole\n")
                .arg(out)),
        qPrintable(r.err.right(200)));
    back = readback::sav(out);
    QCOMPARE(back.size(), 3);
    // The limit is in bytes, so the text is measured as UTF-8 and not in characters.
    QVERIFY(back.at(2).last().toUtf8().size() <= 4096);
}

// Gives the test a QCoreApplication and no GUI, so the test needs no display either. The .moc file
// has to be included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(ScoreProcessTest)
#include "scoreprocess_test.moc"
