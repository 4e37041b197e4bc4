// The method list: each place claimed by one method file, the ten menu entries in order, and
// every method whole: its entry window, its results window and its scoring step, its name for
// `tala score`, and windows of its own. A method that loses any of them fails here.
#include "methods/method.h"

#include <QRegularExpression>
#include <QTest>

#include <set>

using namespace tala;

class MethodListTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void placesWhole();
    void placeFaults_data();
    void placeFaults();
    void listOrder();
    void everyMethodWhole_data();
    void everyMethodWhole();
    void namesOfTheirOwn();
    void lookUp();
};

// Every method file claims a place of its own, and no place is left out. (A list that is not
// whole stops every program at its first use; this says which places are wrong.)
void MethodListTest::placesWhole()
{
    const QStringList faults = tala::placeFaults(claimedPlaces());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    QCOMPARE(claimedPlaces().size(), methods().size());
}

void MethodListTest::placeFaults_data()
{
    QTest::addColumn<std::vector<int>>("places");
    QTest::addColumn<QStringList>("faults");
    // clang-format off
    QTest::newRow("whole, in any order") << std::vector<int>{3, 1, 2} << QStringList();
    QTest::newRow("one method alone") << std::vector<int>{1} << QStringList();
    QTest::newRow("none") << std::vector<int>{} << QStringList();
    QTest::newRow("a place claimed twice")
        << std::vector<int>{1, 2, 2}
        << QStringList{QStringLiteral("place 2 is claimed 2 times"), QStringLiteral("place 3 is claimed by no method")};
    QTest::newRow("a place left out")
        << std::vector<int>{1, 3}
        << QStringList{QStringLiteral("place 3 is outside 1 … 2"), QStringLiteral("place 2 is claimed by no method")};
    QTest::newRow("counted from 0") << std::vector<int>{0, 1}
                                    << QStringList{QStringLiteral("place 0 is outside 1 … 2"),
                                                   QStringLiteral("place 2 is claimed by no method")};
    QTest::newRow("three on one place")
        << std::vector<int>{2, 2, 2}
        << QStringList{QStringLiteral("place 2 is claimed 3 times"), QStringLiteral("place 1 is claimed by no method"),
                       QStringLiteral("place 3 is claimed by no method")};
    // clang-format on
}

void MethodListTest::placeFaults()
{
    QFETCH(std::vector<int>, places);
    QFETCH(QStringList, faults);
    QCOMPARE(tala::placeFaults(places), faults);
}

// The entries of the method list, as the menu shows them.
void MethodListTest::listOrder()
{
    QStringList entries;
    for (const Method &m : methods())
        entries << m.menuEntry;
    // "B-5" with a Latin B, "В.Шутца" with a Cyrillic В.
    QCOMPARE(entries,
             QStringList({QStringLiteral("Т.Лири"), QStringLiteral("B-5"), QStringLiteral("LSI"),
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
