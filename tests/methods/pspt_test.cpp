// The PSPT entry window declaration: where its rows break, the item numbers shortened from 100 on
// and its fixed controls. What it shares with the other windows is checked in
// entrydeclarations_test.
#include "declarationcheck.h"

#include <QTest>

using namespace tala;
using namespace tala::check;

static const EntryWindowDecl &decl() { return declared<psptMethod>(); }

class PsptTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rowBreaks_data();
    void rowBreaks() { checkRowBreak(decl(), QStringLiteral("Label3")); }
    void labelsFromHundredShowTheLastDigit();
    void fixedControls_data();
    void fixedControls() { checkFixedControl(decl()); }
};

void PsptTest::rowBreaks_data()
{
    addRowBreakColumns();
    QTest::newRow("item 1") << 1 << "1" << 240 << 960 << 720;
    QTest::newRow("item 27 ends row 1") << 27 << "27" << 6480 << 960 << 720;
    QTest::newRow("item 28 starts row 2") << 28 << "28" << 240 << 1560 << 1320;
    QTest::newRow("item 54 ends row 2") << 54 << "54" << 6480 << 1560 << 1320;
    QTest::newRow("item 55 starts row 3") << 55 << "55" << 240 << 2160 << 1920;
    QTest::newRow("item 81 ends row 3") << 81 << "81" << 6480 << 2160 << 1920;
    QTest::newRow("item 82 starts row 4") << 82 << "82" << 240 << 2760 << 2520;
    QTest::newRow("item 99 reads 99") << 99 << "99" << 4320 << 2760 << 2520;
    QTest::newRow("item 100 reads 0") << 100 << "0" << 4560 << 2760 << 2520;
    QTest::newRow("item 101 reads 1") << 101 << "1" << 4800 << 2760 << 2520;
    QTest::newRow("item 107 reads 7 and ends row 4") << 107 << "7" << 6240 << 2760 << 2520;
}

void PsptTest::labelsFromHundredShowTheLastDigit()
{
    for (int item = 100; item <= 107; ++item) {
        const std::optional<Control> label = findControl(decl(), elementName(QStringLiteral("Label3"), item - 1));
        QVERIFY2(label, qPrintable(QString::number(item)));
        QCOMPARE(label->text, QString::number(item - 100));
    }
}

void PsptTest::fixedControls_data()
{
    addFixedControlColumns();
    QTest::newRow("title")
        << "Label1" << "PSPT" << 12.0 << true << 120 << 120 << -1 << -1;
    QTest::newRow("hint")
        << "Label2" << "Результаты: 0, 1, 2" << 8.25 << true << 5040 << 360 << -1 << -1;
    QTest::newRow("Очистить")
        << "Command3" << "Очистить" << 0.0 << false << 240 << 3360 << 1215 << 375;
    QTest::newRow("Результат")
        << "Command2" << "Результат" << 0.0 << false << 4320 << 3360 << 1215 << 375;
    QTest::newRow("Отмена")
        << "Command1" << "Отмена" << 0.0 << false << 5760 << 3360 << 1215 << 375;
}

QTEST_GUILESS_MAIN(PsptTest)
#include "pspt_test.moc"
