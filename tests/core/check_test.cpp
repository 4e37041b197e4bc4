// The check before scoring, box by box: which boxes make it fail, for each kind of check.
#include "core/check.h"

#include <QRandomGenerator>
#include <QTest>

using namespace tala;

namespace {

// Two grids of three boxes; Text2(2) is a spare box outside the entry order.
EntryWindowDecl window(Check check)
{
    // Completeness goes through all six declared boxes, while the exact check leaves out the spare
    // one, which entryOrder lacks. The expected lists below depend on this difference.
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
    // An empty list makes a grid that is there but has no boxes. Reading any of its boxes gives an
    // empty text, as for a grid that the sheet lacks.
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

// The enum is carried through test columns as a QVariant value, like the lists of failed boxes.
Q_DECLARE_METATYPE(Check)

class CheckTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void failedBoxes_data();
    void failedBoxes();
    void gridsInDeclarationOrder();
    void oneCheckForManySheets_data();
    void oneCheckForManySheets();
};

void CheckTest::failedBoxes_data()
{
    QTest::addColumn<Check>("check");
    QTest::addColumn<QStringList>("grid1");
    QTest::addColumn<QStringList>("grid2");
    QTest::addColumn<Failed>("expected");

    const auto E = BoxFault::Empty;
    const auto N = BoxFault::NotAnAnswer;
    // clang-format off
    QTest::newRow("complete") << Check::Completeness << L({"1", "0", "1"}) << L({"0", "1", "None"}) << Failed{};
    // Every empty box is listed, in grid and index order, so a window can point at all of them at
    // once.
    QTest::newRow("every empty box, no early stop")
        << Check::Completeness << L({"", "0", ""}) << L({"0", "", "None"})
        << Failed{{{1, 0}, E}, {{1, 2}, E}, {{2, 1}, E}};
    // A blank is a text, so " " passes this check. The same blank would fail the exact one.
    QTest::newRow("completeness takes any text") << Check::Completeness << L({"7", "x", " "})
                                                 << L({"10", "1", "None"}) << Failed{};
    // The spare box at grid 2, index 2 normally holds "None". Once emptied it fails here, although
    // it takes no answer.
    QTest::newRow("an emptied spare box fails completeness")
        << Check::Completeness << L({"1", "1", "1"}) << L({"1", "1", ""}) << Failed{{{2, 2}, E}};
    QTest::newRow("exact values")
        << Check::ExactValues << L({"1", "0", "1"}) << L({"0", "1", "None"}) << Failed{};
    // The whole text has to be one accepted character: "10" is too long, and " 1" fails because
    // the blank is not stripped. An empty box is reported as NotAnAnswer, not as Empty.
    QTest::newRow("exact values: empty, other digit, two digits, blank")
        << Check::ExactValues << L({"", "7", "10"}) << L({" 1", "1", "None"})
        << Failed{{{1, 0}, N}, {{1, 1}, N}, {{1, 2}, N}, {{2, 0}, N}};
    QTest::newRow("exact values never look at a spare box")
        << Check::ExactValues << L({"1", "1", "1"}) << L({"1", "1", ""}) << Failed{};
    QTest::newRow("no check") << Check::MarkEmpty << L({"", "", ""}) << L({"", "", ""}) << Failed{};
    QTest::newRow("completeness: a sheet without the second grid")
        << Check::Completeness << L({"1", "1", "1"}) << QStringList{}
        << Failed{{{2, 0}, E}, {{2, 1}, E}, {{2, 2}, E}};
    // Two boxes fail here and three in the row above, because the exact check skips the spare box.
    QTest::newRow("exact values: a sheet without the second grid")
        << Check::ExactValues << L({"1", "1", "1"}) << QStringList{} << Failed{{{2, 0}, N}, {{2, 1}, N}};
    // The check goes by the boxes that the window declares, not by those the sheet has, so a box
    // missing from the sheet counts as empty.
    QTest::newRow("completeness: a grid shorter than declared")
        << Check::Completeness << L({"1", "1"}) << L({"0", "1", "None"}) << Failed{{{1, 2}, E}};
    QTest::newRow("exact values: a grid shorter than declared")
        << Check::ExactValues << L({"1", "1"}) << L({"0", "1", "None"}) << Failed{{{1, 2}, N}};
    // Both characters of "11" are accepted, but the box may hold only one, so testing character by
    // character would not be enough.
    QTest::newRow("exact values: an accepted character twice")
        << Check::ExactValues << L({"11", "00", "1"}) << L({"0", "1", "None"})
        << Failed{{{1, 0}, N}, {{1, 1}, N}};
    // clang-format on
}

void CheckTest::failedBoxes()
{
    QFETCH(Check, check);
    QFETCH(QStringList, grid1);
    QFETCH(QStringList, grid2);
    QFETCH(Failed, expected);
    const Failed got = tala::failedBoxes(window(check), sheet(grid1, grid2));
    // The sizes are compared first. A mismatch leaves the test here, so the loop never reads past
    // the end of expected.
    QCOMPARE(got.size(), expected.size());
    for (size_t k = 0; k < got.size(); ++k) {
        // Names are compared instead of the references themselves, so a failure prints which box
        // was wrong.
        QCOMPARE(boxName(got[k].box), boxName(expected[k].box));
        QCOMPARE(int(got[k].fault), int(expected[k].fault));
    }
}

// The grids are examined in the order the window declares them, not by their numbers.
void CheckTest::gridsInDeclarationOrder()
{
    EntryWindowDecl w = window(Check::Completeness);
    // Only the window's declaration is swapped. The sheet still finds its grids by number, so the
    // same boxes fail and just their order changes.
    std::swap(w.grids[0], w.grids[1]);
    const Failed got = tala::failedBoxes(w, sheet(L({"", "1", "1"}), L({"1", "", "None"})));
    // The extra parentheses keep the commas of the braced list from being read as separate macro
    // arguments.
    QCOMPARE(got, (Failed{{{2, 1}, BoxFault::Empty}, {{1, 0}, BoxFault::Empty}}));
    w.check = Check::ExactValues;
    // The SheetCheck is made after w.check has been changed. Its result follows the order of the
    // grids as well, although entryOrder still names grid 1 first.
    const Failed exact = SheetCheck(w).failedBoxes(sheet(L({"", "1", "1"}), L({"1", "", "None"})));
    QCOMPARE(exact, (Failed{{{2, 1}, BoxFault::NotAnAnswer}, {{1, 0}, BoxFault::NotAnAnswer}}));
}

void CheckTest::oneCheckForManySheets_data()
{
    QTest::addColumn<Check>("check");
    QTest::newRow("completeness") << Check::Completeness;
    QTest::newRow("exact values") << Check::ExactValues;
    QTest::newRow("no check") << Check::MarkEmpty;
}

// One check asked for sheet after sheet answers each as the rule of its kind says, box by box,
// whatever sheets came before.
void CheckTest::oneCheckForManySheets()
{
    QFETCH(Check, check);
    const EntryWindowDecl w = window(check);
    // One object serves all 300 sheets, so anything it kept from an earlier sheet would show as a
    // difference from the expected list.
    const SheetCheck once(w);
    const QStringList texts = L({"", "0", "1", "7", "10", " ", "None"});
    // The seed is fixed for each kind of check, so a failure comes back with the same sheets in
    // the next run.
    QRandomGenerator random(int(check) + 11);
    int failing = 0;
    for (int round = 0; round < 300; ++round) {
        QStringList grid1, grid2;
        // Two times out of three a box gets "0" or "1", the texts at index 1 and 2. Otherwise it
        // gets any of the seven texts, which may again be an answer.
        for (int i = 0; i < 3; ++i) {
            // Mostly answers, so that many sheets pass.
            grid1 << (random.bounded(3) ? texts.at(1 + random.bounded(2))
                                        : texts.at(random.bounded(texts.size())));
            grid2 << (random.bounded(3) ? texts.at(1 + random.bounded(2))
                                        : texts.at(random.bounded(texts.size())));
        }
        // The expected list is worked out from the rule written out here, without using the
        // window. Going through grid 1 and then grid 2 gives the order in which the window
        // declares them.
        Failed expected;
        const QStringList *grids[] = {&grid1, &grid2};
        for (int g = 0; g < 2; ++g)
            for (int i = 0; i < 3; ++i) {
                const QString &t = grids[g]->at(i);
                // The second grid's last box is the spare one. It gets random texts like the
                // others, so the exact check is also seen to ignore wrong ones there.
                const bool inOrder = !(g == 1 && i == 2);
                if (check == Check::Completeness && t.isEmpty())
                    expected.push_back({{g + 1, i}, BoxFault::Empty});
                if (check == Check::ExactValues && inOrder && t != QLatin1String("0")
                    && t != QLatin1String("1"))
                    expected.push_back({{g + 1, i}, BoxFault::NotAnAnswer});
            }
        const AnswerSheet s = sheet(grid1, grid2);
        QCOMPARE(once.failedBoxes(s), expected);
        // The free function, which gets the window anew for each sheet, has to agree with the
        // object that is used again and again.
        QCOMPARE(tala::failedBoxes(w, s), expected);
        failing += expected.empty() ? 0 : 1;
    }
    // About 76 of the 300 sheets are expected to fail completeness, where one box in 21 is empty,
    // and about 223 the exact check, where 5 boxes in 21 hold no answer. The wide bounds catch a
    // change to the texts or the draw that would leave nearly all sheets on one side.
    if (check != Check::MarkEmpty)
        QVERIFY(failing > 30 && failing < 270); // both kinds of sheet were asked about
}

QTEST_GUILESS_MAIN(CheckTest)
#include "check_test.moc"
