// Rows of an answer file scored for a method: the faults that keep a row from being scored (as
// a table), the values of well-formed rows as the method's own step gives them for the sheet the
// entry window would hold, the methods' names, the column headings, and that the entry order,
// which the rows follow, is each method's item order.
#include "batch/sheetscorer.h"
#include "core/check.h"
#include "methods/method.h"
#include "support/scoringtable.h"
#include "support/typedtexts.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTest>

#include <cmath>

using namespace tala;
using namespace tala::batch;

namespace {

// Runs one line through the same CsvReader that reads answer files, so quotes, empty cells and
// faults in a test row come out as they would for a real row. Only the first record is returned.
CsvRecord recordOf(const QByteArray &line)
{
    // QBuffer needs a pointer to a QByteArray it may modify, hence the local copy of the const
    // argument. It is declared before the buffer so that it outlives it.
    QByteArray bytes = line;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    CsvReader reader(buffer);
    CsvRecord r;
    // The QtTest macros leave a function with a bare return, which a helper that returns a value
    // can't use; qFatal aborts the whole run instead.
    if (!reader.next(r))
        qFatal("no record in the line");
    return r;
}

// Looks a method up by its Latin name and aborts on an unknown one, so callers may use the
// reference without a check. Tests that expect a failed lookup call findMethod directly.
const Method &method(const char *latin)
{
    const Method *m = findMethod(QString::fromLatin1(latin));
    if (!m)
        qFatal("no method %s", latin);
    return *m;
}

// Joins without quoting: an answer that holds a comma has to bring its own quotes, or it turns
// into two cells. An empty answer becomes an empty cell, so the number of cells stays the number
// of answers.
QByteArray cells(const QStringList &answers)
{
    return answers.join(QLatin1Char(',')).toUtf8();
}

// The one-cell form of a row. An empty answer leaves no trace here and moves each later answer
// forward by one item, so this form suits sheets with no empty box.
QByteArray compact(const QStringList &answers)
{
    return answers.join(QString()).toUtf8();
}

// The values a well-formed row must give: the method's step on the sheet of the same answers.
QStringList stepValues(const SheetScorer &s, const scoringtable::Answers &answers,
                       const scoringtable::Fields &fields, QChar separator)
{
    // Calls the method's scoring step directly, without going through the scorer's row reading,
    // which makes it an independent reference for evaluate(). The values are then picked by label
    // in the order of columns(), so the two lists can be compared position by position.
    const scoringtable::Expected written = scoringtable::written(
        s.method().score(scoringtable::sheetFor(s.method(), answers, fields), separator));
    QStringList values;
    for (const QString &label : s.columns())
        values << written.at(label);
    return values;
}

// Decodes a literal as UTF-8; the Cyrillic captions and the emoji in the tables would be garbled
// if read as Latin-1.
QString U(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

// Keeps no members: each test builds the scorer it needs, so tests can run alone or in any order.
// A slot ending in _data fills the table for the slot of the same name, and QtTest runs that test
// once per row.
class SheetScorerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void faults_data();
    void faults();
    void wellFormedRowsScoreAsTheStep_data();
    void wellFormedRowsScoreAsTheStep();
    void everyMarkedBoxTheKeysLeaveScores_data();
    void everyMarkedBoxTheKeysLeaveScores();
    void outputLine();
    void dataValuesReadTheSeparatorTheyWereWrittenWith();
    void methodNames_data();
    void methodNames();
    void everyMethodHasItsOwnLatinName();
    void headings();
    void entryOrderIsItemOrder_data();
    void entryOrderIsItemOrder();
    void acceptedSheetsPassTheCheck_data();
    void acceptedSheetsPassTheCheck();
};

// Each row gives a method, a raw CSV line and the complete list of faults. The lists are compared
// whole, so a change in the wording, number or order of the messages shows up here.
void SheetScorerTest::faults_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QStringList>("faults");

    using scoringtable::same;
    using scoringtable::with;
    // Base sheets with an accepted answer in each box. The rows below spoil chosen items of them,
    // so a reported fault can come from nothing but the change.
    const QStringList lsi = same(97, '1');
    const QStringList d44 = same(44, QStringLiteral("1/1"));
    // Puts the identifier in front. The rows for "no answer at all" and the like depend on this
    // comma: row(",,") is "s1,,,", which is three empty cells after the identifier and not two.
    auto row = [](const QByteArray &answers) { return QByteArray("s1,") + answers; };
    auto add = [](const char *name, const char *m, const QByteArray &r, const QStringList &f) {
        QTest::newRow(name) << QString::fromLatin1(m) << r << f;
    };

    add("too few answers", "lsi", row("0,1"), {U("2 answers, expected 97")});
    // A single cell holding one character counts as one answer and gets the plain count message.
    // The longer message about a number that lost its zeros appears further down, for a cell of 96
    // characters.
    add("one answer", "lsi", row("1"), {U("1 answer, expected 97")});
    add("no answer at all", "lsi", "s1", {U("0 answers, expected 97")});
    add("one answer too many", "lsi", row(cells(lsi + QStringList{QStringLiteral("1")})),
        {U("98 answers, expected 97")});
    // Empty cells at the end of a short row are not counted as answers but are mentioned, since
    // they may explain the wrong count: here 0 answers and 3 skipped cells.
    add("empty cells only: no answers", "lsi", row(",,"),
        {U("0 answers, expected 97 (3 empty cells after the last answer skipped)")});
    add("too few, then an empty cell", "lsi", row("0,1,"),
        {U("2 answers, expected 97 (1 empty cell after the last answer skipped)")});
    // An empty cell with an answer after it holds a place: "0,,1" is three answers, the second of
    // them empty, and nothing is skipped.
    add("too few, an empty cell among them", "lsi", row("0,,1"), {U("3 answers, expected 97")});
    add("one too many, then empty cells", "lsi", row(cells(lsi + QStringList{QStringLiteral("1")}) + ",,"),
        {U("98 answers, expected 97 (2 empty cells after the last answer skipped)")});
    // The items given to with() count from 1, as those in the messages do, so 17 is the 17th
    // answer.
    add("a digit the keys refuse", "lsi", row(cells(with(lsi, 17, QStringLiteral("7")))),
        {U("item 17: '7' is not one of 0, 1")});
    // The items are spoiled in the order 40, 17, 3 but reported as 3, 17, 40, and one fault does
    // not stop the check of the rest.
    add("every fault of the row, by item", "lsi",
        row(cells(with(with(with(lsi, 40, QStringLiteral("x")), 17, QStringLiteral("7")), 3, QString()))),
        {U("item 3: no answer"), U("item 17: '7' is not one of 0, 1"), U("item 40: 'x' is not one of 0, 1")});
    add("in one cell", "lsi", row(compact(with(with(lsi, 20, QStringLiteral("x")), 17, QStringLiteral("7")))),
        {U("item 17: '7' is not one of 0, 1"), U("item 20: 'x' is not one of 0, 1")});
    // Dropping the first of 97 answers leaves a cell of 96 characters, the same shape a
    // spreadsheet leaves when it strips one leading zero from a number.
    add("one cell too short", "lsi", row(compact(lsi.mid(1))),
        {U("96 answers in one cell, expected 97: if a spreadsheet took the answers for a number, it dropped "
           "the"
           " zeros in front; format the column as text and type the answers again")});
    // The emoji takes two UTF-16 units in a QString. Counting units would give 98 answers and a
    // count fault; counting characters gives 97, with the fault at item 5.
    add("a character beyond U+FFFF is one answer", "lsi", row(compact(with(lsi, 5, U("😀")))),
        {U("item 5: '😀' is not one of 0, 1")});
    add("two answers in a box that takes one", "lsi", row(cells(with(lsi, 3, QStringLiteral("01")))),
        {U("item 3: '01' is not one of 0, 1")});
    add("a blank is no part of an answer", "lsi", row(cells(with(lsi, 2, QStringLiteral(" 1")))),
        {U("item 2: ' 1' is not one of 0, 1")});
    // The mark stands after "s1,", so it is not at the start of the input, where it would be an
    // encoding signature. It is invisible in print, hence its code in the message.
    add("a byte order mark inside the file is a character", "lsi",
        row(cells(with(lsi, 1, QString(QChar(0xFEFF)) + QLatin1Char('1')))),
        {U("item 1: 'U+FEFF1' is not one of 0, 1")});
    add("a control character is named", "lsi", row(cells(with(lsi, 1, QString(QChar(7))))),
        {U("item 1: 'U+0007' is not one of 0, 1")});
    // The quotes belong to the CSV syntax and keep the comma inside the cell. Without them the row
    // would have 98 cells and fail on the count instead of on item 9.
    add("a quoted answer is still checked", "lsi", row(cells(with(lsi, 9, QStringLiteral("\"1,0\"")))),
        {U("item 9: '1,0' is not one of 0, 1")});
    // The byte 0xFF occurs in no valid UTF-8 text. A fault of the record as a whole is reported
    // alone, without going on to the answers.
    add("not UTF-8", "lsi", row(cells(lsi)) + "\xFF", {U("the row is not UTF-8 text")});
    // The first answer is written by hand as "1"1, so the sheet supplies the other 96 from mid(1).
    add("text after a closing quote", "lsi", row("\"1\"1," + cells(lsi.mid(1))),
        {U("text after the closing quote of a cell")});
    add("a quote not closed", "lsi", row("\"1," + cells(lsi.mid(1))),
        {U("a quote opened on this line is not closed on it")});

    // A box that can hold several characters is checked in two steps. Here the character '2' is
    // refused, and the message names it within the text '12'.
    add("Append: a character the keys refuse", "mlv",
        row(cells(with(same(26, '1'), 4, QStringLiteral("12")))),
        {U("item 4: '12' holds '2', not one of 0, 1")});
    // Both characters of '10' are accepted ones, so the first step passes; the whole text is then
    // compared with the permitted answers and fails there.
    add("Append: two accepted digits pass the keys, not the check", "mlv",
        row(cells(with(same(26, '1'), 4, QStringLiteral("10")))), {U("item 4: '10' is not one of 0, 1")});
    // The last cell is empty, yet it is not skipped as a trailing one: with it the row has exactly
    // 128 cells, so the count is right and the fault belongs to item 128.
    add("exact values: an empty box", "leary", row(cells(with(same(128, '0'), 128, QString()))),
        {U("item 128: no answer")});
    // The item number runs through the whole sheet while the place restarts in each subtest: item
    // 17 is question 3 of subtest 2, as subtest 1 takes items 1 to 14.
    add("subtests: the item and its place in the window", "guilford",
        row(cells(with(same(55, '1'), 17, QStringLiteral("5")))),
        {U("item 17 (subtest 2, question 3): '5' is not one of 1, 2, 3, 4")});
    add("ten digits, one a box", "schutz", row(cells(with(same(54, '1'), 1, QStringLiteral("10")))),
        {U("item 1: '10' is not one of 0, 1, 2, 3, 4, 5, 6, 7, 8, 9")});

    // The 25 added after the 44 tiles is the time, a cell of its own that this method's rows need.
    // Rows without it fail on the cell count.
    add("D-44: a digit beyond the tiles", "d44",
        row(cells(with(d44, 2, QStringLiteral("3/7")) + QStringList{QStringLiteral("25")})),
        {U("item 2: '3/7' holds '7', not one of 0, 1, 2, 3, 4, 5, 6, /")});
    // Each character of '3/55' is accepted, so the length of 4 against the limit of 3 is what
    // stops it.
    add("D-44: more than a tile", "d44",
        row(cells(with(d44, 2, QStringLiteral("3/55")) + QStringList{QStringLiteral("25")})),
        {U("item 2: '3/55' is longer than 3 characters")});
    add("D-44: no time", "d44", row(cells(d44)),
        {U("44 cells after the identifier, expected 45: 44 answers, then the time")});
    add("D-44: a time not in minutes", "d44", row(cells(d44 + QStringList{QStringLiteral("2.5")})),
        {U("time: '2.5' is not a whole number of minutes")});
    add("D-44: a time beyond the limit", "d44", row(cells(d44 + QStringList{QStringLiteral("30")})),
        {U("time: 30 is more than 25 minutes")});
    // With no time cell the row has 44 cells, one short of 45. The two empty answers at its end
    // are therefore taken as trailing cells, which leaves 42.
    add("D-44: no time, the last answers empty", "d44",
        row(cells(with(with(d44, 43, QString()), 44, QString()))),
        {U("42 cells after the identifier, expected 45: 44 answers, then the time (2 empty cells after the "
           "last answer skipped)")});
    add("D-44: empty cells only", "d44", row(",,"),
        {U("0 cells after the identifier, expected 45: 44 answers, then the time (3 empty cells after the "
           "last answer skipped)")});
    // A method with a time never has its first cell split into single answers: the 44 digits stay
    // one cell, and the time makes two.
    add("D-44: the answers never in one cell", "d44", row(compact(same(44, '1')) + ",25"),
        {U("2 cells after the identifier, expected 45: 44 answers, then the time")});
    // '--4' fits the length of 3 and '-' may occur in a box, so a separate rule limits how often
    // the mark can appear.
    add("D-44: the mark twice", "d44",
        row(cells(with(d44, 2, QStringLiteral("--4")) + QStringList{QStringLiteral("25")})),
        {U("item 2: '--4' holds '-' more often than the mark of an empty box, '-'")});
    // A bad answer doesn't hide a bad time. The time's fault comes after those of the items, and
    // '-1' is refused for its form, before any comparison with the limit.
    add("D-44: faults of answers and time together", "d44",
        row(cells(with(d44, 44, QStringLiteral("x")) + QStringList{QStringLiteral("-1")})),
        {U("item 44: 'x' is not one of 0, 1, 2, 3, 4, 5, 6, /"),
         U("time: '-1' is not a whole number of minutes")});
}

// A faulty row keeps its identifier, leaves every value empty, names each fault in its error
// cell and on a line of its own on standard error.
void SheetScorerTest::faults()
{
    // Checks the same row twice: evaluate() gives the faults as a list, and scoreRow() must then
    // carry them into the output line and the error text without change.
    QFETCH(QString, method);
    QFETCH(QByteArray, row);
    QFETCH(QStringList, faults);
    const std::optional<SheetScorer> s = SheetScorer::forMethod(*findMethod(method), QLatin1Char(','));
    const SheetScorer::Outcome o = s->evaluate(recordOf(row));
    QCOMPARE(o.faults, faults);

    QByteArray out, err;
    QVERIFY(!s->scoreRow(recordOf(row), out, err));
    const CsvRecord written = recordOf(out);
    // The written row keeps the full width of a scored one: the identifier, one cell per column
    // and the error cell. A faulty row thus doesn't shift the columns of a table.
    QCOMPARE(int(written.size()), 1 + int(s->columns().size()) + 1);
    QVERIFY(utf8Text(written.cell(0)).startsWith(QStringLiteral("s1")));
    for (size_t c = 1; c + 1 < written.size(); ++c)
        QVERIFY(written.cell(c).isEmpty());
    // The error cell can be compared only if the written line itself parses cleanly; otherwise the
    // text read back from its last cell need not be the text that was meant.
    if (written.fault == CsvRecord::Fault::None)
        QCOMPARE(utf8Text(written.cell(written.size() - 1)), faults.join(QStringLiteral("; ")));
    // recordOf() reads each row from a fresh buffer, so the line number is 1 in each message. With
    // several faults the prefix is repeated on each line.
    QString expectedErr;
    for (const QString &f : faults)
        expectedErr += QStringLiteral("line 1: ") + f + QLatin1Char('\n');
    QCOMPARE(QString::fromUtf8(err), expectedErr);
}

// The row is what the file says and the answers are what the entry window would hold. They are
// kept apart because they can differ: an empty D-44 cell stands for a box marked "-".
void SheetScorerTest::wellFormedRowsScoreAsTheStep_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<scoringtable::Answers>("answers"); // as the entry window holds them
    QTest::addColumn<scoringtable::Fields>("fields");
    QTest::addColumn<QChar>("separator");

    using scoringtable::alternating;
    using scoringtable::same;
    const QChar comma = QLatin1Char(',');
    const QChar point = QLatin1Char('.');
    const QStringList lsi = alternating(97, QStringLiteral("1"), QStringLiteral("0"));
    QTest::newRow("LSI, one a cell") << U("lsi") << QByteArray("s,") + cells(lsi) << lsi
                                     << scoringtable::Fields{} << comma;
    QTest::newRow("LSI, in one cell")
        << U("lsi") << QByteArray("s,") + compact(lsi) << lsi << scoringtable::Fields{} << comma;
    // Trailing empty cells must not spoil the recognition of the one-cell form: the row has four
    // cells after the identifier but a single one with content.
    QTest::newRow("LSI, trailing commas")
        << U("lsi") << QByteArray("s,") + compact(lsi) + ",,," << lsi << scoringtable::Fields{} << comma;
    QTest::newRow("LSI, one a cell, trailing commas")
        << U("lsi") << QByteArray("s,") + cells(lsi) + ",," << lsi << scoringtable::Fields{} << comma;
    QTest::newRow("LSI, quoted cells")
        << U("lsi") << QByteArray("\"s\",\"") + compact(lsi) + "\"" << lsi << scoringtable::Fields{} << comma;
    const QStringList leary = alternating(128, QStringLiteral("1"), QStringLiteral("0"));
    QTest::newRow("Leary, comma") << U("leary") << QByteArray("s,") + compact(leary) << leary
                                  << scoringtable::Fields{} << comma;
    // Same answers as the row above. The separator affects how the step writes fractions, so the
    // reference is computed with the same one.
    QTest::newRow("Leary, full stop")
        << U("leary") << QByteArray("s,") + compact(leary) << leary << scoringtable::Fields{} << point;
    const QStringList guilford = same(55, '2');
    QTest::newRow("Guilford") << U("guilford") << QByteArray("s,") + compact(guilford) << guilford
                              << scoringtable::Fields{} << comma;
    const QStringList mlv = alternating(26, QStringLiteral("0"), QStringLiteral("1"));
    QTest::newRow("MLV") << U("mlv") << QByteArray("s,") + cells(mlv) << mlv << scoringtable::Fields{}
                         << comma;

    // D-44: what "Результат" marks "-" may be written as it stands, or left empty.
    QStringList tiles = same(44, QStringLiteral("3/5"));
    // Index 0 is item 1. The "35" below is a tile without its slash, a text the box can hold; it
    // reaches the step as it stands and is not completed to "3/5".
    tiles[0] = QStringLiteral("2/2");
    tiles[10] = QStringLiteral("35");
    QStringList d44 = tiles;
    // Items 6 and 7 differ in the file, one empty and one "-", but the sheet compared with has "-"
    // in both: the two spellings must score alike.
    d44[5] = QString();
    d44[6] = QStringLiteral("-");
    QStringList marked = tiles;
    marked[5] = marked[6] = QStringLiteral("-");
    // The time goes to the step as the text of the field Text2, apart from the answers; in the row
    // it is the cell after the 44th answer.
    const scoringtable::Fields time{{QStringLiteral("Text2"), QStringLiteral("23")}};
    QTest::newRow("D-44, comma") << U("d44") << QByteArray("s,") + cells(d44) + ",23" << marked << time
                                 << comma;
    QTest::newRow("D-44, full stop") << U("d44") << QByteArray("s,") + cells(d44) + ",23" << marked << time
                                     << point;
    // A digit typed into a box marked "-" composes "-/4": attempted, and wrong.
    QStringList typedOver = tiles;
    typedOver[0] = QStringLiteral("-/4");
    // The digit may also stand before the mark. Both texts stay in the sheet unchanged, while the
    // plain "-" in the next item counts as not attempted.
    typedOver[1] = QStringLiteral("4-");
    typedOver[2] = QStringLiteral("-");
    QTest::newRow("D-44, digits typed into marked boxes")
        << U("d44") << QByteArray("s,") + cells(typedOver) + ",25" << typedOver
        << scoringtable::Fields{{QStringLiteral("Text2"), QStringLiteral("25")}} << comma;
    // Joining 44 empty answers and adding a comma gives exactly 45 empty cells after the
    // identifier. The count is complete, so the row is scored with an empty time, unlike the short
    // row of empty cells in the fault table.
    QTest::newRow("D-44, nothing attempted, no time")
        << U("d44") << QByteArray("s,") + cells(same(44, QString())) + "," << same(44, '-')
        << scoringtable::Fields{{QStringLiteral("Text2"), QString()}} << comma;
}

void SheetScorerTest::wellFormedRowsScoreAsTheStep()
{
    QFETCH(QString, method);
    QFETCH(QByteArray, row);
    QFETCH(scoringtable::Answers, answers);
    QFETCH(scoringtable::Fields, fields);
    QFETCH(QChar, separator);
    const std::optional<SheetScorer> s = SheetScorer::forMethod(*findMethod(method), separator);
    const SheetScorer::Outcome o = s->evaluate(recordOf(row));
    QCOMPARE(o.faults, QStringList());
    QCOMPARE(o.values, stepValues(*s, answers, fields, separator));
}

void SheetScorerTest::everyMarkedBoxTheKeysLeaveScores_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("item");
    // Every text the keys of a D-44 box can leave, from an empty box or from its mark "-",
    // each in another item of a sheet of correct tiles.
    const EntryWindowDecl &e = entryDeclaration(method("d44"));
    // The cases below assume that an empty box is marked and not refused; if the declaration
    // changed, the table would test something else without saying so.
    QVERIFY(e.check == Check::MarkEmpty);
    // The keys tried include '7' and 'x', which the box refuses, so that refused keys are part of
    // the search. The set removes duplicates and sorts the texts, which keeps the item given to
    // each text the same from run to run.
    const std::set<QString> typed = typedtexts::reachable(
        e.keys, e.keys.accepted + e.emptyMark + QStringLiteral("7x"), e.keys.maxLength, e.emptyMark);
    int item = 0;
    for (const QString &text : typed) {
        // Walks the items 1 to 44 and starts over: 0 gives 1, 43 gives 44, and 44 gives 1 again.
        item = item % 44 + 1;
        QTest::addRow("'%s' in item %d", qPrintable(text), item) << text << item;
    }
}

// The file scores every box the window can hold, to the values the window shows for it.
void SheetScorerTest::everyMarkedBoxTheKeysLeaveScores()
{
    QFETCH(QString, text);
    QFETCH(int, item);
    const std::optional<SheetScorer> s = SheetScorer::forMethod(method("d44"), QLatin1Char(','));
    QVERIFY(s);
    // The correct tile of each item, in item order. With all other items right, the text under
    // test alone decides whether a count is 44 or 43.
    const QStringList keys = {U("2/2"), U("3/5"), U("3/1"), U("4/2"), U("5/5"), U("1/1"), U("4/1"), U("6/4"),
                              U("4/2"), U("4/4"), U("4/0"), U("3/2"), U("3/4"), U("4/2"), U("6/4"), U("6/2"),
                              U("5/4"), U("3/4"), U("2/3"), U("3/5"), U("6/5"), U("3/3"), U("4/2"), U("2/4"),
                              U("4/0"), U("5/3"), U("6/0"), U("4/3"), U("0/2"), U("0/6"), U("3/0"), U("6/0"),
                              U("6/6"), U("3/6"), U("0/2"), U("2/1"), U("5/4"), U("4/5"), U("6/6"), U("6/0"),
                              U("1/3"), U("5/5"), U("2/6"), U("2/4")};
    const QStringList row = scoringtable::with(keys, item, text);
    QStringList held = row; // as the window holds it once "Результат" has marked the empty box
    // The row keeps the empty cell while the reference sheet gets the mark, so evaluate() has to
    // do the marking itself for the values to agree.
    if (text.isEmpty())
        held[item - 1] = QStringLiteral("-");
    const scoringtable::Fields time{{QStringLiteral("Text2"), QStringLiteral("25")}};
    const SheetScorer::Outcome o = s->evaluate(recordOf(QByteArray("s,") + cells(row) + ",25"));
    QCOMPARE(o.faults, QStringList());
    QCOMPARE(o.values, stepValues(*s, held, time, QLatin1Char(',')));
    // Only the key's own tile counts as correct; any other text is attempted (or, "-", not).
    const bool correct = text == keys.at(item - 1);
    // Label21 holds the correct answers and Label22 the attempted ones. The item's own tile gives
    // 44 and 44, a wrong one such as "-/4" gives 43 and 44, and an empty or marked box gives 43
    // and 43.
    QCOMPARE(o.values.at(s->columns().indexOf(QStringLiteral("Label21"))), correct ? U("44") : U("43"));
    QCOMPARE(o.values.at(s->columns().indexOf(QStringLiteral("Label22"))),
             held.at(item - 1) == QLatin1String("-") ? U("43") : U("44"));
}

// The line of a scored row: the identifier as given, the values as CSV cells, an empty error cell.
void SheetScorerTest::outputLine()
{
    const std::optional<SheetScorer> s = SheetScorer::forMethod(method("leary"), QLatin1Char(','));
    // 16 answers "1" in octant I, nothing else: percentages 100 and 0, dominance 16, friendliness 0.
    QString answers(128, QLatin1Char('0'));
    // Four runs of four items, 1-4, 33-36, 65-68 and 97-100, make the 16 answers of the octant;
    // items count from 1 and the string from 0.
    for (int first : {1, 33, 65, 97})
        for (int item = first; item < first + 4; ++item)
            answers[item - 1] = QLatin1Char('1');
    QByteArray out, err;
    // The comma inside the identifier forces quotes in the input, and the output must quote it
    // again or every later column would move by one.
    QVERIFY(s->scoreRow(recordOf(QByteArray("\"Иванов, И.\",") + answers.toUtf8()), out, err));
    QVERIFY(err.isEmpty());
    // The two commas at the end are two empty cells: the 27th value, Label43, which has no text
    // for this sheet, and then the error cell.
    QCOMPARE(QString::fromUtf8(out),
             U("\"Иванов, И.\",16,0,0,0,0,0,0,0,100,0,0,0,0,0,0,0,16,0,16,0,0,0,0,0,0,0,,\n"));
    // The label numbers have gaps (Label27 and Label29 are absent, for example), so a value's
    // column can't be worked out from its label's number.
    QCOMPARE(s->headerLine(true),
             QByteArray(
                 "id,Label11,Label12,Label13,Label14,Label15,Label16,Label17,Label18,Label19,Label20,Label21,"
                 "Label22,Label23,Label24,Label25,Label26,Label28,Label30,Label32,Label33,Label34,Label35,"
                 "Label37,Label38,Label40,Label41,Label43,error\n"));
}

// A journal's records keep the decimal separator their values were written with, which need not
// be the one the exporting scorer scores with: the numbers come out the same either way.
void SheetScorerTest::dataValuesReadTheSeparatorTheyWereWrittenWith()
{
    const Method &leary = method("leary");
    const std::optional<SheetScorer> s = SheetScorer::forMethod(leary, QLatin1Char('.'));
    // Octant I all "1" and half of II: dominance 21.6, friendliness -5.6.
    scoringtable::Answers answers;
    // The first condition sets 4 answers in each block of 32, 16 in all for octant I. The second
    // adds items 5 to 8 of the first two blocks, 8 for octant II. Each of those 8 weighs 0.7, so
    // dominance is 16 + 5.6 = 21.6 and friendliness -5.6.
    for (int k = 0; k < 128; ++k)
        answers << ((k % 32 < 4 || (k % 32 < 8 && k < 64)) ? U("1") : U("0"));
    const AnswerSheet sheet = scoringtable::sheetFor(leary, answers, {});
    for (QChar separator : {QLatin1Char(','), QLatin1Char('.')}) {
        const LabelTexts written = leary.score(sheet, separator);
        // dataValues() takes the texts by position in columns(), while the step returns label and
        // text pairs in its own order; the loops rearrange them.
        QStringList texts;
        for (const QString &label : s->columns())
            for (const LabelText &v : written)
                if (v.label == label)
                    texts << v.text;
        DataRow row;
        // Both vectors get one entry per data column before the call. NaN stands for "no number",
        // which keeps it apart from a real 0.
        row.texts.assign(s->dataColumns().size(), QByteArray());
        row.numbers.assign(s->dataColumns().size(), std::nan(""));
        // The separator passed is the one the texts were written with. In the first round it is a
        // comma although the scorer was made with a full stop, so "21,6" must still be read as a
        // number.
        s->dataValues(texts, separator, row);
        // Finds a data column by name. An unknown name gives an empty text and NaN, which equals
        // nothing, so a renamed column fails the comparison.
        const auto cell = [&](const char *name) {
            for (size_t c = 0; c < s->dataColumns().size(); ++c)
                if (s->dataColumns()[c].name == QLatin1String(name))
                    return std::pair(row.texts[c], row.numbers[c]);
            return std::pair(QByteArray(), std::nan(""));
        };
        // The text has a full stop for both separators. Pairs are compared with ==, without the
        // tolerance QCOMPARE allows for plain doubles, so the number must be the very double that
        // 21.6 denotes.
        QCOMPARE(cell("leary_dominance"), std::pair(QByteArray("21.6"), 21.6));
        QCOMPARE(cell("leary_friendliness"), std::pair(QByteArray("-5.6"), -5.6));
    }
}

void SheetScorerTest::methodNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("menuEntry"); // empty: no method
    // Must follow the order of methods(), since the loop pairs a name with a menu entry by index
    // alone. A method inserted in the middle needs its name at the same place here.
    const QStringList latin = {U("leary"),    U("b5"),   U("lsi"),         U("schutz"), U("thomas"),
                               U("guilford"), U("pspt"), U("schmieschek"), U("d44"),    U("mlv")};
    for (qsizetype i = 0; i < latin.size(); ++i) {
        const QString entry = methods()[size_t(i)].menuEntry;
        QTest::addRow("%s", qPrintable(latin.at(i))) << latin.at(i) << entry;
        QTest::addRow("%s in capitals", qPrintable(latin.at(i))) << latin.at(i).toUpper() << entry;
        QTest::addRow("menu entry %s", qPrintable(latin.at(i))) << entry << entry;
        QTest::addRow("menu entry %s, other case", qPrintable(latin.at(i))) << entry.toLower() << entry;
    }
    QTest::newRow("unknown") << U("xyz") << QString();
    QTest::newRow("empty") << QString() << QString();
    // Case is ignored in a name, but blanks are not, and a beginning such as "ls" is not completed
    // to "lsi".
    QTest::newRow("near a name") << U("b 5") << QString();
    QTest::newRow("a prefix") << U("ls") << QString();
}

void SheetScorerTest::methodNames()
{
    QFETCH(QString, name);
    QFETCH(QString, menuEntry);
    const Method *m = findMethod(name);
    // A null result is turned into an empty string, so one comparison covers both kinds of row: an
    // empty menuEntry means that no method may be found.
    QCOMPARE(m ? m->menuEntry : QString(), menuEntry);
}

void SheetScorerTest::everyMethodHasItsOwnLatinName()
{
    // The names seen so far. A Latin name selects a method on its own, so a repeated one would
    // leave one of the two methods out of reach.
    QStringList names;
    for (const Method &m : methods()) {
        const QString latin = m.latinName;
        QVERIFY2(!latin.isEmpty(), qPrintable(m.menuEntry));
        QVERIFY2(!names.contains(latin), qPrintable(latin));
        names << latin;
    }
}

// The header: the caption beside each value in the order the step writes them (LSI), or the labels.
void SheetScorerTest::headings()
{
    const std::optional<SheetScorer> s = SheetScorer::forMethod(method("lsi"), QLatin1Char(','));
    QVERIFY(s);
    QCOMPARE(QString::fromUtf8(s->headerLine(false)),
             U("id,Шкала A :,Шкала B :,Шкала C :,Шкала D :,Шкала E :,Шкала F :,Шкала G :,Шкала H :,error\n"));
    QCOMPARE(s->headerLine(true),
             QByteArray("id,Label10,Label11,Label12,Label13,Label14,Label15,Label16,Label17,error\n"));
    // Methods for which forMethod() gives no scorer are passed over; for the others a value
    // without a caption would leave a nameless column.
    for (const Method &m : methods())
        if (const std::optional<SheetScorer> scored = SheetScorer::forMethod(m, QLatin1Char(',')))
            for (const QString &h : scored->headings())
                QVERIFY2(!h.isEmpty(), qPrintable(m.menuEntry));
}

void SheetScorerTest::entryOrderIsItemOrder_data()
{
    QTest::addColumn<int>("method");
    for (size_t m = 0; m < methods().size(); ++m)
        QTest::addRow("%s", methods()[m].menuEntry.toUtf8().constData()) << int(m);
}

// The answers of a row follow the entry order; that must be the order of the items as the
// window numbers them. Each box's number is the numeric label nearest it, to its left in its row
// or above its middle;
// along the entry order the numbers count up by one (the labels show them modulo 100) and start
// again at 1 only where a new grid begins (a subtest).
void SheetScorerTest::entryOrderIsItemOrder()
{
    QFETCH(int, method);
    const EntryWindowDecl &e = entryDeclaration(methods()[size_t(method)]);
    // A BoxRef names its grid by number, which need not be the grid's position in the declaration,
    // hence the map. at() throws on a number no grid has.
    std::map<int, const GridDecl *> grids;
    for (const GridDecl &g : e.grids)
        grids[g.number] = &g;
    int previous = 0;
    int previousGrid = 0;
    for (size_t k = 0; k < e.entryOrder.size(); ++k) {
        const BoxRef b = e.entryOrder[k];
        const TwipsRect box = grids.at(b.grid)->boxes.at(size_t(b.index));
        // -1 means that no label was found. Zero can't serve for that, because the 100th item is
        // shown modulo 100 as 0.
        int best = -1;
        long bestDistance = 0;
        for (const LabelDecl &l : e.labels) {
            bool numeric = false;
            const int n = l.text.trimmed().toInt(&numeric);
            if (!numeric)
                continue;
            const TwipsRect &r = l.rect;
            // Tops may differ by up to 60 twips, a twentieth of an inch being 72, because a label
            // and its box are rarely aligned exactly.
            const bool left = qAbs(r.top - box.top) <= 60 && r.left < box.left;
            const int middle = box.left + box.width / 2;
            // The label must span the middle of the box; otherwise the number over a neighbouring
            // column could be taken.
            const bool above = r.top < box.top && r.left <= middle && middle <= r.left + r.width;
            if (!left && !above)
                continue;
            // Measured between left edges or between tops, whichever relation holds; a label that
            // satisfies both counts as left. On equal distances the label declared first stays.
            const long distance = left ? long(box.left - r.left) : long(box.top - r.top);
            if (best < 0 || distance < bestDistance) {
                best = n;
                bestDistance = distance;
            }
        }
        QVERIFY2(best >= 0, qPrintable(QStringLiteral("no number beside box %1").arg(boxName(b))));
        // A restart needs both the number 1 and a change of grid, so a numbering that falls back
        // to 1 within a grid is an error.
        const bool restart = best == 1 && b.grid != previousGrid;
        // The first box must show 1, as previous starts at 0. After 99 the expected number is (99
        // + 1) % 100 = 0, and after that 1 again, with no change of grid needed.
        QVERIFY2(restart || best == (previous + 1) % 100,
                 qPrintable(QStringLiteral("entry %1, box %2, shows %3 after %4")
                                .arg(k + 1)
                                .arg(boxName(b))
                                .arg(best)
                                .arg(previous)));
        previous = best;
        previousGrid = b.grid;
    }
}

void SheetScorerTest::acceptedSheetsPassTheCheck_data()
{
    entryOrderIsItemOrder_data();
}

// Every sheet of one accepted character a box, the spare boxes holding their text, passes the
// window's check; emptying one box makes every check but MarkEmpty fail.
void SheetScorerTest::acceptedSheetsPassTheCheck()
{
    QFETCH(int, method);
    const Method &m = methods()[size_t(method)];
    const EntryWindowDecl &e = entryDeclaration(m);
    // The seed depends on the method alone, so a failing sheet comes up again in the next run, and
    // each method gets a different sequence.
    QRandomGenerator random(uint(method) + 1);
    const int n = int(e.entryOrder.size());
    for (int round = 0; round < 200; ++round) {
        scoringtable::Answers answers;
        for (int k = 0; k < n; ++k)
            answers << QString(e.keys.accepted.at(random.bounded(int(e.keys.accepted.size()))));
        QVERIFY(failedBoxes(e, scoringtable::sheetFor(m, answers)).empty());
        // Under MarkEmpty an empty box is a permitted state that gets marked, so emptying one
        // proves nothing there.
        if (e.check != Check::MarkEmpty) {
            answers[random.bounded(n)] = QString();
            QVERIFY(!failedBoxes(e, scoringtable::sheetFor(m, answers)).empty());
        }
    }
}

// Starts the tests with a QCoreApplication, so they need no display; code that creates a widget
// can't be added to this test.
QTEST_GUILESS_MAIN(SheetScorerTest)
#include "sheetscorer_test.moc"
