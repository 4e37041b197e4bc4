// The B-5 entry window declaration: item → box mapping, layout, tab order and the keystroke
// decision along the entry order.
#include "entry/keystroke.h"
#include "entry/windowspec.h"
#include "methods/method.h"

#include <QSet>
#include <QTest>

#include <set>

using namespace tala;

namespace {

const EntryWindowSpec &spec()
{
    static const EntryWindowSpec w = b5Method().entryWindow();
    return w;
}

const LabelSpec *findLabel(const QString &name)
{
    for (const LabelSpec &l : spec().labels)
        if (l.name == name)
            return &l;
    return nullptr;
}

const TwipsRect *findBox(BoxRef ref)
{
    for (const GridSpec &g : spec().grids)
        if (g.number == ref.grid && ref.index >= 0 && size_t(ref.index) < g.boxes.size())
            return &g.boxes[size_t(ref.index)];
    return nullptr;
}

} // namespace

class B5Test : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void itemBoxes_data();
    void itemBoxes();
    void everyBoxOnceRightOfItsLabel();
    void tabOrder_data();
    void tabOrder();
    void keystrokes_data();
    void keystrokes();
    void windowSwitches();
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

    const EntryWindowSpec &w = spec();
    QCOMPARE(w.entryOrder.size(), size_t(60));
    QCOMPARE(boxName(w.entryOrder[size_t(item - 1)]), boxName({grid, index}));
    QCOMPARE(w.itemNames.size(), size_t(60));
    QCOMPARE(w.itemNames[size_t(item - 1)], QStringLiteral("Вопрос %1").arg(item));

    const LabelSpec *label = findLabel(elementName(QStringLiteral("Label2"), item - 1));
    QVERIFY(label);
    QCOMPARE(label->text, QString::number(item));
    QCOMPARE(label->rect.left, labelLeft);
    QCOMPARE(label->rect.top, top);

    const TwipsRect *box = findBox({grid, index});
    QVERIFY(box);
    QCOMPARE(box->left, labelLeft + 360);
    QCOMPARE(box->top, top);
}

void B5Test::everyBoxOnceRightOfItsLabel()
{
    const EntryWindowSpec &w = spec();
    QCOMPARE(w.grids.size(), size_t(5));
    for (size_t g = 0; g < w.grids.size(); ++g) {
        QCOMPARE(w.grids[g].number, int(g) + 1);
        QCOMPARE(w.grids[g].boxes.size(), size_t(12));
    }
    std::set<QString> seen;
    for (size_t k = 0; k < w.entryOrder.size(); ++k) {
        const BoxRef ref = w.entryOrder[k];
        QVERIFY2(seen.insert(boxName(ref)).second, qPrintable(boxName(ref)));
        const TwipsRect *box = findBox(ref);
        QVERIFY2(box, qPrintable(boxName(ref)));
        const LabelSpec *label = findLabel(elementName(QStringLiteral("Label2"), int(k)));
        QVERIFY(label);
        QCOMPARE(box->left, label->rect.left + 360);
        QCOMPARE(box->top, label->rect.top);
        QCOMPARE(box->width, 150);
        QCOMPARE(box->height, 285);
    }
    QCOMPARE(seen.size(), size_t(60));
    QVERIFY(w.spareBoxes.empty());
}

void B5Test::tabOrder_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("name");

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

void B5Test::tabOrder()
{
    QFETCH(int, position);
    QFETCH(QString, name);

    const QStringList &order = spec().tabOrder;
    QCOMPARE(order.size(), 63);
    QCOMPARE(QSet<QString>(order.begin(), order.end()).size(), 63);
    QCOMPARE(order.at(position), name);
}

void B5Test::keystrokes_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("boxText");
    QTest::addColumn<uint>("code");
    QTest::addColumn<bool>("beep");
    QTest::addColumn<bool>("textSet");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("focusOn");
    QTest::addColumn<QString>("cleared");

    QTest::newRow("4 in item 5 moves to item 6")
        << 5 << "" << uint('4') << false << true << "4" << "Text1(1)" << "";
    QTest::newRow("5 in item 12 moves to item 13")
        << 12 << "" << uint('5') << false << true << "5" << "Text3(2)" << "";
    QTest::newRow("1 replaces 3 in item 1")
        << 1 << "3" << uint('1') << false << true << "1" << "Text2(0)" << "";
    QTest::newRow("1 in item 60 moves to Результат")
        << 60 << "" << uint('1') << false << true << "1" << "Command2" << "";
    QTest::newRow("Backspace in item 6 empties item 5 too")
        << 6 << "2" << uint(Code::Backspace) << false << true << "" << "Text5(0)" << "Text5(0)";
    QTest::newRow("Backspace in item 3")
        << 3 << "2" << uint(Code::Backspace) << false << true << "" << "Text2(0)" << "Text2(0)";
    QTest::newRow("Backspace in item 1 empties only item 1")
        << 1 << "2" << uint(Code::Backspace) << false << true << "" << "Text1(0)" << "";
    QTest::newRow("Ctrl+U empties item 30 only")
        << 30 << "4" << uint(Code::CtrlU) << false << true << "" << "Text5(5)" << "";
    QTest::newRow("0 beeps") << 8 << "" << uint('0') << true << false << "" << "Text3(1)" << "";
    QTest::newRow("6 beeps") << 8 << "2" << uint('6') << true << false << "" << "Text3(1)" << "";
    QTest::newRow("9 beeps") << 60 << "" << uint('9') << true << false << "" << "Text5(11)" << "";
}

void B5Test::keystrokes()
{
    QFETCH(int, item);
    QFETCH(QString, boxText);
    QFETCH(uint, code);
    QFETCH(bool, beep);
    QFETCH(bool, textSet);
    QFETCH(QString, text);
    QFETCH(QString, focusOn);
    QFETCH(QString, cleared);

    const EntryWindowSpec &w = spec();
    const size_t k = size_t(item - 1);
    EntryPosition position;
    position.hasPrevious = k > 0;
    position.previousInOtherGrid = k > 0 && w.entryOrder[k - 1].grid != w.entryOrder[k].grid;
    const KeyOutcome o = decideAnswerKey(w.keys, {boxText, int(boxText.size())}, position, char32_t(code));

    QCOMPARE(o.beep, beep);
    QCOMPARE(o.text.has_value(), textSet);
    if (textSet)
        QCOMPARE(*o.text, text);
    QString target;
    switch (o.focus) {
    case FocusMove::Stay:
        target = boxName(w.entryOrder[k]);
        break;
    case FocusMove::Next:
        target = k + 1 < w.entryOrder.size() ? boxName(w.entryOrder[k + 1]) : w.resultButton.name;
        break;
    case FocusMove::Previous:
        target = boxName(w.entryOrder[k - 1]);
        break;
    }
    QCOMPARE(target, focusOn);
    QCOMPARE(o.clearPrevious ? boxName(w.entryOrder[k - 1]) : QString(), cleared);
}

void B5Test::windowSwitches()
{
    const EntryWindowSpec &w = spec();
    QCOMPARE(w.name, QStringLiteral("Form10"));
    QCOMPARE(w.caption, QStringLiteral("B - 5"));
    QCOMPARE(w.client, QSize(6885, 4950));
    QCOMPARE(w.clearButton.name, QStringLiteral("Command3"));
    QCOMPARE(w.resultButton.name, QStringLiteral("Command2"));
    QCOMPARE(w.cancelButton.name, QStringLiteral("Command1"));
    QVERIFY(w.ratingSwitch.empty());

    QCOMPARE(w.keys.accepted, QStringLiteral("12345"));
    QCOMPARE(w.check, Check::ExactValues);
    QVERIFY(!w.failedCheckFocusesFirstBox);
    QVERIFY(!w.clearFocusesFirstBox);
}

QTEST_GUILESS_MAIN(B5Test)
#include "b5_test.moc"
