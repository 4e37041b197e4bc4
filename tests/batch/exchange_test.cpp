// What a spreadsheet writes, read by `tala score`; what statistics packages read, written by it.
// Reader inputs as a table, each compared with the same sheets as plain UTF-8 CSV; every method's
// examples written as CSV, xlsx and sav and read back by independent readers (Python's csv and
// openpyxl, GNU PSPP's pspp-convert), to the window's values as numbers.
#include "batch/sheetscorer.h"
#include "commands/scorecommand.h"
#include "methods/method.h"
#include "support/readback.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace tala::batch;

namespace {

struct Run {
    int status = -1;
    QByteArray out;
    QString err;
};

Run run(const QStringList &arguments, const QByteArray &input = {}, QChar separator = QLatin1Char('.'))
{
    QByteArray in = input;
    QByteArray out, err;
    QBuffer inBuffer(&in), outBuffer(&out), errBuffer(&err);
    inBuffer.open(QIODevice::ReadOnly);
    outBuffer.open(QIODevice::WriteOnly);
    errBuffer.open(QIODevice::WriteOnly);
    Console console{inBuffer, outBuffer, errBuffer, separator, 0};
    Run r;
    r.status = scoreCommand(arguments, console);
    r.out = out;
    r.err = QString::fromUtf8(err);
    return r;
}

// Two MLV sheets: items alternating, and all "1".
const QByteArray kFirst = "00001011001101101100101110";
const QByteArray kSecond = QByteArray(26, '1');

// ASCII and the letters А to я, which cp1251 puts at 0xC0 to 0xFF.
QByteArray cp1251(const QString &text)
{
    QByteArray bytes;
    for (QChar c : text)
        bytes += c.unicode() < 0x80 ? char(c.unicode()) : char(0xC0 + (c.unicode() - 0x410));
    return bytes;
}

// The window's text as a number: " 36", "7 (высокий)", " 66.66 %", "6,8"; NaN for an empty one.
double windowNumber(QString text)
{
    text = text.trimmed();
    text.remove(QRegularExpression(QStringLiteral("\\s*\\(.*\\)$")));
    text.remove(QRegularExpression(QStringLiteral("\\s*%$")));
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    if (text.isEmpty())
        return std::nan("");
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok ? v : std::nan("");
}

} // namespace

class ExchangeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readerInputs_data();
    void readerInputs();
    void roundTrips_data();
    void roundTrips();
    void excelCsv();
    void excelCsvKeepsFormulasText();
};

void ExchangeTest::readerInputs_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message"); // a part of standard error; empty: none at all

    const QByteArray plain = "a," + kFirst + "\nb," + kSecond + '\n';
    QByteArray cells1, cells2;
    for (char c : kFirst)
        cells1 += QByteArray(";") + c;
    for (char c : kSecond)
        cells2 += QByteArray(";") + c;
    QByteArray header = "ФИО";
    for (int i = 1; i <= 26; ++i)
        header += ";В" + QByteArray::number(i);

    // clang-format off
    QTest::newRow("comma") << QStringList() << plain << 0 << QString();
    QTest::newRow("semicolon, a cell each") << QStringList() << "a" + cells1 + "\nb" + cells2 + '\n' << 0 << QString();
    QTest::newRow("tab") << QStringList() << QByteArray("a" + cells1 + "\nb" + cells2 + '\n').replace(';', '\t') << 0 << QString();
    QTest::newRow("semicolon given, one cell") << QStringList{QStringLiteral("--separator"), QStringLiteral(";")} << "a;" + kFirst + "\nb;" + kSecond + '\n' << 0 << QString();
    QTest::newRow("byte order mark") << QStringList() << "\xEF\xBB\xBF" + plain << 0 << QString();
    QTest::newRow("header ФИО, UTF-8") << QStringList() << header + "\na" + cells1 + "\nb" + cells2 + '\n' << 0 << QStringLiteral("line 1: taken as a header, not scored\n");
    QTest::newRow("header id") << QStringList() << "id,answers\n" + plain << 0 << QString();
    QTest::newRow("header ФИО, cp1251") << QStringList{QStringLiteral("--encoding"), QStringLiteral("cp1251")}
        << cp1251(QString::fromUtf8(header)) + "\r\na" + cells1 + "\r\nb" + cells2 + "\r\n" << 0 << QStringLiteral("line 1: taken as a header, not scored\n");
    QTest::newRow("mixed line ends") << QStringList() << "a," + kFirst + "\r\nb," + kSecond + '\r' << 0 << QString();
    // clang-format on
    QTest::newRow("cp1251 without the option")
        << QStringList() << cp1251(QString::fromUtf8(header)) + "\na" + cells1 + '\n'
        << 2
        << QStringLiteral(
               "looks like cp1251, as older spreadsheets save under Russian settings: try --encoding cp1251");
    QTest::newRow("UTF-16") << QStringList() << QByteArray("\xFF\xFEi\0d\0", 6) << 2
                            << QStringLiteral("it is UTF-16");
    QTest::newRow("a number in exponent form")
        << QStringList() << "a;" + kFirst + "\nb;1,1E+25\n"
        << 1
        << QStringLiteral(
               "line 2: 7 answers in one cell, expected 26: a spreadsheet took the answers for a number"
               " and wrote it as 1,1E+25");
    QTest::newRow("leading zeros dropped")
        << QStringList() << "a," + kFirst + "\nb," + kFirst.mid(4) + '\n'
        << 1
        << QStringLiteral(
               "line 2: 22 answers in one cell, expected 26: if a spreadsheet took the answers for a"
               " number, it dropped the zeros in front");
    QTest::newRow("a first row with a typing error stays a row")
        << QStringList() << "a," + QByteArray(kFirst).replace(3, 1, "7") + "\nb," + kSecond + '\n'
        << 1 << QStringLiteral("line 1: item 4: '7' is not one of 0, 1");
}

void ExchangeTest::readerInputs()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, input);
    QFETCH(int, status);
    QFETCH(QString, message);
    const Run r = run(QStringList{QStringLiteral("mlv")} + options, input);
    QCOMPARE(r.status, status);
    if (message.isEmpty())
        QCOMPARE(r.err, QString());
    else
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
    if (status != 0)
        return;
    const Run plain = run({QStringLiteral("mlv")}, "a," + kFirst + "\nb," + kSecond + '\n');
    QCOMPARE(r.out, plain.out);
}

void ExchangeTest::roundTrips_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("format");
    for (const tala::Method &m : tala::methods())
        for (const char *format : {"csv", "xlsx", "sav"})
            QTest::newRow(qPrintable(m.latinName + QLatin1Char(' ') + QLatin1String(format)))
                << m.latinName << QString::fromLatin1(format);
}

// What comes back is the window's values as numbers, row by row, column by column, and an
// undefined value comes back empty.
void ExchangeTest::roundTrips()
{
    QFETCH(QString, method);
    QFETCH(QString, format);
    QFile example(QStringLiteral(TALA_EXAMPLES "/") + method + QStringLiteral(".csv"));
    QVERIFY(example.open(QIODevice::ReadOnly));
    const QByteArray input = example.readAll();
    const Run texts = run({method}, input);
    QList<QStringList> expected;
    for (const QByteArray &line : texts.out.split('\n'))
        if (!line.isEmpty())
            expected << QString::fromUtf8(line).split(QLatin1Char(',')); // no window text holds a comma here

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.") + format);
    QList<QStringList> back;
    if (format == QLatin1String("csv")) {
        const Run numbers = run(
            {method, QStringLiteral("--values"), QStringLiteral("numbers"), QStringLiteral("--output"), path},
            input);
        QCOMPARE(numbers.status, texts.status);
        back = readback::csv(path);
    } else {
        QCOMPARE(
            run({method, QStringLiteral("--format"), format, QStringLiteral("--output"), path}, input).status,
            texts.status);
        back = format == QLatin1String("xlsx") ? readback::xlsx(path) : readback::sav(path, true);
    }
    QVERIFY2(!back.isEmpty(), "nothing read back");
    QCOMPARE(back.size(), expected.size());
    const QStringList names = back.at(0);
    const qsizetype values = expected.at(0).size() - 2; // between the identifier and the error
    QHash<QString, QStringList> levelWords; // by the stable name, of the values that declare levels
    QStringList neverShown;                 // value labels declared to show nothing: no column of the data
    const tala::Method &m = *tala::methodByLatinName(method);
    for (const tala::ResultsBlockDecl &b : tala::resultsDeclaration(m).blocks)
        for (const tala::ResultsLineDecl &l : b.lines)
            for (const tala::ValueDecl &v : l.values) {
                for (const tala::ValueLevel &level : v.levels)
                    levelWords[v.name] << level.word;
                if (!v.range)
                    neverShown << v.label;
            }
    const QStringList windowLabels = SheetScorer::forMethod(m, QLatin1Char('.')).columns();
    for (qsizetype r = 1; r < expected.size(); ++r) {
        const QStringList &want = expected.at(r);
        const QStringList &got = back.at(r);
        qsizetype g = 1; // past the identifier
        for (qsizetype c = 1; c <= values; ++c, ++g) {
            if (neverShown.contains(windowLabels.at(c - 1))) {
                QCOMPARE(want.at(c), QString());
                --g;
                continue;
            }
            QVERIFY2(g < got.size(), qPrintable(QStringLiteral("row %1 too short").arg(r)));
            QString cell = got.at(g);
            if (format == QLatin1String("xlsx") && !cell.isEmpty()) {
                QVERIFY2(cell.startsWith(QLatin1Char('N')),
                         qPrintable(QStringLiteral("a number as text: ") + cell));
                cell = cell.mid(1);
            }
            const double w = windowNumber(want.at(c));
            const double v = cell.trimmed().isEmpty() ? std::nan("") : cell.trimmed().toDouble();
            QVERIFY2(std::isnan(w) ? std::isnan(v) : std::abs(v - w) < 1e-9,
                     qPrintable(QStringLiteral("row %1, %2: window '%3', read back '%4'")
                                    .arg(r)
                                    .arg(names.value(g), want.at(c), got.at(g))));
            // The level in a column of its own, for a value that declares level words: the word
            // in brackets of the window's text; in a .sav file a code whose value label is the
            // word (pspp-convert --labels writes the label).
            const QString name = names.value(g);
            const QStringList words = levelWords.value(format == QLatin1String("xlsx") ? name.mid(1) : name);
            if (words.isEmpty())
                continue;
            ++g;
            QString word;
            if (!std::isnan(w)) {
                const qsizetype open = want.at(c).indexOf(QLatin1Char('('));
                word = open < 0 ? QString() : want.at(c).mid(open + 1).chopped(1);
                QVERIFY2(words.contains(word),
                         qPrintable(QStringLiteral("row %1: '%2'").arg(r).arg(want.at(c))));
            }
            const QString level = format == QLatin1String("xlsx") ? got.value(g).mid(1) : got.value(g);
            QCOMPARE(level.trimmed(), word);
        }
    }
    // Every column holds a value somewhere: none stays empty in every row but the error.
    for (qsizetype g = 1; g + 1 < names.size(); ++g) {
        bool held = false;
        for (qsizetype r = 1; r < back.size() && !held; ++r)
            held = !back.at(r).value(g).isEmpty();
        QVERIFY2(held, qPrintable(names.at(g) + QStringLiteral(": empty in every row")));
    }
}

// --excel: a byte order mark, then ";" and the decimal comma where the regional separator is a comma.
void ExchangeTest::excelCsv()
{
    QByteArray row = "s," + QByteArray(128, '0') + '\n';
    for (int i = 0; i < 8; ++i)
        row[2 + i] = '1';
    const Run comma = run({QStringLiteral("leary"), QStringLiteral("--excel")}, row, QLatin1Char(','));
    QCOMPARE(comma.status, 0);
    QVERIFY(comma.out.startsWith("\xEF\xBB\xBFid;leary_raw_1;"));
    QVERIFY2(comma.out.contains(";6,8;"), comma.out.constData());
    const Run point = run({QStringLiteral("leary"), QStringLiteral("--excel")}, row, QLatin1Char('.'));
    QVERIFY(point.out.startsWith("\xEF\xBB\xBFid,leary_raw_1,"));
    QVERIFY2(point.out.contains(",6.8,"), point.out.constData());
}

// --excel: a code a spreadsheet would take for a formula stays text; without it, as it is.
void ExchangeTest::excelCsvKeepsFormulasText()
{
    QByteArray input;
    for (const char *code : {"=HYPERLINK(\"http://x\")", "+1+1", "@SUM(1)", "-2", "S-1"})
        input += QByteArray(code).contains('"') ? "\"=HYPERLINK(\"\"http://x\"\")\"," + kFirst + '\n'
                                                : QByteArray(code) + ',' + kFirst + '\n';
    const Run excel = run({QStringLiteral("mlv"), QStringLiteral("--excel")}, input);
    QCOMPARE(excel.status, 0);
    QStringList codes;
    for (const QByteArray &line : excel.out.split('\n').mid(1))
        if (!line.isEmpty())
            codes << QString::fromUtf8(
                line.left(line.indexOf(',', line.startsWith('"') ? line.indexOf("\",") : 0)));
    QCOMPARE(codes,
             (QStringList{QStringLiteral("\"'=HYPERLINK(\"\"http://x\"\")\""), QStringLiteral("'+1+1"),
                          QStringLiteral("'@SUM(1)"), QStringLiteral("'-2"), QStringLiteral("S-1")}));
    const Run plain = run({QStringLiteral("mlv")}, input);
    QCOMPARE(plain.status, 0);
    QVERIFY2(plain.out.contains("\n+1+1,"), plain.out.constData());
    QVERIFY2(plain.out.contains("\n@SUM(1),"), plain.out.constData());
    // A workbook holds every code as a string cell, read by a reader of its own: none a formula.
    QTemporaryDir dir;
    const QString book = dir.filePath(QStringLiteral("codes.xlsx"));
    QCOMPARE(run({QStringLiteral("mlv"), QStringLiteral("--format"), QStringLiteral("xlsx"),
                  QStringLiteral("--output"), book},
                 input)
                 .status,
             0);
    const QList<QStringList> cells = readback::run(R"(
import openpyxl, sys
sheet = openpyxl.load_workbook(sys.argv[1]).active
for row in sheet.iter_rows(min_row=2, max_col=1):
    print(row[0].data_type + '\x1f' + str(row[0].value))
)",
                                                   {book});
    QCOMPARE(cells,
             (QList<QStringList>{{QStringLiteral("s"), QStringLiteral("=HYPERLINK(\"http://x\")")},
                                 {QStringLiteral("s"), QStringLiteral("+1+1")},
                                 {QStringLiteral("s"), QStringLiteral("@SUM(1)")},
                                 {QStringLiteral("s"), QStringLiteral("-2")},
                                 {QStringLiteral("s"), QStringLiteral("S-1")}}));
}

QTEST_GUILESS_MAIN(ExchangeTest)
#include "exchange_test.moc"
