// The MLV entry window declaration: where its rows break, its fixed controls, and its departures
// from the keystroke scheme: a digit is added at the caret instead of replacing the box, and Esc
// empties the box. What it shares with the other windows is checked in entrydeclarations_test.
#include "declarationcheck.h"

#include <QTest>

using namespace tala;
using namespace tala::check;

static const EntryWindowDecl &decl() { return declared<mlvMethod>(); }

class MlvTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rowBreaks_data();
    void rowBreaks() { checkRowBreak(decl(), QStringLiteral("Label3")); }
    void fixedControls_data();
    void fixedControls() { checkFixedControl(decl()); }
    void appendingKeys_data();
    void appendingKeys() { checkItemKeyRow(decl()); }
};

void MlvTest::rowBreaks_data()
{
    addRowBreakColumns();
    QTest::newRow("item 1") << 1 << "1" << 360 << 1080 << 840;
    QTest::newRow("item 13 ends row 1") << 13 << "13" << 4680 << 1080 << 840;
    QTest::newRow("item 14 starts row 2") << 14 << "14" << 360 << 1800 << 1560;
    QTest::newRow("item 26 ends row 2") << 26 << "26" << 4680 << 1800 << 1560;
}

void MlvTest::fixedControls_data()
{
    addFixedControlColumns();
    QTest::newRow("title")
        << "Label1" << "Методика МЛВ" << 13.5 << true << 240 << 120 << 2535 << 375;
    QTest::newRow("instruction")
        << "Label2" << "Результаты: 1 или 0" << 8.25 << true << 5400 << 240 << 2175 << 255;
    QTest::newRow("Очистить")
        << "Command3" << "Очистить" << 0.0 << false << 5760 << 720 << 1335 << 375;
    QTest::newRow("Результат")
        << "Command2" << "Результат" << 0.0 << false << 5760 << 1440 << 1335 << 375;
    QTest::newRow("Отмена")
        << "Command1" << "Отмена" << 0.0 << false << 5760 << 1920 << 1335 << 375;
}

void MlvTest::appendingKeys_data()
{
    addItemKeyColumns();
    QTest::newRow("0 after 1 in one box gives 10")
        << 5 << "1" << -1 << uint('0') << false << true << "10" << "Text1(5)" << "";
    QTest::newRow("0 at the caret before 1 gives 01")
        << 5 << "1" << 0 << uint('0') << false << true << "01" << "Text1(5)" << "";
    QTest::newRow("Esc empties the current box only")
        << 8 << "10" << -1 << uint(Code::Esc) << false << true << "" << "Text1(7)" << "";
}

QTEST_GUILESS_MAIN(MlvTest)
#include "mlv_test.moc"
