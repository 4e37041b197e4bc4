// The B-5 entry window declaration: which box holds which item, the tab order grid by grid and
// the keystrokes along that mapping. What it shares with the other windows is checked in
// entrydeclarations_test.
#include "declarationcheck.h"

#include <QTest>

using namespace tala;
using namespace tala::check;

static const EntryWindowDecl &decl() { return declared<b5Method>(); }

class B5Test : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void itemBoxes_data();
    void itemBoxes();
    void tabOrder_data();
    void tabOrder() { checkTabPosition(decl()); }
    void keystrokes_data();
    void keystrokes() { checkItemKeyRow(decl()); }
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

    const EntryWindowDecl &w = decl();
    QCOMPARE(w.entryOrder.size(), size_t(60));
    QCOMPARE(boxName(w.entryOrder[size_t(item - 1)]), boxName({grid, index}));
    QCOMPARE(w.itemNames.size(), size_t(60));
    QCOMPARE(w.itemNames[size_t(item - 1)], QStringLiteral("Вопрос %1").arg(item));

    const LabelDecl *label = findLabel(w, elementName(QStringLiteral("Label2"), item - 1));
    QVERIFY(label);
    QCOMPARE(label->text, QString::number(item));
    QCOMPARE(label->rect.left, labelLeft);
    QCOMPARE(label->rect.top, top);

    const TwipsRect *box = findBox(w, {grid, index});
    QVERIFY(box);
    QCOMPARE(box->left, labelLeft + 360);
    QCOMPARE(box->top, top);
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
}

QTEST_GUILESS_MAIN(B5Test)
#include "b5_test.moc"
