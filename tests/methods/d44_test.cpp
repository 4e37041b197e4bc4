// The D-44 entry window declaration: where its rows break, its fixed controls, the time box and
// the domino tiles typed into the answer boxes. What it shares with the other windows is checked
// in entrydeclarations_test.
#include "declarationcheck.h"

#include <QTest>

using namespace tala;
using namespace tala::check;

namespace {

const EntryWindowDecl &decl() { return declared<d44Method>(); }

struct Run {
    QString text;
    bool movedOn = false; // the last key moved the focus to the next item
    int beeps = 0;
};

// Types `keys` into one box that starts with `start`, caret at the end, as long as the focus
// stays in it; a key after the focus has moved on is a failure of the table.
std::optional<Run> typeRun(const QString &start, const QString &keys)
{
    Run run{start};
    int cursor = int(start.size());
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (run.movedOn)
            return std::nullopt;
        const KeyOutcome o =
            decideAnswerKey(decl().keys, {run.text, cursor}, {true, false}, keys.at(i).unicode());
        run.beeps += o.beep ? 1 : 0;
        if (o.text) {
            run.text = *o.text;
            cursor = o.cursor < 0 ? int(run.text.size()) : o.cursor;
        }
        run.movedOn = o.focus == FocusMove::Next;
    }
    return run;
}

} // namespace

class D44Test : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rowBreaks_data();
    void rowBreaks() { checkRowBreak(decl(), QStringLiteral("Label3")); }
    void fixedControls_data();
    void fixedControls() { checkFixedControl(decl()); }
    void tileKeys_data();
    void tileKeys() { checkItemKeyRow(decl()); }
    void typingRuns_data();
    void typingRuns();
    void timeBox();
};

void D44Test::rowBreaks_data()
{
    addRowBreakColumns();
    QTest::newRow("item 1") << 1 << "1" << 120 << 960 << 720;
    QTest::newRow("item 11 ends row 1") << 11 << "11" << 4920 << 960 << 720;
    QTest::newRow("item 12 starts row 2") << 12 << "12" << 120 << 1560 << 1320;
    QTest::newRow("item 22 ends row 2") << 22 << "22" << 4920 << 1560 << 1320;
    QTest::newRow("item 23 starts row 3") << 23 << "23" << 120 << 2160 << 1920;
    QTest::newRow("item 33 ends row 3") << 33 << "33" << 4920 << 2160 << 1920;
    QTest::newRow("item 34 starts row 4") << 34 << "34" << 120 << 2760 << 2520;
    QTest::newRow("item 44 ends row 4") << 44 << "44" << 4920 << 2760 << 2520;
}

void D44Test::fixedControls_data()
{
    addFixedControlColumns();
    QTest::newRow("title")
        << "Label1" << "Методика D-44" << 13.5 << true << 120 << 120 << 2415 << 375;
    QTest::newRow("hint")
        << "Label2" << "Пример ввода: 5/3" << 8.25 << true << 4440 << 240 << 1935 << 255;
    QTest::newRow("time caption")
        << "Label4" << "Время:" << 8.25 << true << 5760 << 720 << 975 << 255;
    QTest::newRow("time box starts with 25")
        << "Text2" << "25" << 0.0 << false << 6960 << 720 << 495 << 285;
    QTest::newRow("Очистить")
        << "Command3" << "Очистить" << 0.0 << false << 5880 << 1560 << 1455 << 375;
    QTest::newRow("Результат")
        << "Command2" << "Результат" << 0.0 << false << 5880 << 2160 << 1455 << 375;
    QTest::newRow("Отмена")
        << "Command1" << "Отмена" << 0.0 << false << 5880 << 2760 << 1455 << 375;
}

void D44Test::tileKeys_data()
{
    addItemKeyColumns();
    QTest::newRow("3 after 5 composes 5/3 and moves on")
        << 7 << "5" << -1 << uint('3') << false << true << "5/3" << "Text1(7)" << "";
    QTest::newRow("composition takes the first character wherever the caret")
        << 7 << "5" << 0 << uint('3') << false << true << "5/3" << "Text1(7)" << "";
    QTest::newRow("4 after the mark - gives -/4")
        << 10 << "-" << -1 << uint('4') << false << true << "-/4" << "Text1(10)" << "";
    QTest::newRow("a digit into an empty box stays")
        << 7 << "" << -1 << uint('5') << false << true << "5" << "Text1(6)" << "";
    QTest::newRow("slash is inserted and the focus stays")
        << 7 << "5" << -1 << uint('/') << false << true << "5/" << "Text1(6)" << "";
    QTest::newRow("a digit after the slash is inserted")
        << 7 << "5/" << -1 << uint('3') << false << true << "5/3" << "Text1(6)" << "";
    QTest::newRow("a digit before the slash at the caret")
        << 7 << "/3" << 0 << uint('5') << false << true << "5/3" << "Text1(6)" << "";
    QTest::newRow("slash into a full box is dropped")
        << 7 << "5/3" << -1 << uint('/') << false << false << "" << "Text1(6)" << "";
    QTest::newRow("digit into a full box is dropped")
        << 7 << "5/3" << -1 << uint('4') << false << false << "" << "Text1(6)" << "";
    QTest::newRow("Backspace in item 1 deletes one character")
        << 1 << "5/3" << -1 << uint(Code::Backspace) << false << true << "5/" << "Text1(0)" << "";
    QTest::newRow("Backspace in item 1 deletes before the caret")
        << 1 << "5/3" << 1 << uint(Code::Backspace) << false << true << "/3" << "Text1(0)" << "";
    QTest::newRow("Backspace in item 1 at the start changes nothing")
        << 1 << "5/3" << 0 << uint(Code::Backspace) << false << false << "" << "Text1(0)" << "";
}

void D44Test::typingRuns_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("movedOn");

    QTest::newRow("5 then 3: the quick way") << "" << "53" << "5/3" << true;
    QTest::newRow("5, slash, 3: the focus stays") << "" << "5/3" << "5/3" << false;
    QTest::newRow("nothing after three characters") << "" << "5/34" << "5/3" << false;
    QTest::newRow("slash first, then a digit") << "" << "/3" << "/3" << false;
    QTest::newRow("6 then 0") << "" << "60" << "6/0" << true;
    QTest::newRow("4 into a box marked -") << "-" << "4" << "-/4" << true;
    QTest::newRow("a lone digit stays") << "" << "2" << "2" << false;
}

void D44Test::typingRuns()
{
    QFETCH(QString, start);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(bool, movedOn);

    const std::optional<Run> run = typeRun(start, keys);
    QVERIFY2(run, "the focus left the box before the last key");
    QCOMPARE(run->text, text);
    QCOMPARE(run->movedOn, movedOn);
    QCOMPARE(run->beeps, 0);
}

void D44Test::timeBox()
{
    const EntryWindowDecl &w = decl();
    QVERIFY(w.minutesBox.has_value());
    const MinutesBoxDecl &t = *w.minutesBox;
    QCOMPARE(t.name, QStringLiteral("Text2"));
    QCOMPARE(t.limit, 25);
    QCOMPARE(t.message, QStringLiteral("Не может быть > 25."));
}

QTEST_GUILESS_MAIN(D44Test)
#include "d44_test.moc"
