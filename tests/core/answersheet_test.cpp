// The answer sheet the scoring steps read: box texts by grid and index, named fields, and the
// same sheet filled again in place.
#include "core/scoring.h"

#include <QTest>

#include <limits>

using namespace tala;

namespace {

// Grids numbered 3, 1 and 7 given out of order; grid 7 has no boxes.
AnswerSheet sample()
{
    // Grid 1 holds an empty box between two filled ones, Text9 is there but empty, grid 7 is there
    // without boxes, and grids 0 and 2 are not there at all. The tests below ask about each of
    // these cases, so a change here has to be carried into their expected values.
    return AnswerSheet(
        {{3, {QStringLiteral("c0"), QStringLiteral("c1")}},
         {1, {QStringLiteral("a0"), QString(), QStringLiteral("a2")}},
         {7, {}}},
        {{QStringLiteral("Text2"), QStringLiteral("23")}, {QStringLiteral("Text9"), QString()}});
}

} // namespace

// Qt Test calls each _data() slot once and then runs the slot of the same name for each row. The
// tests build their own sheet, from sample() or empty, so a write in one never reaches another.
class AnswerSheetTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void text_data();
    void text();
    void grid_data();
    void grid();
    void fields();
    void filledInPlace();
    void emptySheet();
};

void AnswerSheetTest::text_data()
{
    QTest::addColumn<int>("grid");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::newRow("first grid, first box") << 1 << 0 << QStringLiteral("a0");
    QTest::newRow("an empty box") << 1 << 1 << QString();
    QTest::newRow("first grid, last box") << 1 << 2 << QStringLiteral("a2");
    // Index 3 is the first past grid 1. If the boxes lay in one run by grid number, a lookup
    // without a bound would return "c0" of grid 3 here.
    QTest::newRow("past the first grid") << 1 << 3 << QString();
    QTest::newRow("another grid") << 3 << 1 << QStringLiteral("c1");
    QTest::newRow("past it, not into the next") << 3 << 2 << QString();
    QTest::newRow("a negative index") << 3 << -1 << QString();
    // Negating this value or subtracting one from it overflows an int, so the bounds check has to
    // hold without such arithmetic.
    QTest::newRow("the lowest int") << 1 << std::numeric_limits<int>::min() << QString();
    // From here on a grid without boxes and an absent one read alike. A null and an empty QString
    // compare equal, so the row does not tell those two apart.
    QTest::newRow("a grid without boxes") << 7 << 0 << QString();
    QTest::newRow("a grid the sheet lacks") << 2 << 0 << QString();
    QTest::newRow("grid 0") << 0 << 0 << QString();
}

void AnswerSheetTest::text()
{
    QFETCH(int, grid);
    QFETCH(int, index);
    QFETCH(QString, text);
    const AnswerSheet s = sample();
    QCOMPARE(s.text(grid, index), text);
    // The BoxRef overload has to give the same answer as the two-number one for every row, the
    // out-of-range ones included.
    QCOMPARE(s.text(BoxRef{grid, index}), text);
}

void AnswerSheetTest::grid_data()
{
    QTest::addColumn<int>("grid");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("1") << 1 << QStringList{QStringLiteral("a0"), QString(), QStringLiteral("a2")};
    QTest::newRow("3") << 3 << QStringList{QStringLiteral("c0"), QStringLiteral("c1")};
    QTest::newRow("without boxes") << 7 << QStringList{};
    QTest::newRow("lacking") << 2 << QStringList{};
}

void AnswerSheetTest::grid()
{
    QFETCH(int, grid);
    QFETCH(QStringList, texts);
    const AnswerSheet s = sample();
    // A span owns nothing, so the sheet is a named local that outlives it. The texts are copied
    // into a list only for the comparison.
    const std::span<const QString> got = s.grid(grid);
    QCOMPARE(QStringList(got.begin(), got.end()), texts);
}

void AnswerSheetTest::fields()
{
    AnswerSheet s = sample();
    QCOMPARE(s.field(QStringLiteral("Text2")), QStringLiteral("23"));
    QVERIFY(s.field(QStringLiteral("Text9")).isEmpty());
    // An absent field reads like an empty one, and the next line shows that names are matched with
    // their case.
    QVERIFY(s.field(QStringLiteral("Text3")).isEmpty());
    QVERIFY(s.field(QStringLiteral("text2")).isEmpty());
    s.setField(QStringLiteral("Text2"), QStringLiteral("7"));
    // In name order Text0 comes before the fields already there and Text5 falls between them, so
    // adding is tried at the front and in the middle; the old fields must still be found
    // afterwards.
    s.setField(QStringLiteral("Text0"), QStringLiteral("x"));
    s.setField(QStringLiteral("Text5"), QStringLiteral("y"));
    QCOMPARE(s.field(QStringLiteral("Text2")), QStringLiteral("7"));
    QCOMPARE(s.field(QStringLiteral("Text0")), QStringLiteral("x"));
    QCOMPARE(s.field(QStringLiteral("Text5")), QStringLiteral("y"));
    QVERIFY(s.field(QStringLiteral("Text9")).isEmpty());
    s.setField(QStringLiteral("Text5"), QString());
    QVERIFY(s.field(QStringLiteral("Text5")).isEmpty());
    QCOMPARE(s.field(QStringLiteral("Text0")), QStringLiteral("x"));
}

// A sheet filled again and again: each box written in place, the others and a copy untouched.
void AnswerSheetTest::filledInPlace()
{
    AnswerSheet s = sample();
    // The copy is taken before any box pointer is fetched, so writes through a1 and c0 would show
    // up in it if the two sheets shared their texts. The last two lines of the test check that.
    const AnswerSheet copy = s;
    QString *a1 = s.box({1, 1});
    QString *c0 = s.box({3, 0});
    QVERIFY(a1 && c0);
    // box() gives null where there is nothing to write: past the end, below zero, in an absent
    // grid and in one without boxes. A caller has to test the pointer before writing.
    QVERIFY(!s.box({1, 3}));
    QVERIFY(!s.box({1, -1}));
    QVERIFY(!s.box({2, 0}));
    QVERIFY(!s.box({7, 0}));
    // The pointers are fetched once and written through in every round, which is how a sheet is
    // refilled without being rebuilt.
    for (int round = 0; round < 3; ++round) {
        *a1 = QString::number(round);
        *c0 = QStringLiteral("r%1").arg(round);
        QCOMPARE(s.text(1, 1), QString::number(round));
        QCOMPARE(s.text(3, 0), QStringLiteral("r%1").arg(round));
        QCOMPARE(s.text(1, 0), QStringLiteral("a0"));
        QCOMPARE(s.text(1, 2), QStringLiteral("a2"));
        QCOMPARE(s.text(3, 1), QStringLiteral("c1"));
        // Asking for the box again must give the same address, or the pointer kept from before the
        // loop would no longer write into the sheet.
        QCOMPARE(s.box({1, 1}), a1);
    }
    QVERIFY(copy.text(1, 1).isEmpty());
    QCOMPARE(copy.text(3, 0), QStringLiteral("c0"));
}

void AnswerSheetTest::emptySheet()
{
    AnswerSheet s;
    QVERIFY(s.text(1, 0).isEmpty());
    QVERIFY(s.grid(1).empty());
    QVERIFY(s.field(QStringLiteral("Text2")).isEmpty());
    QVERIFY(!s.box({1, 0}));
    // A sheet built with no fields still takes a new one; setField() does not need the name to be
    // there beforehand.
    s.setField(QStringLiteral("Text2"), QStringLiteral("5"));
    QCOMPARE(s.field(QStringLiteral("Text2")), QStringLiteral("5"));
}

QTEST_GUILESS_MAIN(AnswerSheetTest)
#include "answersheet_test.moc"
