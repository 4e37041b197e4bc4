// The method list: the ten menu entries in order, each naming the entry window it opens, and the
// window names the list keeps agreeing with the windows' own declarations.
#include "methods/method.h"

#include <QTest>

using namespace tala;

class MethodListTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void entries_data();
    void entries();
    void listOrder();
};

void MethodListTest::entries_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("caption");

    QTest::newRow("Leary") << 0 << QStringLiteral("Т.Лири") << QStringLiteral("Form9") << QStringLiteral("Т.Лири");
    QTest::newRow("B-5, Latin B") << 1 << QStringLiteral("B-5") << QStringLiteral("Form10") << QStringLiteral("B - 5");
    QTest::newRow("LSI") << 2 << QStringLiteral("LSI") << QStringLiteral("Form4") << QStringLiteral("LSI");
    QTest::newRow("Schutz, Cyrillic В") << 3 << QStringLiteral("В.Шутца") << QStringLiteral("Form6") << QStringLiteral("В.Шутц");
    QTest::newRow("Thomas") << 4 << QStringLiteral("Томаса") << QStringLiteral("Form8") << QStringLiteral("Томас");
    QTest::newRow("Guilford") << 5 << QStringLiteral("Гилфорда") << QStringLiteral("Form15") << QStringLiteral("Гилфорд");
    QTest::newRow("PSPT") << 6 << QStringLiteral("PSPT") << QStringLiteral("Form17") << QStringLiteral("PSPT");
    QTest::newRow("Schmieschek") << 7 << QStringLiteral("Шмишека") << QStringLiteral("Form19") << QStringLiteral("Шмишек");
    QTest::newRow("D-44") << 8 << QStringLiteral("D-44") << QStringLiteral("Form21") << QStringLiteral("D-44");
    QTest::newRow("MLV") << 9 << QStringLiteral("МЛВ") << QStringLiteral("Form23") << QStringLiteral("МЛВ");
}

void MethodListTest::entries()
{
    QFETCH(int, position);
    QFETCH(QString, entry);
    QFETCH(QString, window);
    QFETCH(QString, caption);

    QVERIFY(size_t(position) < methods().size());
    const Method &m = methods()[size_t(position)];
    QCOMPARE(m.menuEntry, entry);
    QCOMPARE(methodByMenuEntry(entry), &m);
    QCOMPARE(m.entryWindowName(), window);
    const EntryWindowDecl &decl = entryDeclaration(m);
    QCOMPARE(decl.name, window);
    QCOMPARE(decl.caption, caption);
    // Built once: the same declaration again.
    QCOMPARE(&entryDeclaration(m), &decl);
    if (!m.resultsWindowName().isEmpty()) {
        QVERIFY(m.resultsWindow && m.score);
        QCOMPARE(resultsDeclaration(m).name, m.resultsWindowName());
    } else {
        QVERIFY(!m.resultsWindow && !m.score);
    }
}

void MethodListTest::listOrder()
{
    QCOMPARE(methods().size(), size_t(10));
    QVERIFY(!methodByMenuEntry(QStringLiteral("lsi")));
    QVERIFY(!methodByMenuEntry(QStringLiteral("LSI ")));
    QVERIFY(!methodByMenuEntry(QString()));
}

QTEST_GUILESS_MAIN(MethodListTest)
#include "methodlist_test.moc"
