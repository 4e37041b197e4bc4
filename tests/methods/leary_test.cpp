// The Leary entry window declaration: item → box mapping, layout, tab order and the keystroke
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
    static const EntryWindowSpec w = learyMethod().entryWindow();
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

class LearyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void itemBoxes_data();
    void itemBoxes();
    void everyBoxOnceAndUnderItsLabel();
    void tabOrder_data();
    void tabOrder();
    void keystrokes_data();
    void keystrokes();
    void windowSwitches();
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

    const EntryWindowSpec &w = spec();
    QCOMPARE(w.entryOrder.size(), size_t(128));
    QCOMPARE(boxName(w.entryOrder[size_t(item - 1)]), boxName({grid, index}));
    QCOMPARE(w.itemNames.size(), size_t(128));
    QCOMPARE(w.itemNames[size_t(item - 1)], QStringLiteral("Вопрос %1").arg(item));

    const LabelSpec *label = findLabel(elementName(QStringLiteral("Label2"), item - 1));
    QVERIFY(label);
    QCOMPARE(label->text, labelText);
    QCOMPARE(label->rect.left, left);

    const TwipsRect *box = findBox({grid, index});
    QVERIFY(box);
    QCOMPARE(box->left, left);
    QCOMPARE(box->top, boxTop);
}

void LearyTest::everyBoxOnceAndUnderItsLabel()
{
    const EntryWindowSpec &w = spec();
    QCOMPARE(w.grids.size(), size_t(8));
    for (size_t g = 0; g < w.grids.size(); ++g) {
        QCOMPARE(w.grids[g].number, int(g) + 1);
        QCOMPARE(w.grids[g].boxes.size(), size_t(16));
    }
    std::set<QString> seen;
    for (size_t k = 0; k < w.entryOrder.size(); ++k) {
        const BoxRef ref = w.entryOrder[k];
        QVERIFY2(seen.insert(boxName(ref)).second, qPrintable(boxName(ref)));
        const TwipsRect *box = findBox(ref);
        QVERIFY2(box, qPrintable(boxName(ref)));
        const LabelSpec *label = findLabel(elementName(QStringLiteral("Label2"), int(k)));
        QVERIFY(label);
        // Directly below the item's number, one label height down.
        QCOMPARE(box->left, label->rect.left);
        QCOMPARE(box->top, label->rect.top + 240);
        QCOMPARE(box->width, 168);
        QCOMPARE(box->height, 288);
    }
    QCOMPARE(seen.size(), size_t(128));
    QVERIFY(w.spareBoxes.empty());
}

void LearyTest::tabOrder_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("name");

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

void LearyTest::tabOrder()
{
    QFETCH(int, position);
    QFETCH(QString, name);

    const QStringList &order = spec().tabOrder;
    QCOMPARE(order.size(), 132);
    QCOMPARE(QSet<QString>(order.begin(), order.end()).size(), 132);
    QCOMPARE(order.at(position), name);
}

void LearyTest::keystrokes_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("boxText");
    QTest::addColumn<uint>("code");
    QTest::addColumn<bool>("beep");
    QTest::addColumn<bool>("textSet");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("focusOn");
    QTest::addColumn<QString>("cleared");

    QTest::newRow("1 in item 4 moves to item 5")
        << 4 << "" << uint('1') << false << true << "1" << "Text2(0)" << "";
    QTest::newRow("0 in item 32 moves to item 33")
        << 32 << "" << uint('0') << false << true << "0" << "Text1(4)" << "";
    QTest::newRow("0 replaces 1 in item 7")
        << 7 << "1" << uint('0') << false << true << "0" << "Text2(3)" << "";
    QTest::newRow("1 in item 128 moves to Результат")
        << 128 << "" << uint('1') << false << true << "1" << "Command4" << "";
    QTest::newRow("Backspace in item 33 empties item 32 too")
        << 33 << "1" << uint(Code::Backspace) << false << true << "" << "Text8(3)" << "Text8(3)";
    QTest::newRow("Backspace in item 5 steps back into Text1")
        << 5 << "0" << uint(Code::Backspace) << false << true << "" << "Text1(3)" << "Text1(3)";
    QTest::newRow("Backspace in item 1 empties only item 1")
        << 1 << "1" << uint(Code::Backspace) << false << true << "" << "Text1(0)" << "";
    QTest::newRow("Ctrl+U empties item 40 only")
        << 40 << "1" << uint(Code::CtrlU) << false << true << "" << "Text2(7)" << "";
    QTest::newRow("2 beeps") << 10 << "1" << uint('2') << true << false << "" << "Text3(1)" << "";
    QTest::newRow("letter beeps") << 10 << "" << uint('a') << true << false << "" << "Text3(1)" << "";
    QTest::newRow("Enter beeps") << 128 << "0" << uint(Code::Enter) << true << false << "" << "Text8(15)" << "";
}

void LearyTest::keystrokes()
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

void LearyTest::windowSwitches()
{
    const EntryWindowSpec &w = spec();
    QCOMPARE(w.name, QStringLiteral("Form9"));
    QCOMPARE(w.caption, QStringLiteral("Т.Лири"));
    QCOMPARE(w.client, QSize(7920, 4575));

    QCOMPARE(w.clearButton.name, QStringLiteral("Command2"));
    QCOMPARE(w.clearButton.text, QStringLiteral("Очистить"));
    QCOMPARE(w.resultButton.name, QStringLiteral("Command4"));
    QCOMPARE(w.resultButton.text, QStringLiteral("Результат"));
    QCOMPARE(w.cancelButton.name, QStringLiteral("Command3"));
    QCOMPARE(w.cancelButton.text, QStringLiteral("Отмена"));

    QCOMPARE(w.ratingSwitch.size(), size_t(1));
    const RatingSwitchSpec &r = w.ratingSwitch.front();
    QCOMPARE(r.button.name, QStringLiteral("Command1"));
    QCOMPARE(r.button.text, QStringLiteral("Следующая"));
    QCOMPARE(r.labelName, QStringLiteral("Label6"));
    QCOMPARE(r.cycle, QStringList({QStringLiteral("Самооценка"), QStringLiteral("БПС"), QStringLiteral("МПС")}));
    // The rating label starts with the first rating, so the first activation shows "БПС".
    const LabelSpec *rating = findLabel(r.labelName);
    QVERIFY(rating);
    QCOMPARE(rating->text, r.cycle.front());

    QCOMPARE(w.keys.accepted, QStringLiteral("01"));
    QCOMPARE(w.keys.maxLength, 1);
    QCOMPARE(w.check, Check::ExactValues);
    QVERIFY(!w.failedCheckFocusesFirstBox);
    QVERIFY(!w.clearFocusesFirstBox);
}

QTEST_GUILESS_MAIN(LearyTest)
#include "leary_test.moc"
