// The Leary entry window declaration: which box holds which item, the tab order grid by grid,
// the keystrokes along that mapping and the rating switch. What it shares with the other windows
// is checked in entrydeclarations_test.
#include "declarationcheck.h"

#include <QTest>

using namespace tala;
using namespace tala::check;

static const EntryWindowDecl &decl() { return declared<learyMethod>(); }

class LearyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void itemBoxes_data();
    void itemBoxes();
    void tabOrder_data();
    void tabOrder() { checkTabPosition(decl()); }
    void keystrokes_data();
    void keystrokes() { checkItemKeyRow(decl()); }
    void ratingSwitch();
};

void LearyTest::itemBoxes_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("grid");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("labelText");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("boxTop");

    QTest::newRow("item 1") << 1 << 1 << 0 << "1" << 120 << 1440;
    QTest::newRow("item 4: last of the first run") << 4 << 1 << 3 << "4" << 840 << 1440;
    QTest::newRow("item 5: first run of octant II") << 5 << 2 << 0 << "5" << 1080 << 1440;
    QTest::newRow("item 29: octant VIII") << 29 << 8 << 0 << "29" << 6840 << 1440;
    QTest::newRow("item 32: end of block 0") << 32 << 8 << 3 << "32" << 7560 << 1440;
    QTest::newRow("item 33: block 1 starts") << 33 << 1 << 4 << "33" << 120 << 2160;
    QTest::newRow("item 70") << 70 << 2 << 9 << "70" << 1320 << 3000;
    QTest::newRow("item 99") << 99 << 1 << 14 << "99" << 600 << 3720;
    QTest::newRow("item 100 reads 0") << 100 << 1 << 15 << " 0" << 840 << 3720;
    QTest::newRow("item 101 reads 1") << 101 << 2 << 12 << " 1" << 1080 << 3720;
    QTest::newRow("item 128 reads 28") << 128 << 8 << 15 << " 28" << 7560 << 3720;
}

void LearyTest::itemBoxes()
{
    QFETCH(int, item);
    QFETCH(int, grid);
    QFETCH(int, index);
    QFETCH(QString, labelText);
    QFETCH(int, left);
    QFETCH(int, boxTop);

    const EntryWindowDecl &w = decl();
    QCOMPARE(w.entryOrder.size(), size_t(128));
    QCOMPARE(boxName(w.entryOrder[size_t(item - 1)]), boxName({grid, index}));
    QCOMPARE(w.itemNames.size(), size_t(128));
    QCOMPARE(w.itemNames[size_t(item - 1)], QStringLiteral("Вопрос %1").arg(item));

    const LabelDecl *label = findLabel(w, elementName(QStringLiteral("Label2"), item - 1));
    QVERIFY(label);
    QCOMPARE(label->text, labelText);
    QCOMPARE(label->rect.left, left);

    const TwipsRect *box = findBox(w, {grid, index});
    QVERIFY(box);
    QCOMPARE(box->left, left);
    QCOMPARE(box->top, boxTop);
}

void LearyTest::tabOrder_data()
{
    // The length of the tab order and that no control stands in it twice: entrydeclarations_test.
    addTabPositionColumns();
    QTest::newRow("Отмена first") << 0 << "Command3";
    QTest::newRow("Text1 begins with element 1") << 1 << "Text1(1)";
    QTest::newRow("then element 0") << 2 << "Text1(0)";
    QTest::newRow("then element 2") << 3 << "Text1(2)";
    QTest::newRow("Text1 ends") << 16 << "Text1(15)";
    QTest::newRow("Text2 follows grid by grid") << 17 << "Text2(0)";
    QTest::newRow("Text5 element 7") << 72 << "Text5(7)";
    QTest::newRow("last box") << 128 << "Text8(15)";
    QTest::newRow("Результат") << 129 << "Command4";
    QTest::newRow("rating switch") << 130 << "Command1";
    QTest::newRow("Очистить last") << 131 << "Command2";
}

void LearyTest::keystrokes_data()
{
    addItemKeyColumns();
    QTest::newRow("1 in item 4 moves to item 5")
        << 4 << "" << -1 << uint('1') << false << true << "1" << "Text2(0)" << "";
    QTest::newRow("0 in item 32 moves to item 33")
        << 32 << "" << -1 << uint('0') << false << true << "0" << "Text1(4)" << "";
    QTest::newRow("0 replaces 1 in item 7")
        << 7 << "1" << -1 << uint('0') << false << true << "0" << "Text2(3)" << "";
    QTest::newRow("1 in item 128 moves to Результат")
        << 128 << "" << -1 << uint('1') << false << true << "1" << "Command4" << "";
    QTest::newRow("Backspace in item 33 empties item 32 too")
        << 33 << "1" << -1 << uint(Code::Backspace) << false << true << "" << "Text8(3)" << "Text8(3)";
    QTest::newRow("Backspace in item 5 steps back into Text1")
        << 5 << "0" << -1 << uint(Code::Backspace) << false << true << "" << "Text1(3)" << "Text1(3)";
    QTest::newRow("Backspace in item 1 empties only item 1")
        << 1 << "1" << -1 << uint(Code::Backspace) << false << true << "" << "Text1(0)" << "";
    QTest::newRow("Ctrl+U empties item 40 only")
        << 40 << "1" << -1 << uint(Code::CtrlU) << false << true << "" << "Text2(7)" << "";
    QTest::newRow("2 beeps") << 10 << "1" << -1 << uint('2') << true << false << "" << "Text3(1)" << "";
    QTest::newRow("letter beeps") << 10 << "" << -1 << uint('a') << true << false << "" << "Text3(1)" << "";
    QTest::newRow("Enter beeps") << 128 << "0" << -1 << uint(Code::Enter) << true << false << "" << "Text8(15)" << "";
}

void LearyTest::ratingSwitch()
{
    const EntryWindowDecl &w = decl();
    QVERIFY(w.ratingSwitch.has_value());
    const RatingSwitchDecl &r = *w.ratingSwitch;
    QCOMPARE(r.button.name, QStringLiteral("Command1"));
    QCOMPARE(r.button.text, QStringLiteral("Следующая"));
    QCOMPARE(r.labelName, QStringLiteral("Label6"));
    QCOMPARE(r.cycle, QStringList({QStringLiteral("Самооценка"), QStringLiteral("БПС"), QStringLiteral("МПС")}));
    // The rating label starts with the first rating, so the first activation shows "БПС".
    const LabelDecl *rating = findLabel(w, r.labelName);
    QVERIFY(rating);
    QCOMPARE(rating->text, r.cycle.front());
}

QTEST_GUILESS_MAIN(LearyTest)
#include "leary_test.moc"
