// The Schmieschek entry window declaration: where its rows break and its fixed controls. What it
// shares with the other windows, its focus after a failed check included, is checked in
// entrydeclarations_test.
#include "declarationcheck.h"

#include <QTest>

using namespace tala;
using namespace tala::check;

static const EntryWindowDecl &decl() { return declared<schmieschekMethod>(); }

class SchmieschekTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rowBreaks_data();
    void rowBreaks() { checkRowBreak(decl(), QStringLiteral("Label3")); }
    void fixedControls_data();
    void fixedControls() { checkFixedControl(decl()); }
};

void SchmieschekTest::rowBreaks_data()
{
    addRowBreakColumns();
    QTest::newRow("item 1") << 1 << "1" << 240 << 840 << 600;
    QTest::newRow("item 25 ends row 1") << 25 << "25" << 6000 << 840 << 600;
    QTest::newRow("item 26 starts row 2") << 26 << "26" << 240 << 1440 << 1200;
    QTest::newRow("item 50 ends row 2") << 50 << "50" << 6000 << 1440 << 1200;
    QTest::newRow("item 51 starts row 3") << 51 << "51" << 240 << 2040 << 1800;
    QTest::newRow("item 75 ends row 3") << 75 << "75" << 6000 << 2040 << 1800;
    QTest::newRow("item 76 starts row 4") << 76 << "76" << 240 << 2640 << 2400;
    QTest::newRow("item 97 ends row 4") << 97 << "97" << 5280 << 2640 << 2400;
}

void SchmieschekTest::fixedControls_data()
{
    addFixedControlColumns();
    QTest::newRow("title")
        << "Label1" << "Методика Шмишека" << 12.0 << true << 120 << 120 << 2655 << 375;
    QTest::newRow("hint")
        << "Label2" << "Результаты: a - 1, b - 2, c - 3, d - 4" << 8.25 << true << 3000 << 240 << 3375 << 255;
    QTest::newRow("Очистить")
        << "Command3" << "Очистить" << 0.0 << false << 240 << 3120 << 1335 << 375;
    QTest::newRow("Результат")
        << "Command2" << "Результат" << 0.0 << false << 3840 << 3120 << 1215 << 375;
    QTest::newRow("Отмена")
        << "Command1" << "Отмена" << 0.0 << false << 5280 << 3120 << 1215 << 375;
}

QTEST_GUILESS_MAIN(SchmieschekTest)
#include "schmieschek_test.moc"
