// The Guilford entry window declaration: the four grids chained into one entry order, the spare
// boxes, the column labels, tab order and the keystroke decision along the chain.
#include "entry/keystroke.h"
#include "entry/windowspec.h"
#include "methods/method.h"

#include <QSet>
#include <QTest>

#include <algorithm>
#include <set>

using namespace tala;

namespace {

const EntryWindowSpec &spec()
{
    static const EntryWindowSpec w = guilfordMethod().entryWindow();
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

// Position of Text<subtest>(item − 1) in the entry order; -1 when it is not an item box.
int orderIndex(int subtest, int item)
{
    const std::vector<BoxRef> &order = spec().entryOrder;
    const auto it = std::find(order.begin(), order.end(), BoxRef{subtest, item - 1});
    return it == order.end() ? -1 : int(it - order.begin());
}

} // namespace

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
    void windowSwitches();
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

    const EntryWindowSpec &w = spec();
    QCOMPARE(w.entryOrder.size(), size_t(55));
    QCOMPARE(w.itemNames.size(), size_t(55));
    QCOMPARE(boxName(w.entryOrder[size_t(position)]), box);
    QCOMPARE(w.itemNames[size_t(position)], itemName);
}

void GuilfordTest::itemAndSpareBoxesCoverTheGrids()
{
    const EntryWindowSpec &w = spec();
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
        QVERIFY2(findBox(b), qPrintable(boxName(b)));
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

    const LabelSpec *label = findLabel(name);
    QVERIFY(label);
    QCOMPARE(label->text, text);
    QCOMPARE(label->rect.left, left);
    QCOMPARE(label->rect.top, top);
    QCOMPARE(label->font.bold, bold);
    QVERIFY(!findLabel(QStringLiteral("Label7(15)")));
}

void GuilfordTest::tabOrder()
{
    const EntryWindowSpec &w = spec();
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
    QTest::addColumn<QString>("boxText");
    QTest::addColumn<uint>("code");
    QTest::addColumn<bool>("beep");
    QTest::addColumn<bool>("textSet");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("focusOn");
    QTest::addColumn<QString>("cleared");

    QTest::newRow("subtest 1 item 14 moves on to subtest 2")
        << 1 << 14 << "" << uint('2') << false << true << "2" << "Text2(0)" << "";
    QTest::newRow("subtest 2 item 15 moves on to subtest 3")
        << 2 << 15 << "" << uint('4') << false << true << "4" << "Text3(0)" << "";
    QTest::newRow("subtest 3 item 12 moves on to subtest 4")
        << 3 << 12 << "1" << uint('3') << false << true << "3" << "Text4(0)" << "";
    QTest::newRow("subtest 4 item 14 moves to Результат")
        << 4 << 14 << "" << uint('1') << false << true << "1" << "Command2" << "";
    QTest::newRow("Backspace at subtest 3 item 1 keeps subtest 2 item 15")
        << 3 << 1 << "2" << uint(Code::Backspace) << false << true << "" << "Text2(14)" << "";
    QTest::newRow("Backspace at subtest 2 item 1 keeps subtest 1 item 14")
        << 2 << 1 << "" << uint(Code::Backspace) << false << true << "" << "Text1(13)" << "";
    QTest::newRow("Backspace at subtest 4 item 1 keeps subtest 3 item 12")
        << 4 << 1 << "4" << uint(Code::Backspace) << false << true << "" << "Text3(11)" << "";
    QTest::newRow("Backspace inside a subtest empties the previous item")
        << 2 << 5 << "1" << uint(Code::Backspace) << false << true << "" << "Text2(3)" << "Text2(3)";
    QTest::newRow("Backspace at subtest 1 item 1 empties only that box")
        << 1 << 1 << "3" << uint(Code::Backspace) << false << true << "" << "Text1(0)" << "";
    QTest::newRow("Ctrl+U empties only the box")
        << 3 << 7 << "3" << uint(Code::CtrlU) << false << true << "" << "Text3(6)" << "";
    QTest::newRow("5 beeps") << 1 << 3 << "2" << uint('5') << true << false << "" << "Text1(2)" << "";
    QTest::newRow("0 beeps") << 4 << 14 << "" << uint('0') << true << false << "" << "Text4(13)" << "";
}

void GuilfordTest::keystrokes()
{
    QFETCH(int, subtest);
    QFETCH(int, item);
    QFETCH(QString, boxText);
    QFETCH(uint, code);
    QFETCH(bool, beep);
    QFETCH(bool, textSet);
    QFETCH(QString, text);
    QFETCH(QString, focusOn);
    QFETCH(QString, cleared);

    const EntryWindowSpec &w = spec();
    const int at = orderIndex(subtest, item);
    QVERIFY(at >= 0);
    const size_t k = size_t(at);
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

void GuilfordTest::windowSwitches()
{
    const EntryWindowSpec &w = spec();
    QCOMPARE(w.name, QStringLiteral("Form15"));
    QCOMPARE(w.caption, QStringLiteral("Гилфорд"));
    QCOMPARE(w.client, QSize(6780, 3315));
    QCOMPARE(w.clearButton.name, QStringLiteral("Command3"));
    QCOMPARE(w.resultButton.name, QStringLiteral("Command2"));
    QCOMPARE(w.cancelButton.name, QStringLiteral("Command1"));

    QCOMPARE(w.keys.accepted, QStringLiteral("1234"));
    QVERIFY(w.keys.stepBackAcrossGridsKeepsPrevious);
    // The completeness check covers all sixty boxes, the spares included, which hold "None".
    QCOMPARE(w.check, Check::Completeness);
    QVERIFY(w.failedCheckFocusesFirstBox);
    QVERIFY(!w.clearFocusesFirstBox);
}

QTEST_GUILESS_MAIN(GuilfordTest)
#include "guilford_test.moc"
