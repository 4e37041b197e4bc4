// The Guilford entry window declaration: the four grids chained into one entry order, the spare
// boxes, the column labels, tab order and the keystroke decision along the chain. What it shares
// with the other windows is checked in entrydeclarations_test. Then the scoring and the results
// window.
#include "declarationcheck.h"
#include "numberrows.h"
#include "support/scoringtable.h"

#include <QTest>

#include <array>
#include <set>

using namespace tala;
using namespace tala::check;
using namespace Qt::StringLiterals;

// Tests the Guilford declarations and scorer as plain data looked up by the method name
// "guilford". A second copy of the answer key drives the scoring tests: helpers turn it into full,
// empty or one-off answer sheets, and the expected counts per subtest are stated beside them. Two
// numberings meet here: items run from 1 to 55 across the subtests, while box indexes start at 0
// within each grid. The spare boxes have an index but no item number, so a conversion between the
// two must go through the subtest starts.
static const EntryWindowDecl &decl()
{
    return entryDeclaration(scoringtable::method("guilford"));
}

namespace {

// 14 + 15 + 12 + 14 items. The four grids hold 60 boxes, and the five spare ones are not counted
// here.
constexpr int kItems = 55;

// The key once more, as the digits typed for the keyed choices, the four subtests one after the
// other in entry order.
const char kKeyedDigits[] = "22231333333112"  // subtest 1
                            "143321221411244" // subtest 2
                            "333112212312"    // subtest 3
                            "43321141121221"; // subtest 4
// The extra 1 is the terminating NUL of the joined literals. A digit lost or added in the key
// stops the build instead of shifting the later items.
static_assert(sizeof kKeyedDigits == kItems + 1);
// Running sums of the subtest lengths: 1, 1 + 14 = 15, 15 + 15 = 30, 30 + 12 = 42.
constexpr std::array<int, 4> kFirstItem = {1, 15, 30, 42}; // entry-order position of each subtest's item 1

// Zero-based subtest of an item numbered from 1, searched from the last subtest down. Item 29 is
// below 42 and below 30 but not below 15, so the result is 1, the second subtest. The loop ends
// because the first start is 1; an item of 0 would run past the front of the array.
int subtestOf(int item)
{
    int s = 3;
    while (item < kFirstItem[size_t(s)])
        --s;
    return s;
}

QString keyed(int item)
{
    return QString(QLatin1Char(kKeyedDigits[item - 1]));
}

// A choice that is not the keyed one.
QString notKeyed(int item)
{
    // Steps to the next choice and wraps round: 1 gives 2, 2 gives 3, 3 gives 4 and 4 gives 1. The
    // result stays a choice that can be typed, so a row built from it tests a wrong answer and not
    // an invalid text.
    return QString::number((kKeyedDigits[item - 1] - '0') % 4 + 1);
}

scoringtable::Answers allKeyed()
{
    return scoringtable::chars(kKeyedDigits);
}

// Holds a valid but wrong choice for each item, so a count above 0 can't be put down to empty
// boxes being treated differently.
scoringtable::Answers noneKeyed()
{
    scoringtable::Answers a;
    for (int item = 1; item <= kItems; ++item)
        a << notKeyed(item);
    return a;
}

using Counts = std::array<int, 4>;

// The four counts in Label5 … Label8.
scoringtable::Expected counts(const Counts &c)
{
    return numberrows::labels(5, c);
}

} // namespace

// Qt Test pairs a slot with the _data slot of the same name and runs it once per row, so the two
// must be renamed together. Slots without a _data partner run once.
class GuilfordTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void chain_data();
    void chain();
    void itemAndSpareBoxesCoverTheGrids();
    void labels_data();
    void labels();
    void tabOrder();
    void keystrokes_data();
    void keystrokes();
    void scores_data();
    void scores() { scoringtable::check(scoringtable::method("guilford")); }
    void spareBoxesAreNeverScored_data();
    void spareBoxesAreNeverScored();
    void resultsWindow();
    void resultsControls_data();
    void resultsControls() { checkResultsControl(resultsDeclaration(scoringtable::method("guilford"))); }
};

// Positions count from 0 over the whole chain, so subtest 2 item 5 stands at 14 + 4 = 18. The rows
// sit on both sides of each subtest boundary, where a spare box left in the chain would shift what
// follows.
void GuilfordTest::chain_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("itemName");

    // clang-format off
    QTest::newRow("first box") << 0 << "Text1(0)" << "Субтест №1, вопрос 1";
    QTest::newRow("end of subtest 1") << 13 << "Text1(13)" << "Субтест №1, вопрос 14";
    QTest::newRow("start of subtest 2") << 14 << "Text2(0)" << "Субтест №2, вопрос 1";
    QTest::newRow("subtest 2 item 5") << 18 << "Text2(4)" << "Субтест №2, вопрос 5";
    QTest::newRow("end of subtest 2") << 28 << "Text2(14)" << "Субтест №2, вопрос 15";
    QTest::newRow("start of subtest 3") << 29 << "Text3(0)" << "Субтест №3, вопрос 1";
    QTest::newRow("end of subtest 3") << 40 << "Text3(11)" << "Субтест №3, вопрос 12";
    QTest::newRow("start of subtest 4") << 41 << "Text4(0)" << "Субтест №4, вопрос 1";
    QTest::newRow("last item box") << 54 << "Text4(13)" << "Субтест №4, вопрос 14";
    // clang-format on
}

void GuilfordTest::chain()
{
    QFETCH(int, position);
    QFETCH(QString, box);
    QFETCH(QString, itemName);

    const EntryWindowDecl &w = decl();
    // A failed QCOMPARE returns from the function, so checking both sizes first keeps the indexing
    // below within bounds.
    QCOMPARE(w.entryOrder.size(), size_t(55));
    QCOMPARE(w.itemNames.size(), size_t(55));
    QCOMPARE(boxName(w.entryOrder[size_t(position)]), box);
    QCOMPARE(w.itemNames[size_t(position)], itemName);
}

void GuilfordTest::itemAndSpareBoxesCoverTheGrids()
{
    const EntryWindowDecl &w = decl();
    QCOMPARE(w.grids.size(), size_t(4));
    std::set<QString> all;
    // The rows of boxes are 360 twips apart, the same step as the columns.
    const int tops[] = {1080, 1440, 1800, 2160};
    for (size_t g = 0; g < w.grids.size(); ++g) {
        QCOMPARE(w.grids[g].number, int(g) + 1);
        // All four grids are declared with 15 boxes, including those whose subtest is shorter; the
        // surplus boxes are the spares.
        QCOMPARE(w.grids[g].boxes.size(), size_t(15));
        for (size_t j = 0; j < 15; ++j) {
            const TwipsRect &r = w.grids[g].boxes[j];
            QCOMPARE(r.left, 1320 + 360 * int(j));
            QCOMPARE(r.top, tops[g]);
            all.insert(boxName({int(g) + 1, int(j)}));
        }
    }
    QCOMPARE(all.size(), size_t(60));

    std::set<QString> seen;
    // The second member of the insert result is false for a name already present, so a box chained
    // twice fails here and is named in the message.
    for (const BoxRef &b : w.entryOrder)
        QVERIFY2(seen.insert(boxName(b)).second, qPrintable(boxName(b)));
    std::set<QString> spares;
    for (const BoxRef &b : w.spareBoxes) {
        // Three conditions for a spare: it is a declared box, it is listed once, and it isn't also
        // an item. The last needs the set of items to be filled first.
        QVERIFY2(findBox(w, b), qPrintable(boxName(b)));
        QVERIFY2(spares.insert(boxName(b)).second, qPrintable(boxName(b)));
        QVERIFY2(!seen.count(boxName(b)), qPrintable(boxName(b)));
    }
    QCOMPARE(spares,
             (std::set<QString>{QStringLiteral("Text1(14)"), QStringLiteral("Text3(12)"),
                                QStringLiteral("Text3(13)"), QStringLiteral("Text3(14)"),
                                QStringLiteral("Text4(14)")}));
    QCOMPARE(w.spareText, QStringLiteral("None"));
    // Items and spares together are every box of the four grids, each once.
    seen.insert(spares.begin(), spares.end());
    QCOMPARE(seen, all);
}

void GuilfordTest::labels_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<bool>("bold");

    // clang-format off
    QTest::newRow("column 1") << "Label7(0)" << "1" << 1320 << 720 << false;
    QTest::newRow("column 13") << "Label7(12)" << "13" << 5640 << 720 << false;
    QTest::newRow("column 15") << "Label7(14)" << "15" << 6360 << 720 << false;
    QTest::newRow("subtest 1 caption") << "Label3" << "Субтест №1" << 120 << 1080 << true;
    QTest::newRow("subtest 4 caption") << "Label6" << "Субтест №4" << 120 << 2160 << true;
    QTest::newRow("title") << "Label1" << "Методика Гилфорда" << 120 << 120 << true;
    QTest::newRow("hint") << "Label2" << "Ввод результатов: a - 1; b - 2; c - 3; d - 4" << 2880 << 240 << false;
    // clang-format on
}

void GuilfordTest::labels()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(bool, bold);

    const LabelDecl *label = findLabel(decl(), name);
    QVERIFY(label);
    QCOMPARE(label->text, text);
    QCOMPARE(label->rect.left, left);
    QCOMPARE(label->rect.top, top);
    QCOMPARE(label->font.bold, bold);
    // The column labels are elements 0 to 14, one per box of a grid, so there must be no
    // sixteenth.
    QVERIFY(!findLabel(decl(), QStringLiteral("Label7(15)")));
}

// The expected list is built from the subtest lengths 14, 15, 12 and 14, so the spare boxes must
// be absent from the tab order. With the three buttons it has 55 + 3 = 58 entries.
void GuilfordTest::tabOrder()
{
    const EntryWindowDecl &w = decl();
    QStringList expected;
    for (int s = 1; s <= 4; ++s)
        for (int item = 1; item <= (s == 2 ? 15 : s == 3 ? 12 : 14); ++item)
            expected << QStringLiteral("Text%1(%2)").arg(s).arg(item - 1);
    expected << QStringLiteral("Command1") << QStringLiteral("Command2") << QStringLiteral("Command3");
    QCOMPARE(w.tabOrder, expected);
}

void GuilfordTest::keystrokes_data()
{
    QTest::addColumn<int>("subtest");
    QTest::addColumn<int>("item");
    addKeyColumns();
    // clang-format off
    QTest::newRow("subtest 1 item 14 moves on to subtest 2")
        << 1 << 14 << "" << -1 << uint('2') << false << true << "2" << "Text2(0)" << "";
    QTest::newRow("subtest 2 item 15 moves on to subtest 3")
        << 2 << 15 << "" << -1 << uint('4') << false << true << "4" << "Text3(0)" << "";
    QTest::newRow("subtest 3 item 12 moves on to subtest 4")
        << 3 << 12 << "1" << -1 << uint('3') << false << true << "3" << "Text4(0)" << "";
    QTest::newRow("subtest 4 item 14 moves to Результат")
        << 4 << 14 << "" << -1 << uint('1') << false << true << "1" << "Command2" << "";
    // Stepping back over a subtest boundary moves the focus but leaves the earlier answer alone,
    // hence the empty last column. Inside a subtest the same key also empties the box it moves to,
    // which that column then names.
    QTest::newRow("Backspace at subtest 3 item 1 keeps subtest 2 item 15")
        << 3 << 1 << "2" << -1 << uint(Code::Backspace) << false << true << "" << "Text2(14)" << "";
    QTest::newRow("Backspace at subtest 2 item 1 keeps subtest 1 item 14")
        << 2 << 1 << "" << -1 << uint(Code::Backspace) << false << true << "" << "Text1(13)" << "";
    QTest::newRow("Backspace at subtest 4 item 1 keeps subtest 3 item 12")
        << 4 << 1 << "4" << -1 << uint(Code::Backspace) << false << true << "" << "Text3(11)" << "";
    QTest::newRow("Backspace inside a subtest empties the previous item")
        << 2 << 5 << "1" << -1 << uint(Code::Backspace) << false << true << "" << "Text2(3)" << "Text2(3)";
    QTest::newRow("Backspace at subtest 1 item 1 empties only that box")
        << 1 << 1 << "3" << -1 << uint(Code::Backspace) << false << true << "" << "Text1(0)" << "";
    QTest::newRow("Ctrl+U empties only the box")
        << 3 << 7 << "3" << -1 << uint(Code::CtrlU) << false << true << "" << "Text3(6)" << "";
    QTest::newRow("5 beeps") << 1 << 3 << "2" << -1 << uint('5') << true << false << "" << "Text1(2)" << "";
    QTest::newRow("0 beeps") << 4 << 14 << "" << -1 << uint('0') << true << false << "" << "Text4(13)" << "";
    // clang-format on
}

void GuilfordTest::keystrokes()
{
    QFETCH(int, subtest);
    QFETCH(int, item);
    // Rows give the item within its subtest, counted from 1; the box index is one less. The result
    // is the position in the whole chain, and a negative one stops the row before it is used as an
    // index.
    const int at = entryIndex(decl(), {subtest, item - 1});
    QVERIFY(at >= 0);
    checkKeyRow(decl(), at);
}

void GuilfordTest::scores_data()
{
    using namespace scoringtable;
    addColumns();
    const QChar stop = QLatin1Char('.');

    // The cases every Guilford sheet is first checked with.
    addRow("every item keyed", allKeyed(), counts({14, 15, 12, 14}));
    // Each item has one keyed choice, so the four uniform sheets share out the subtests between
    // them. For subtest 1 the counts are 3 + 4 + 7 + 0 = 14, and for subtest 2 they are 5 + 4 + 2
    // + 4 = 15.
    addRow("all 1", same(kItems, '1'), counts({3, 5, 4, 6}));
    addRow("all 2", same(kItems, '2'), counts({4, 4, 4, 4}));
    addRow("all 3", same(kItems, '3'), counts({7, 2, 4, 2}));
    addRow("all 4", same(kItems, '4'), counts({0, 4, 0, 2}));
    // The counts are whole numbers, so the decimal separator must make no difference to them.
    addRow("every item keyed, full stop", allKeyed(), counts({14, 15, 12, 14}), stop);
    addRow("all 1, full stop", same(kItems, '1'), counts({3, 5, 4, 6}), stop);
    addRow("no item keyed", noneKeyed(), counts({0, 0, 0, 0}));

    // One item at a time: keyed among wrong choices it counts once, in its own subtest; a wrong
    // choice among keyed ones costs exactly that one.
    for (int item = 1; item <= kItems; ++item) {
        Counts alone{};
        alone[size_t(subtestOf(item))] = 1;
        const QString where = QStringLiteral("subtest %1 item %2")
                                  .arg(subtestOf(item) + 1)
                                  .arg(item - kFirstItem[size_t(subtestOf(item))] + 1);
        addRow(qPrintable(where + u" alone keyed"_s), with(noneKeyed(), item, keyed(item)), counts(alone));
        Counts missing = {14, 15, 12, 14};
        --missing[size_t(subtestOf(item))];
        addRow(qPrintable(where + u" alone not keyed"_s), with(allKeyed(), item, notKeyed(item)),
               counts(missing));
    }

    // The alternation runs on over the subtest boundaries. Subtests 1 and 2 start at odd items 1
    // and 15 and so with "1", while subtests 3 and 4 start at even items 30 and 42 and so with
    // "4". Restarting it in each subtest would change the expected counts.
    addRow("alternating 1 and 4", alternating(kItems, u"1"_s, u"4"_s), counts({2, 6, 2, 5}));
    addRow("alternating 2 and 3", alternating(kItems, u"2"_s, u"3"_s), counts({6, 4, 4, 4}));

    // Texts that cannot be typed: the whole text must be the keyed digit as an integer (blanks
    // around it allowed); anything else is a wrong choice. Subtest 1 item 5 is keyed a (1).
    const Answers keyedSheet = allKeyed();
    addRow("a blank before the digit", with(keyedSheet, 5, u" 1"_s), counts({14, 15, 12, 14}));
    addRow("a blank after the digit", with(keyedSheet, 5, u"1 "_s), counts({14, 15, 12, 14}));
    addRow("a leading zero", with(keyedSheet, 5, u"01"_s), counts({14, 15, 12, 14}));
    // Starts with the keyed digit but reads as ten, so a scorer that looked only at the first
    // character would fail this row.
    addRow("10", with(keyedSheet, 5, u"10"_s), counts({13, 15, 12, 14}));
    addRow("the digit and a letter", with(keyedSheet, 5, u"1x"_s), counts({13, 15, 12, 14}));
    addRow("a letter", with(keyedSheet, 5, u"x"_s), counts({13, 15, 12, 14}));
    addRow("None", with(keyedSheet, 5, u"None"_s), counts({13, 15, 12, 14}));
    addRow("1.0", with(keyedSheet, 5, u"1.0"_s), counts({13, 15, 12, 14}));
    addRow("-1", with(keyedSheet, 5, u"-1"_s), counts({13, 15, 12, 14}));
    // Too large for a 64-bit integer, so the conversion can't yield a value; the item must simply
    // count as wrong.
    addRow("twenty digits", with(keyedSheet, 5, u"99999999999999999999"_s), counts({13, 15, 12, 14}));
    addRow("empty", with(keyedSheet, 5, QString()), counts({13, 15, 12, 14}));
    addRow("all empty", same(kItems, QString()), counts({0, 0, 0, 0}));
}

// Whatever the five spare boxes hold, even a digit, the counts are those of the items alone.
void GuilfordTest::spareBoxesAreNeverScored_data()
{
    QTest::addColumn<QString>("spare");
    // All four choices are tried because a spare box that was scored by mistake could be keyed to
    // any of them.
    for (const char *text : {"1", "2", "3", "4", "None", ""})
        QTest::newRow(text) << QString::fromLatin1(text);
}

void GuilfordTest::spareBoxesAreNeverScored()
{
    QFETCH(QString, spare);
    const int counts[] = {14, 15, 12, 14};
    // Both sheets are needed: the wrong one would show a spare that adds to a count, and the keyed
    // one a spare that disturbs a full count.
    for (const scoringtable::Answers &sheet : {allKeyed(), noneKeyed()}) {
        std::map<int, std::vector<QString>> grids;
        for (int item = 1; item <= kItems; ++item) {
            const int s = subtestOf(item);
            // Map keys are grid numbers from 1. Items arrive in entry order, so each list fills
            // from box 0 upwards.
            grids[s + 1].push_back(sheet.at(item - 1));
        }
        for (auto &[grid, texts] : grids)
            texts.resize(15, spare);
        // The resize above fills the lists up to 15 texts, adding one spare in grid 1, none in
        // grid 2, three in grid 3 and one in grid 4. This works because the spares are the last
        // boxes of their grids.
        const LabelTexts out = scoringtable::method("guilford").score(AnswerSheet(grids), QLatin1Char(','));
        QCOMPARE(out.size(), size_t(4));
        for (int s = 0; s < 4; ++s) {
            // The order of the output is checked along with its content: subtest 1 must come
            // first, as Label5.
            QCOMPARE(out[size_t(s)].label, QStringLiteral("Label%1").arg(5 + s));
            QCOMPARE(out[size_t(s)].text, QString::number(sheet == allKeyed() ? counts[s] : 0));
        }
    }
}

void GuilfordTest::resultsWindow()
{
    // Closing only re-enables the entry window.
    checkResultsWindow("guilford",
                       {.name = QStringLiteral("Form16"),
                        .caption = QStringLiteral("Результаты Гилфорда"),
                        .client = {3150, 2475},
                        .valueLabels = labelRange(5, 8),
                        .labels = 8,
                        .closingShowsEntryWindow = false});
}

void GuilfordTest::resultsControls_data()
{
    addResultsControlColumns();

    // Captions and values in the toolkit's default font.
    // clang-format off
    QTest::newRow("caption 1")
        << "Label1" << "Субтест №1 =" << TwipsRect{360, 240, 1095, 255} << 0.0 << false << false;
    QTest::newRow("caption 2")
        << "Label2" << "Субтест №2 =" << TwipsRect{360, 600, 1095, 255} << 0.0 << false << false;
    QTest::newRow("caption 3")
        << "Label3" << "Субтест №3 =" << TwipsRect{360, 960, 1095, 255} << 0.0 << false << false;
    QTest::newRow("caption 4")
        << "Label4" << "Субтест №4 =" << TwipsRect{360, 1320, 1095, 255} << 0.0 << false << false;
    // Value labels are declared without text, since the scorer supplies it. Label names belong to
    // one window: Label7 is the third count here but the row of column numbers in the entry
    // window.
    QTest::newRow("count 1") << "Label5" << "" << TwipsRect{1680, 240, 1095, 255} << 0.0 << false << false;
    QTest::newRow("count 2") << "Label6" << "" << TwipsRect{1680, 600, 1095, 255} << 0.0 << false << false;
    QTest::newRow("count 3") << "Label7" << "" << TwipsRect{1680, 960, 1095, 255} << 0.0 << false << false;
    QTest::newRow("count 4") << "Label8" << "" << TwipsRect{1680, 1320, 1095, 255} << 0.0 << false << false;
    QTest::newRow("OK!") << "Command1" << "OK!" << TwipsRect{840, 1800, 1335, 375} << 8.25 << true << false;
    // clang-format on
}

// The tests read declarations and scores without opening a window, so a main without a GUI
// application is enough. The .moc include has to stay because the Q_OBJECT class is defined in
// this source file and not in a header.
QTEST_GUILESS_MAIN(GuilfordTest)
#include "guilford_test.moc"
