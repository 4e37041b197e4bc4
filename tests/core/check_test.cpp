// The check before scoring, box by box: which boxes make it fail, for each kind of check.
#include "core/check.h"

#include <QTest>

using namespace tala;

namespace {

// Two grids of three boxes; Text2(2) is a spare box outside the entry order.
EntryWindowDecl window(Check check)
{
    EntryWindowDecl w;
    w.grids = {{1, std::vector<TwipsRect>(3)}, {2, std::vector<TwipsRect>(3)}};
    w.entryOrder = {{1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}};
    w.spareBoxes = {{2, 2}};
    w.spareText = QStringLiteral("None");
    w.keys.accepted = QStringLiteral("01");
    w.check = check;
    return w;
}

AnswerSheet sheet(const QStringList &grid1, const QStringList &grid2)
{
    return AnswerSheet({{1, std::vector<QString>(grid1.begin(), grid1.end())},
                        {2, std::vector<QString>(grid2.begin(), grid2.end())}});
}

using Failed = std::vector<FailedBox>;

QStringList L(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *t : texts)
        list << QString::fromUtf8(t);
    return list;
}

} // namespace

Q_DECLARE_METATYPE(Check)

class CheckTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void failedBoxes_data();
    void failedBoxes();
};

void CheckTest::failedBoxes_data()
{
    QTest::addColumn<Check>("check");
    QTest::addColumn<QStringList>("grid1");
    QTest::addColumn<QStringList>("grid2");
    QTest::addColumn<Failed>("expected");

    const auto E = BoxFault::Empty;
    const auto N = BoxFault::NotAnAnswer;
    QTest::newRow("complete") << Check::Completeness << L({"1", "0", "1"}) << L({"0", "1", "None"}) << Failed{};
    QTest::newRow("every empty box, no early stop")
        << Check::Completeness << L({"", "0", ""}) << L({"0", "", "None"})
        << Failed{{{1, 0}, E}, {{1, 2}, E}, {{2, 1}, E}};
    QTest::newRow("completeness takes any text") << Check::Completeness << L({"7", "x", " "})
                                                 << L({"10", "1", "None"}) << Failed{};
    QTest::newRow("an emptied spare box fails completeness")
        << Check::Completeness << L({"1", "1", "1"}) << L({"1", "1", ""}) << Failed{{{2, 2}, E}};
    QTest::newRow("exact values")
        << Check::ExactValues << L({"1", "0", "1"}) << L({"0", "1", "None"}) << Failed{};
    QTest::newRow("exact values: empty, other digit, two digits, blank")
        << Check::ExactValues << L({"", "7", "10"}) << L({" 1", "1", "None"})
        << Failed{{{1, 0}, N}, {{1, 1}, N}, {{1, 2}, N}, {{2, 0}, N}};
    QTest::newRow("exact values never look at a spare box")
        << Check::ExactValues << L({"1", "1", "1"}) << L({"1", "1", ""}) << Failed{};
    QTest::newRow("no check") << Check::MarkEmpty << L({"", "", ""}) << L({"", "", ""}) << Failed{};
}

void CheckTest::failedBoxes()
{
    QFETCH(Check, check);
    QFETCH(QStringList, grid1);
    QFETCH(QStringList, grid2);
    QFETCH(Failed, expected);
    const Failed got = tala::failedBoxes(window(check), sheet(grid1, grid2));
    QCOMPARE(got.size(), expected.size());
    for (size_t k = 0; k < got.size(); ++k) {
        QCOMPARE(boxName(got[k].box), boxName(expected[k].box));
        QCOMPARE(int(got[k].fault), int(expected[k].fault));
    }
}

QTEST_GUILESS_MAIN(CheckTest)
#include "check_test.moc"
