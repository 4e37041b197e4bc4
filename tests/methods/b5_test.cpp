// The B-5 entry window declaration: which box holds which item, the tab order grid by grid and
// the keystrokes along that mapping. What it shares with the other windows is checked in
// entrydeclarations_test. Then the scoring and the results window.
#include "declarationcheck.h"
#include "support/scoringtable.h"

#include <QTest>

#include <array>

using namespace tala;
using namespace tala::check;
using namespace Qt::StringLiterals;

static const EntryWindowDecl &decl()
{
    return entryDeclaration(scoringtable::method("b5"));
}

namespace {

constexpr int kItems = 60;

// The reverse-keyed items once more, item 1 first, ten to a line as the entry window shows them:
// "r" reverse-keyed, "." keyed as answered. Item n belongs to scale (n - 1) mod 5: N E O A C.
const char kReverseKeyed[] = "r.r....rr."
                             ".r.rrr.r.."
                             "..rr..r.rr"
                             "r.r....rr."
                             ".r.rrr.r.."
                             "...rr.r.r.";
static_assert(sizeof kReverseKeyed == kItems + 1);

bool reverseKeyed(int item)
{
    return kReverseKeyed[item - 1] == 'r';
}

int scaleOf(int item)
{
    return (item - 1) % 5;
}

using Totals = std::array<int, 5>;

// The five totals N, E, O, A, C as their labels Label6 … Label10 show them: a blank, then the
// digits (a minus sign instead of the blank below zero).
scoringtable::Expected totals(const Totals &t)
{
    scoringtable::Expected e;
    for (int s = 0; s < 5; ++s)
        e[QStringLiteral("Label%1").arg(6 + s)] =
            (t[size_t(s)] < 0 ? QString() : u" "_s) + QString::number(t[size_t(s)]);
    return e;
}

} // namespace

class B5Test : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void itemBoxes_data();
    void itemBoxes();
    void tabOrder_data();
    void tabOrder() { checkTabPosition(decl()); }
    void keystrokes_data();
    void keystrokes() { checkItemKeyRow(decl()); }
    void scores_data();
    void scores() { scoringtable::check(scoringtable::method("b5")); }
    void resultsWindow();
    void resultsControls_data();
    void resultsControls() { checkResultsControl(resultsDeclaration(scoringtable::method("b5"))); }
};

void B5Test::itemBoxes_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("grid");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("labelLeft");
    QTest::addColumn<int>("top");

    QTest::newRow("item 1") << 1 << 1 << 0 << 240 << 1320;
    QTest::newRow("item 5: scale C") << 5 << 5 << 0 << 2640 << 1320;
    QTest::newRow("item 6: back to scale N") << 6 << 1 << 1 << 3240 << 1320;
    QTest::newRow("item 10: end of row 0") << 10 << 5 << 1 << 5640 << 1320;
    QTest::newRow("item 11: row 1") << 11 << 1 << 2 << 240 << 1800;
    QTest::newRow("item 37") << 37 << 2 << 7 << 3840 << 2760;
    QTest::newRow("item 60") << 60 << 5 << 11 << 5640 << 3720;
}

void B5Test::itemBoxes()
{
    QFETCH(int, item);
    QFETCH(int, grid);
    QFETCH(int, index);
    QFETCH(int, labelLeft);
    QFETCH(int, top);

    checkItemBox(decl(), kItems, item, {grid, index}, QString::number(item), {labelLeft, top},
                 {labelLeft + 360, top});
}

void B5Test::tabOrder_data()
{
    // The length of the tab order and that no control stands in it twice: entrydeclarations_test.
    addTabPositionColumns();
    QTest::newRow("first box") << 0 << "Text1(0)";
    QTest::newRow("Text1 element 1 is item 6") << 1 << "Text1(1)";
    QTest::newRow("Text1 ends") << 11 << "Text1(11)";
    QTest::newRow("Text2 follows") << 12 << "Text2(0)";
    QTest::newRow("Text4 element 5") << 41 << "Text4(5)";
    QTest::newRow("last box") << 59 << "Text5(11)";
    QTest::newRow("Отмена") << 60 << "Command1";
    QTest::newRow("Результат") << 61 << "Command2";
    QTest::newRow("Очистить") << 62 << "Command3";
}

void B5Test::keystrokes_data()
{
    addItemKeyColumns();
    // clang-format off
    QTest::newRow("4 in item 5 moves to item 6")
        << 5 << "" << -1 << uint('4') << false << true << "4" << "Text1(1)" << "";
    QTest::newRow("5 in item 12 moves to item 13")
        << 12 << "" << -1 << uint('5') << false << true << "5" << "Text3(2)" << "";
    QTest::newRow("1 replaces 3 in item 1")
        << 1 << "3" << -1 << uint('1') << false << true << "1" << "Text2(0)" << "";
    QTest::newRow("1 in item 60 moves to Результат")
        << 60 << "" << -1 << uint('1') << false << true << "1" << "Command2" << "";
    QTest::newRow("Backspace in item 6 empties item 5 too")
        << 6 << "2" << -1 << uint(Code::Backspace) << false << true << "" << "Text5(0)" << "Text5(0)";
    QTest::newRow("Backspace in item 3")
        << 3 << "2" << -1 << uint(Code::Backspace) << false << true << "" << "Text2(0)" << "Text2(0)";
    QTest::newRow("Backspace in item 1 empties only item 1")
        << 1 << "2" << -1 << uint(Code::Backspace) << false << true << "" << "Text1(0)" << "";
    QTest::newRow("Ctrl+U empties item 30 only")
        << 30 << "4" << -1 << uint(Code::CtrlU) << false << true << "" << "Text5(5)" << "";
    QTest::newRow("0 beeps") << 8 << "" << -1 << uint('0') << true << false << "" << "Text3(1)" << "";
    QTest::newRow("6 beeps") << 8 << "2" << -1 << uint('6') << true << false << "" << "Text3(1)" << "";
    QTest::newRow("9 beeps") << 60 << "" << -1 << uint('9') << true << false << "" << "Text5(11)" << "";
    // clang-format on
}

void B5Test::scores_data()
{
    using namespace scoringtable;
    addColumns();
    const QChar stop = QLatin1Char('.');
    const Answers threes = same(kItems, '3');

    // The cases every B-5 sheet is first checked with.
    addRow("all 3", threes, totals({36, 36, 36, 36, 36}));
    addRow("all 1", same(kItems, '1'), totals({28, 28, 40, 44, 28}));
    addRow("all 5", same(kItems, '5'), totals({44, 44, 32, 28, 44}));
    addRow("item 1 reverse-keyed", with(threes, 1, u"1"_s), totals({38, 36, 36, 36, 36}));
    addRow("item 2 keyed as answered", with(threes, 2, u"1"_s), totals({36, 34, 36, 36, 36}));
    addRow("all 1, full stop", same(kItems, '1'), totals({28, 28, 40, 44, 28}), stop);
    addRow("item 1 reverse-keyed, full stop", with(threes, 1, u"1"_s), totals({38, 36, 36, 36, 36}), stop);

    // Every box the same answer, each of the five.
    addRow("all 2", same(kItems, '2'), totals({32, 32, 38, 40, 32}));
    addRow("all 4", same(kItems, '4'), totals({40, 40, 34, 32, 40}));
    addRow("all 4, full stop", same(kItems, '4'), totals({40, 40, 34, 32, 40}), stop);

    // One item at a time, from all 3: the item moves its own scale only, by the answer's distance
    // from 3, turned round where it is reverse-keyed.
    for (int item = 1; item <= kItems; ++item) {
        for (int answer : {1, 4}) {
            Totals t = {36, 36, 36, 36, 36};
            t[size_t(scaleOf(item))] += (reverseKeyed(item) ? 6 - answer : answer) - 3;
            addRow(qPrintable(QStringLiteral("item %1 answered %2").arg(item).arg(answer)),
                   with(threes, item, QString::number(answer)), totals(t));
        }
    }

    // Alternating sheets, and each scale's grid answered with its own number.
    addRow("alternating 1 and 5", alternating(kItems, u"1"_s, u"5"_s), totals({36, 36, 32, 36, 44}));
    addRow("alternating 5 and 1", alternating(kItems, u"5"_s, u"1"_s), totals({36, 36, 40, 36, 28}));
    addRow("alternating 5 and 1, full stop", alternating(kItems, u"5"_s, u"1"_s),
           totals({36, 36, 40, 36, 28}), stop);
    addRow("N 1, E 2, O 3, A 4, C 5",
           chars("1234512345"
                 "1234512345"
                 "1234512345"
                 "1234512345"
                 "1234512345"
                 "1234512345"),
           totals({28, 32, 36, 32, 44}));

    // Texts that cannot be typed (the check before scoring lets none of them through): the
    // number at the start of the text is the answer, 0 without one.
    addRow("item 1: a blank before 1", with(threes, 1, u" 1"_s), totals({38, 36, 36, 36, 36}));
    addRow("item 1: 10", with(threes, 1, u"10"_s), totals({29, 36, 36, 36, 36}));
    addRow("item 1: a letter", with(threes, 1, u"x"_s), totals({39, 36, 36, 36, 36}));
    addRow("item 1: empty", with(threes, 1, QString()), totals({39, 36, 36, 36, 36}));
    addRow("item 2: a blank before 1", with(threes, 2, u" 1"_s), totals({36, 34, 36, 36, 36}));
    addRow("item 2: 10", with(threes, 2, u"10"_s), totals({36, 43, 36, 36, 36}));
    addRow("item 2: 1 and a letter", with(threes, 2, u"1x"_s), totals({36, 34, 36, 36, 36}));
    addRow("item 2: a letter", with(threes, 2, u"x"_s), totals({36, 33, 36, 36, 36}));
    addRow("item 2: empty", with(threes, 2, QString()), totals({36, 33, 36, 36, 36}));
    addRow("item 2: -100", with(threes, 2, u"-100"_s), totals({36, -67, 36, 36, 36}));
    addRow("all empty", same(kItems, QString()), totals({24, 24, 42, 48, 24}));
    addRow("item 2: twenty digits", with(threes, 2, u"99999999999999999999"_s),
           {{u"Label7"_s, u" 1000000000033"_s}});
}

void B5Test::resultsWindow()
{
    // 11 labels: the title, five captions and five values below.
    checkResultsWindow("b5",
                       {.name = u"Form12"_s,
                        .caption = u"Результаты B-5"_s,
                        .client = {2955, 3510},
                        .valueLabels = labelRange(6, 10),
                        .labels = 11});
}

void B5Test::resultsControls_data()
{
    addResultsControlColumns();

    // clang-format off
    QTest::newRow("title")
        << "Label11" << "Результаты теста B-5" << TwipsRect{120, 120, 2655, 375} << 9.75 << true << true;
    // clang-format on
    const char *captions[] = {" N =", " E =", " O =", " A =", " C ="};
    for (int s = 0; s < 5; ++s) {
        const int top = 960 + 360 * s;
        addPlainLabelRow(QByteArray("caption \"") + captions[s] + '"', QStringLiteral("Label%1").arg(1 + s),
                         QString::fromLatin1(captions[s]), {960, top, 375, 255});
        addPlainLabelRow(QByteArray("value of \"") + captions[s] + '"', QStringLiteral("Label%1").arg(6 + s),
                         QString(), {1440, top, 855, 255});
    }
    // clang-format off
    QTest::newRow("OK!") << "Command1" << "OK!" << TwipsRect{720, 2880, 1575, 495} << 9.75 << true << false;
    // clang-format on
}

QTEST_GUILESS_MAIN(B5Test)
#include "b5_test.moc"
