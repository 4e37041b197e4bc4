// The Guilford entry window declaration: the four grids chained into one entry order, the spare
// boxes, the column labels, tab order and the keystroke decision along the chain. What it shares
// with the other windows is checked in entrydeclarations_test.
#include "declarationcheck.h"

#include <QTest>

#include <set>

using namespace tala;
using namespace tala::check;

static const EntryWindowDecl &decl() { return declared<guilfordMethod>(); }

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
};

void GuilfordTest::chain_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("itemName");

    QTest::newRow("first box") << 0 << "Text1(0)" << "Субтест №1, вопрос 1";
    QTest::newRow("end of subtest 1") << 13 << "Text1(13)" << "Субтест №1, вопрос 14";
    QTest::newRow("start of subtest 2") << 14 << "Text2(0)" << "Субтест №2, вопрос 1";
    QTest::newRow("subtest 2 item 5") << 18 << "Text2(4)" << "Субтест №2, вопрос 5";
    QTest::newRow("end of subtest 2") << 28 << "Text2(14)" << "Субтест №2, вопрос 15";
    QTest::newRow("start of subtest 3") << 29 << "Text3(0)" << "Субтест №3, вопрос 1";
    QTest::newRow("end of subtest 3") << 40 << "Text3(11)" << "Субтест №3, вопрос 12";
    QTest::newRow("start of subtest 4") << 41 << "Text4(0)" << "Субтест №4, вопрос 1";
    QTest::newRow("last item box") << 54 << "Text4(13)" << "Субтест №4, вопрос 14";
}

void GuilfordTest::chain()
{
    QFETCH(int, position);
    QFETCH(QString, box);
    QFETCH(QString, itemName);

    const EntryWindowDecl &w = decl();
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
    const int tops[] = {1080, 1440, 1800, 2160};
    for (size_t g = 0; g < w.grids.size(); ++g) {
        QCOMPARE(w.grids[g].number, int(g) + 1);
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
    for (const BoxRef &b : w.entryOrder)
        QVERIFY2(seen.insert(boxName(b)).second, qPrintable(boxName(b)));
    std::set<QString> spares;
    for (const BoxRef &b : w.spareBoxes) {
        QVERIFY2(findBox(w, b), qPrintable(boxName(b)));
        QVERIFY2(spares.insert(boxName(b)).second, qPrintable(boxName(b)));
        QVERIFY2(!seen.count(boxName(b)), qPrintable(boxName(b)));
    }
    QCOMPARE(spares, (std::set<QString>{QStringLiteral("Text1(14)"), QStringLiteral("Text3(12)"),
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

    QTest::newRow("column 1") << "Label7(0)" << "1" << 1320 << 720 << false;
    QTest::newRow("column 13") << "Label7(12)" << "13" << 5640 << 720 << false;
    QTest::newRow("column 15") << "Label7(14)" << "15" << 6360 << 720 << false;
    QTest::newRow("subtest 1 caption") << "Label3" << "Субтест №1" << 120 << 1080 << true;
    QTest::newRow("subtest 4 caption") << "Label6" << "Субтест №4" << 120 << 2160 << true;
    QTest::newRow("title") << "Label1" << "Методика Гилфорда" << 120 << 120 << true;
    QTest::newRow("hint") << "Label2" << "Ввод результатов: a - 1; b - 2; c - 3; d - 4" << 2880 << 240 << false;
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
    QVERIFY(!findLabel(decl(), QStringLiteral("Label7(15)")));
}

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
    QTest::newRow("subtest 1 item 14 moves on to subtest 2")
        << 1 << 14 << "" << -1 << uint('2') << false << true << "2" << "Text2(0)" << "";
    QTest::newRow("subtest 2 item 15 moves on to subtest 3")
        << 2 << 15 << "" << -1 << uint('4') << false << true << "4" << "Text3(0)" << "";
    QTest::newRow("subtest 3 item 12 moves on to subtest 4")
        << 3 << 12 << "1" << -1 << uint('3') << false << true << "3" << "Text4(0)" << "";
    QTest::newRow("subtest 4 item 14 moves to Результат")
        << 4 << 14 << "" << -1 << uint('1') << false << true << "1" << "Command2" << "";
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
}

void GuilfordTest::keystrokes()
{
    QFETCH(int, subtest);
    QFETCH(int, item);
    const int at = entryIndex(decl(), {subtest, item - 1});
    QVERIFY(at >= 0);
    checkKeyRow(decl(), at);
}

QTEST_GUILESS_MAIN(GuilfordTest)
#include "guilford_test.moc"
