// `tala score` as a whole, without a process: arguments, input and the three outputs through
// buffers. Exit statuses and messages as a table; header rows, empty lines, files and standard
// input; the same output whatever the number of scoring threads.
#include "batch/sheetscorer.h"
#include "commands/scorecommand.h"
#include "support/scoringtable.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace tala::batch;

namespace {

// What one call of scoreCommand left behind: its return value and the two output buffers decoded
// from UTF-8, so that tests compare text and not bytes. The status stays -1 only until the call
// returns.
struct Run {
    int status = -1;
    QString out;
    QString err;
};

// Calls scoreCommand directly, with memory buffers in place of the three standard streams. The
// separator is passed in rather than taken from the system, so the expected decimal sign does not
// depend on the machine's locale.
Run run(const QStringList &arguments, const QByteArray &input = {}, int threads = 0,
        QChar separator = QLatin1Char(','))
{
    // QBuffer takes a pointer to a byte array it may change, so the constant input is copied
    // first. The three arrays are declared before their buffers and therefore outlive them.
    QByteArray in = input;
    QByteArray out, err;
    QBuffer inBuffer(&in), outBuffer(&out), errBuffer(&err);
    inBuffer.open(QIODevice::ReadOnly);
    outBuffer.open(QIODevice::WriteOnly);
    errBuffer.open(QIODevice::WriteOnly);
    Console console{inBuffer, outBuffer, errBuffer, separator, threads};
    Run r;
    r.status = scoreCommand(arguments, console);
    r.out = QString::fromUtf8(out);
    r.err = QString::fromUtf8(err);
    return r;
}

// One subject with all 97 answers in a single cell, each the same character, ending in a newline
// so that rows can be joined with +.
QByteArray lsiRow(const char *id, char answer = '1')
{
    return QByteArray(id) + ',' + QByteArray(97, answer) + '\n';
}

// Ten columns: the identifier, eight scales and the fault. These are the captions, which the
// command writes when no --header is given.
const QString kLsiHeader = QString::fromUtf8(
    "id,Шкала A :,Шкала B :,Шкала C :,Шкала D :,Шкала E :,Шкала F :,Шкала G :,Шкала H :,error\n");
// What follows the identifier when all 97 answers are 1. The eight scores add up to 97, and the
// last column is empty because the row has no fault.
const QString kLsiOnes = QStringLiteral(",13,12,14,10,13,13,12,10,\n");
// What follows the identifier of a row that could not be scored: eight empty scores and the
// separator before the fault, so the message must be added right after it.
const QString kLsiNothing = QStringLiteral(",,,,,,,,,");

// Turns literals into an argument list, read as UTF-8. The method comes first, without the words
// "tala score" before it.
QStringList A(std::initializer_list<const char *> args)
{
    QStringList list;
    for (const char *a : args)
        list << QString::fromUtf8(a);
    return list;
}

} // namespace

// The tests share no members: each builds its own input and calls the command afresh, so they can
// run alone or in any order.
class ScoreCommandTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test finds the table for statuses() by this name with _data at its end; renaming one
    // without the other would leave the test without its rows.
    void statuses_data();
    void statuses();
    void files();
    void helpAndList();
    void separators();
    void sameOutputOnAnyNumberOfThreads();
    void threadsGiveTheRowsAlone();
};

void ScoreCommandTest::statuses_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    // Ends each message about wrong arguments or an unreadable file. Faults in rows do not carry
    // it.
    const QString usage = QStringLiteral("\nTry 'tala score --help'.\n");
    QTest::newRow("rows scored") << A({"lsi"}) << lsiRow("a") + lsiRow("b") << kAllScored
                                 << kLsiHeader + QStringLiteral("a") + kLsiOnes + QStringLiteral("b")
            + kLsiOnes << QString();
    // The row is known as a header by its first cell, id, although the cells after it are numbers.
    QTest::newRow("a header row is skipped")
        << A({"lsi"}) << QByteArray("id,1,2\n") + lsiRow("a") << kAllScored
        << kLsiHeader + QStringLiteral("a") + kLsiOnes << QString();
    // The byte order mark, the two empty lines, the spaces round ID and its capitals must all be
    // seen past before the row counts as a header. The method's name is given in capitals too.
    QTest::newRow("a header row in other case, after a mark and empty lines")
        << A({"LSI"}) << QByteArray("\xEF\xBB\xBF\r\n\r\n ID ,x\r\n") + lsiRow("a") << kAllScored
        << kLsiHeader + QStringLiteral("a") + kLsiOnes << QString();
    QTest::newRow("two files joined: the second one's mark is no part of its first identifier")
        << A({"lsi"}) << QByteArray("\xEF\xBB\xBF") + lsiRow("a") + "\xEF\xBB\xBF" + lsiRow("b") << kAllScored
        << kLsiHeader + QStringLiteral("a") + kLsiOnes + QStringLiteral("b") + kLsiOnes << QString();
    // Three empty cells follow the identifier, so the count is 0 answers and 3 skipped. The
    // message holds a comma and is therefore quoted in the output, while standard error has it
    // plain, after the line number.
    QTest::newRow("trailing commas are no answers")
        << A({"lsi"}) << QByteArray("C-1,,,\n") << kSomeRowFailed
        << kLsiHeader + QStringLiteral("C-1") + kLsiNothing
            + QStringLiteral("\"0 answers, expected 97 (3 empty cells after the last answer skipped)\"\n")
        << QStringLiteral("line 1: 0 answers, expected 97 (3 empty cells after the last answer skipped)\n");
    // The second id is taken for a subject of that name with one answer, and fails as such.
    QTest::newRow("only the first row can be a header") << A({"lsi"}) << lsiRow("a") + "id,1\n"
                                                        << kSomeRowFailed
                                                        << kLsiHeader + QStringLiteral("a") + kLsiOnes
            + QStringLiteral("id") + kLsiNothing + QStringLiteral("\"1 answer, expected 97\"\n")
                                                        << QStringLiteral("line 2: 1 answer, expected 97\n");
    QTest::newRow("empty lines and lines of commas are skipped, their lines counted")
        << A({"lsi"}) << QByteArray("\n,,,\n") + lsiRow("a") + "\n" + "b,7\n"
        << kSomeRowFailed
        << kLsiHeader + QStringLiteral("a") + kLsiOnes + QStringLiteral("b") + kLsiNothing
            + QStringLiteral("\"1 answer, expected 97\"\n")
        << QStringLiteral("line 5: 1 answer, expected 97\n");
    // Items are counted from 1: after 96 good answers the 7 is item 97. The rows before and after
    // it keep their scores.
    QTest::newRow("a faulty row loses nothing of the rest")
        << A({"lsi"}) << lsiRow("a") + "b," + QByteArray(96, '1') + "7\n" + lsiRow("c") << kSomeRowFailed
        << kLsiHeader + QStringLiteral("a") + kLsiOnes + QStringLiteral("b") + kLsiNothing
            + QStringLiteral("\"item 97: '7' is not one of 0, 1\"\n") + QStringLiteral("c") + kLsiOnes
        << QStringLiteral("line 2: item 97: '7' is not one of 0, 1\n");
    // No rows means no failed row: the header is still written and the status is that of success.
    QTest::newRow("empty input") << A({"lsi"}) << QByteArray() << kAllScored << kLsiHeader << QString();
    QTest::newRow("standard input named -") << A({"lsi", "-"}) << lsiRow("a") << kAllScored
                                            << kLsiHeader + QStringLiteral("a") + kLsiOnes << QString();
    // Only the heads of the columns change with the option; the scores are the same as under
    // captions.
    QTest::newRow("headed by labels")
        << A({"lsi", "--header", "labels"}) << lsiRow("a") << kAllScored
        << QStringLiteral("id,Label10,Label11,Label12,Label13,Label14,Label15,Label16,Label17,error\na")
            + kLsiOnes
        << QString();
    QTest::newRow("options after the method")
        << A({"lsi", "-", "--header=captions"}) << lsiRow("a") << kAllScored
        << kLsiHeader + QStringLiteral("a") + kLsiOnes << QString();

    // From here on the command is refused. The expected output is empty, so not even the header
    // may be written before the arguments and the file have been checked.
    QTest::newRow("no method") << QStringList{} << QByteArray() << kUsageError << QString()
                               << QStringLiteral("tala score: no method given") + usage;
    QTest::newRow("unknown method") << A({"lsj"}) << QByteArray() << kUsageError << QString()
                                    << QStringLiteral("tala score: unknown method 'lsj'; the methods: leary, "
                                                      "b5, lsi, schutz, thomas, guilford, pspt, "
                                                      "schmieschek, d44, mlv")
            + usage;
    QTest::newRow("too many arguments")
        << A({"lsi", "a.csv", "b.csv"}) << QByteArray() << kUsageError << QString()
        << QStringLiteral("tala score: one method and one file at most") + usage;
    // The text after the prefix is in the wording of Qt's command line parser, as is the one for a
    // missing value below.
    QTest::newRow("unknown option") << A({"lsi", "--frobnicate"}) << QByteArray() << kUsageError << QString()
                                    << QStringLiteral("tala score: Unknown option 'frobnicate'.") + usage;
    QTest::newRow("a header of no kind")
        << A({"lsi", "--header", "values"}) << QByteArray() << kUsageError << QString()
        << QStringLiteral("tala score: --header takes labels, captions or names, not 'values'") + usage;
    QTest::newRow("--header without its kind")
        << A({"lsi", "--header"}) << QByteArray() << kUsageError << QString()
        << QStringLiteral("tala score: Missing value after '--header'.") + usage;
    // The end of the message is the system's own text for the error, expected here in English.
    QTest::newRow("a file that is not there")
        << A({"lsi", "/nonexistent/answers.csv"}) << QByteArray() << kUsageError << QString()
        << QStringLiteral("tala score: cannot read /nonexistent/answers.csv: No such file or directory")
            + usage;
    QTest::newRow("a folder") << A({"lsi", "/"}) << QByteArray() << kUsageError << QString()
                              << QStringLiteral("tala score: cannot read /: it is a folder") + usage;
}

void ScoreCommandTest::statuses()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    // The messages are compared first, since a failed comparison ends the test and they tell the
    // most about what went wrong.
    const Run r = run(arguments, input);
    QCOMPARE(r.err, err);
    QCOMPARE(r.out, out);
    QCOMPARE(r.status, status);
}

// A file is read in place of standard input, which is then left alone.
void ScoreCommandTest::files()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("answers.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("id,answers\r\n") + lsiRow("a").replace("\n", "\r\n") + "b,0\r\n");
    // Closing flushes what QFile still buffers, so the command finds the whole file.
    file.close();
    // The row offered on standard input is a good one: had it been read, its identifier would show
    // in the output.
    const Run r = run({QStringLiteral("lsi"), path}, lsiRow("from standard input"));
    QCOMPARE(r.status, kSomeRowFailed);
    QCOMPARE(r.out,
             kLsiHeader + QStringLiteral("a") + kLsiOnes + QStringLiteral("b") + kLsiNothing
                 + QStringLiteral("\"0 in place of 97 answers: a spreadsheet took the answers, all zeros, for"
                                  " a number; format the column as text and type the answers again\"\n"));
    QCOMPARE(r.err,
             QStringLiteral("line 3: 0 in place of 97 answers: a spreadsheet took the answers, all zeros,"
                            " for a number; format the column as text and type the answers again\n"));
}

void ScoreCommandTest::helpAndList()
{
    const Run help = run({QStringLiteral("--help")});
    QCOMPARE(help.status, kAllScored);
    QVERIFY(help.out.startsWith(QStringLiteral("Usage: tala score METHOD [FILE|-]")));
    QVERIFY(help.err.isEmpty());
    QCOMPARE(run({QStringLiteral("lsi"), QStringLiteral("-h")}).out, help.out);
    // What a method says of its input is in the help, after its name, whatever the line breaks.
    const QString flowing = help.out.simplified();
    // Both sides are simplified, which makes each run of spaces and line breaks a single space, so
    // a note matches however the help wraps it.
    for (const tala::Method &m : tala::methods())
        if (!m.inputNote.isEmpty())
            QVERIFY2(flowing.contains(m.latinName + QStringLiteral(": ") + m.inputNote.simplified()),
                     qPrintable(m.latinName));

    const Run list = run({QStringLiteral("--list")});
    QCOMPARE(list.status, kAllScored);
    // A method's line must begin the output or follow a newline, and tabs must close the name and
    // the menu entry; a name found inside another line does not count.
    for (const tala::Method &m : tala::methods())
        QVERIFY2(
            list.out.contains(QLatin1Char('\n') + m.latinName + QLatin1Char('\t') + m.menuEntry
                              + QLatin1Char('\t'))
                || list.out.startsWith(m.latinName + QLatin1Char('\t') + m.menuEntry + QLatin1Char('\t')),
            qPrintable(m.latinName));
    // One entry in full: the method's line with its note on the input, then its first scale,
    // indented by a tab. Label10 and the caption are the same heads that --header labels and
    // captions give.
    QVERIFY(
        list.out.contains(QString::fromUtf8("lsi\tLSI\t97 answers of 0, 1, one a cell or all in one cell\n"
                                            "\tLabel10\tlsi_a\tШкала A :\n")));
}

// The regional separator unless --decimal-point; a value holding a comma is quoted.
void ScoreCommandTest::separators()
{
    // Items 1–4 and 5–8 answered "1": octants I and II, 4 each, 50 % each; dominance
    // 4 + 0.7 × 4 = 6.8.
    QByteArray row = "s," + QByteArray(128, '0') + '\n';
    // The identifier and its comma take bytes 0 and 1, so item 1 is at byte 2 and item 8 at byte
    // 9.
    for (int i = 0; i < 8; ++i)
        row[2 + i] = '1';
    const Run comma = run({QStringLiteral("leary")}, row, 0, QLatin1Char(','));
    // The comma is both the decimal sign and the sign between cells here, so 6,8 must be quoted or
    // it would read as two cells.
    QCOMPARE(comma.status, kAllScored);
    QVERIFY2(comma.out.contains(QStringLiteral(",\"6,8\",")), qPrintable(comma.out));
    const Run point =
        run({QStringLiteral("leary"), QStringLiteral("--decimal-point")}, row, 0, QLatin1Char(','));
    QVERIFY2(point.out.contains(QStringLiteral(",6.8,")), qPrintable(point.out));
    // With a point as the regional separator the option changes nothing, so the two outputs must
    // agree in full.
    const Run regional = run({QStringLiteral("leary")}, row, 0, QLatin1Char('.'));
    QCOMPARE(regional.out, point.out);
}

// Rows scored on several threads leave in the order they came, with their faults in that order.
void ScoreCommandTest::sameOutputOnAnyNumberOfThreads()
{
    QByteArray input;
    for (int i = 0; i < 5000; ++i) {
        QByteArray answers(97, '0');
        // The answers alternate, and each row starts with the other one: row 0 is 0101…, row 1 is
        // 1010…. Neighbouring rows thus differ in more than their identifiers.
        for (int k = 0; k < 97; ++k)
            answers[k] = char('0' + (i * 7 + k * k) % 2);
        // Rows 0, 101, … 4949 are faulty, 50 in all. The place of the fault moves: item 1 in row
        // 0, item 5 in row 101, so the messages differ as well.
        if (i % 101 == 0)
            answers[i % 97] = '2';
        input += "s" + QByteArray::number(i) + "," + answers + "\n";
    }
    const Run one = run({QStringLiteral("lsi")}, input, 1);
    QCOMPARE(one.status, kSomeRowFailed);
    // The header and 5000 rows; a faulty row keeps its line in the output and adds one to standard
    // error.
    QCOMPARE(one.out.count(QLatin1Char('\n')), 5001);
    QCOMPARE(one.err.count(QLatin1Char('\n')), 50);
    // The run on one thread is the measure for the others.
    for (int threads : {2, 3, 8}) {
        const Run many = run({QStringLiteral("lsi")}, input, threads);
        QCOMPARE(many.status, one.status);
        QCOMPARE(many.out, one.out);
        QCOMPARE(many.err, one.err);
    }
}

// However many scoring threads there are, and whether the reading thread scores some chunks
// itself while it waits, the output is the header and then each row as it scores on its own, in
// the order of the input. Far more chunks of rows than may be under way at once.
void ScoreCommandTest::threadsGiveTheRowsAlone()
{
    const std::optional<SheetScorer> scorer =
        SheetScorer::forMethod(*findMethod(QStringLiteral("lsi")), QLatin1Char(','));
    QVERIFY(scorer);
    QByteArray input;
    // The expected output is built up here: the header first, then scoreRow appends each row's
    // line, and its fault, if it has one, to expectedErr.
    QByteArray expected = scorer->headerLine(false);
    QByteArray expectedErr;
    for (int i = 0; i < 20000; ++i) {
        QByteArray answers(97, '0');
        // The remainders 0, 1 and 2 become 0, 1 and 0. The pattern depends on i modulo 3: row 0 is
        // 001001…, row 1 is 110110…, row 2 is all zeros.
        for (int k = 0; k < 97; ++k)
            answers[k] = char('0' + (i * 13 + k * 5 + k * k * i) % 3 % 2);
        // Rows 0, 997, … 19940 get an x, 21 in all, at items 1 to 21 in turn.
        if (i % 997 == 0)
            answers[(i / 997) % 97] = 'x';
        QByteArray oneACell;
        for (char a : answers)
            oneACell += (oneACell.isEmpty() ? "" : ",") + QByteArray(1, a);
        // Every third row, from row 0, has its answers in one cell, the others one a cell, so both
        // layouts are mixed within the input.
        QByteArray row = "s" + QByteArray::number(i) + "," + (i % 3 ? oneACell : answers);
        input += row + "\n";
        QBuffer line(&row);
        line.open(QIODevice::ReadOnly);
        CsvReader reader(line);
        CsvRecord record;
        QVERIFY(reader.next(record));
        // A reader made for one row alone knows nothing of the lines before it. Each row here is
        // one line and there is no header, so row i stands on line i + 1, which the fault messages
        // must name.
        record.firstLine = record.lastLine = i + 1;
        scorer->scoreRow(record, expected, expectedErr);
    }
    // A single thread is tested too, as the expected text comes from scoreRow and not from an
    // earlier run of the command.
    for (int threads : {1, 2, 3, 8}) {
        const Run r = run({QStringLiteral("lsi")}, input, threads);
        QCOMPARE(r.status, kSomeRowFailed);
        QCOMPARE(r.out, QString::fromUtf8(expected));
        QCOMPARE(r.err, QString::fromUtf8(expectedErr));
    }
}

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(ScoreCommandTest)
#include "scorecommand_test.moc"
