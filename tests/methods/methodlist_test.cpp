// The method list: the ten menu entries in order, and every method whole: its entry window, its
// results window and its scoring step, its name for `tala score`, and windows of its own. A method
// that loses any of them fails here.
#include "methods/method.h"

#include <QRegularExpression>
#include <QTest>

#include <set>

using namespace tala;

class MethodListTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listOrder();
    void everyMethodWhole_data();
    void everyMethodWhole();
    void namesOfTheirOwn();
    void lookUp();
};

// The entries of the method list, as the menu shows them.
void MethodListTest::listOrder()
{
    QStringList entries;
    for (const Method &m : methods())
        entries << m.menuEntry;
    // "B-5" with a Latin B, "В.Шутца" with a Cyrillic В.
    QCOMPARE(entries, QStringList({QStringLiteral("Т.Лири"), QStringLiteral("B-5"), QStringLiteral("LSI"),
                                   QStringLiteral("В.Шутца"), QStringLiteral("Томаса"), QStringLiteral("Гилфорда"),
                                   QStringLiteral("PSPT"), QStringLiteral("Шмишека"), QStringLiteral("D-44"),
                                   QStringLiteral("МЛВ")}));
}

void MethodListTest::everyMethodWhole_data()
{
    QTest::addColumn<int>("position");
    for (size_t i = 0; i < methods().size(); ++i)
        QTest::newRow(methods()[i].menuEntry.toUtf8().constData()) << int(i);
}

void MethodListTest::everyMethodWhole()
{
    QFETCH(int, position);
    const Method &m = methods()[size_t(position)];
    QVERIFY(m.entryWindow);
    QVERIFY(m.resultsWindow);
    QVERIFY2(m.score, "no scoring step");
    QVERIFY(QRegularExpression(QStringLiteral("^[a-z][a-z0-9]*$")).match(m.latinName).hasMatch());

    const EntryWindowDecl &entry = entryDeclaration(m);
    const ResultsWindowDecl &results = resultsDeclaration(m);
    QVERIFY(!entry.name.isEmpty() && !entry.caption.isEmpty() && !entry.entryOrder.empty());
    QVERIFY(!results.name.isEmpty() && !results.caption.isEmpty() && !results.valueLabels().isEmpty());
    QCOMPARE(m.entryWindowName(), entry.name);
    QCOMPARE(m.resultsWindowName(), results.name);
    // Built once: the same declarations again, whatever copy of the method asks.
    const Method copy = m;
    QCOMPARE(&entryDeclaration(copy), &entry);
    QCOMPARE(&resultsDeclaration(copy), &results);
}

// No two methods share a name for `tala score` or a window.
void MethodListTest::namesOfTheirOwn()
{
    std::set<QString> latin, windows;
    for (const Method &m : methods()) {
        QVERIFY2(latin.insert(m.latinName).second, qPrintable(m.latinName));
        QVERIFY2(windows.insert(m.entryWindowName()).second, qPrintable(m.entryWindowName()));
        QVERIFY2(windows.insert(m.resultsWindowName()).second, qPrintable(m.resultsWindowName()));
    }
}

// The menu finds a method by its exact entry only.
void MethodListTest::lookUp()
{
    for (const Method &m : methods())
        QCOMPARE(methodByMenuEntry(m.menuEntry), &m);
    QVERIFY(!methodByMenuEntry(QStringLiteral("lsi")));
    QVERIFY(!methodByMenuEntry(QStringLiteral("LSI ")));
    QVERIFY(!methodByMenuEntry(QString()));
}

QTEST_GUILESS_MAIN(MethodListTest)
#include "methodlist_test.moc"
