// The Schutz entry window declaration: where its rows break and its fixed controls. What it shares
// with the other windows is checked in entrydeclarations_test.
#include "declarationcheck.h"

#include <QTest>

using namespace tala;
using namespace tala::check;

static const EntryWindowDecl &decl() { return declared<schutzMethod>(); }

class SchutzTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rowBreaks_data();
    void rowBreaks() { checkRowBreak(decl(), QStringLiteral("Label3")); }
    void fixedControls_data();
    void fixedControls() { checkFixedControl(decl()); }
};

void SchutzTest::rowBreaks_data()
{
    addRowBreakColumns();
    QTest::newRow("item 1") << 1 << "1" << 240 << 960 << 600;
    QTest::newRow("item 18 ends row 1") << 18 << "18" << 4320 << 960 << 600;
    QTest::newRow("item 19 starts row 2") << 19 << "19" << 240 << 1680 << 1320;
    QTest::newRow("item 36 ends row 2") << 36 << "36" << 4320 << 1680 << 1320;
    QTest::newRow("item 37 starts row 3") << 37 << "37" << 240 << 2400 << 2040;
    QTest::newRow("item 54 ends row 3") << 54 << "54" << 4320 << 2400 << 2040;
}

void SchutzTest::fixedControls_data()
{
    addFixedControlColumns();
    QTest::newRow("title")
        << "Label1" << "Методика В.Шутца" << 12.0 << true << -1 << -1 << -1 << -1;
    QTest::newRow("hint with ten trailing blanks")
        << "Label2" << "Результат 0 - 9          " << 0.0 << false << -1 << -1 << -1 << -1;
    QTest::newRow("Очистить")
        << "Command3" << "Очистить" << 0.0 << false << 120 << 3240 << 1455 << 375;
    QTest::newRow("Результат")
        << "Command2" << "Результат" << 0.0 << false << 2520 << 3240 << 1455 << 375;
    QTest::newRow("Отмена")
        << "Command1" << "Отмена" << 0.0 << false << 4440 << 3240 << 1455 << 375;
}

QTEST_GUILESS_MAIN(SchutzTest)
#include "schutz_test.moc"
