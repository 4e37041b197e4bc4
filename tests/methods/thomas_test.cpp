// The Thomas entry window declaration: where its rows break and its fixed controls. What it shares
// with the other windows is checked in entrydeclarations_test.
#include "declarationcheck.h"

#include <QTest>

using namespace tala;
using namespace tala::check;

static const EntryWindowDecl &decl() { return declared<thomasMethod>(); }

class ThomasTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rowBreaks_data();
    void rowBreaks() { checkRowBreak(decl(), QStringLiteral("Label3")); }
    void fixedControls_data();
    void fixedControls() { checkFixedControl(decl()); }
};

void ThomasTest::rowBreaks_data()
{
    addRowBreakColumns();
    QTest::newRow("item 1") << 1 << "1" << 1080 << 1080 << 720;
    QTest::newRow("item 15 ends row 1") << 15 << "15" << 4440 << 1080 << 720;
    QTest::newRow("item 16 starts row 2") << 16 << "16" << 1080 << 1800 << 1440;
    QTest::newRow("item 30 ends row 2") << 30 << "30" << 4440 << 1800 << 1440;
}

void ThomasTest::fixedControls_data()
{
    addFixedControlColumns();
    QTest::newRow("title")
        << "Label1" << "Методика Томаса" << 12.0 << true << 360 << 120 << 2535 << 375;
    QTest::newRow("instruction")
        << "Label2" << "Результат 1 или 0 (a или b)" << 0.0 << false << 3360 << 240 << 3135 << 255;
    QTest::newRow("Очистить")
        << "Command3" << "Очистить" << 0.0 << false << 240 << 2280 << 1335 << 375;
    QTest::newRow("Результат")
        << "Command2" << "Результат" << 0.0 << false << 3000 << 2280 << 1215 << 375;
    QTest::newRow("Отмена")
        << "Command1" << "Отмена" << 0.0 << false << 4560 << 2280 << 1215 << 375;
}

QTEST_GUILESS_MAIN(ThomasTest)
#include "thomas_test.moc"
