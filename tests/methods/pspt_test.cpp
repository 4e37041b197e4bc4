// PSPT: the entry window declaration (where its rows break, the item numbers shortened from 100
// on, its fixed controls), the results window declaration, and the scoring: fourteen scales A to
// N, each the sum of its items' answers 0, 1 or 2. What the entry window shares with the other
// windows is checked in entrydeclarations_test.
#include "declarationcheck.h"
#include "numberrows.h"
#include "support/scoringtable.h"

#include <QTest>

#include <array>

using namespace tala;
using namespace tala::check;

namespace {

constexpr int kItems = 107;
constexpr int kScales = 14;

// The scale of every item, item 1 first, in rows of 27 as the entry window shows them: an
// independent reading of the answer key, not a copy of the scoring's lists. Items 53, 55 and 57
// count for scale C as well.
const char kScaleOfItem[] = "JJJJKMMEEGLCGGFCGGDGJIJGNNN"
                            "NMKLKMMMMMIIIIIIIEFFFFFEGAA"
                            "BAABBBHHCHHHKKKKNJLLLLLGAAD"
                            "LDAEFFCENHHBBBCCNJEEDDDDDE";
static_assert(sizeof kScaleOfItem == kItems + 1);
constexpr std::array<int, 3> kAlsoScaleC = {53, 55, 57};

using Sums = std::array<qint64, kScales>;

// The sums A … N of a sheet of numeric answers, from the reading above.
Sums sumsOf(const std::vector<int> &values)
{
    Sums s{};
    for (int item = 1; item <= kItems; ++item) {
        const int v = values[size_t(item - 1)];
        s[size_t(kScaleOfItem[item - 1] - 'A')] += v;
        if (std::find(kAlsoScaleC.begin(), kAlsoScaleC.end(), item) != kAlsoScaleC.end())
            s[2] += v;
    }
    return s;
}

// The value labels Label15 … Label28 holding the scales A … N.
scoringtable::Expected scales(const Sums &s)
{
    return numberrows::labels(15, s);
}

// A row whose expected sums come from the reading of the key above.
void addComputedRow(const QByteArray &name, const std::vector<int> &values,
                    QChar separator = QLatin1Char(','))
{
    scoringtable::addRow(name.constData(), numberrows::answers(values), scales(sumsOf(values)), separator);
}

// Only scale `s` set to `own`, every other item to `other`.
std::vector<int> scaleSheet(int s, int own, int other)
{
    std::vector<int> values(kItems, other);
    for (int item = 1; item <= kItems; ++item) {
        const bool inScale = kScaleOfItem[item - 1] - 'A' == s
            || (s == 2 && std::find(kAlsoScaleC.begin(), kAlsoScaleC.end(), item) != kAlsoScaleC.end());
        if (inScale)
            values[size_t(item - 1)] = own;
    }
    return values;
}

const EntryWindowDecl &decl()
{
    return entryDeclaration(scoringtable::method("pspt"));
}

} // namespace

class PsptTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rowBreaks_data();
    void rowBreaks() { checkRowBreak(decl(), QStringLiteral("Label3")); }
    void labelsFromHundredShowTheLastDigit();
    void fixedControls_data();
    void fixedControls() { checkFixedControl(decl()); }

    void resultsWindow();
    void resultsControls_data();
    void resultsControls() { checkResultsControl(resultsDeclaration(scoringtable::method("pspt"))); }

    void scores_data();
    void scores() { scoringtable::check(scoringtable::method("pspt")); }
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
        const std::optional<Control> label =
            findControl(decl(), elementName(QStringLiteral("Label3"), item - 1));
        QVERIFY2(label, qPrintable(QString::number(item)));
        QCOMPARE(label->text, QString::number(item - 100));
    }
}

void PsptTest::fixedControls_data()
{
    addFixedControlColumns();
    // clang-format off
    QTest::newRow("title")
        << "Label1" << "PSPT" << 12.0 << true << 120 << 120 << -1 << -1;
    QTest::newRow("hint")
        << "Label2" << "Результаты: 0, 1, 2" << 8.25 << true << 5040 << 360 << -1 << -1;
    // clang-format on
    addEntryButtonRows({240, 3360, 1215, 375}, {4320, 3360, 1215, 375}, {5760, 3360, 1215, 375});
}

// The window itself: name, caption, client size, its value labels in the order A … N, and
// nothing besides the 28 labels and "OK!".
void PsptTest::resultsWindow()
{
    checkResultsWindow("pspt",
                       {.name = QStringLiteral("Form18"),
                        .caption = QStringLiteral("Результаты PSPT"),
                        .client = {2730, 5985},
                        .valueLabels = labelRange(15, 28),
                        .labels = 28});
}

void PsptTest::resultsControls_data()
{
    addResultsControlColumns();
    const QString letters = QStringLiteral("ABCDEFGHIJKLMN");
    for (int r = 0; r < kScales; ++r) {
        const int top = 120 + 360 * r;
        const QString caption = QStringLiteral("Шкала ") + letters.at(r);
        addPlainLabelRow("caption " + QByteArray::number(r), QStringLiteral("Label%1").arg(1 + r), caption,
                         {480, top, 975, 255});
        addPlainLabelRow("value " + QByteArray::number(r), QStringLiteral("Label%1").arg(15 + r), QString(),
                         {1560, top, 735, 255});
    }
    // clang-format off
    QTest::newRow("first caption written out")
        << "Label1" << "Шкала A" << TwipsRect{480, 120, 975, 255} << 0.0 << false << false;
    QTest::newRow("last value written out")
        << "Label28" << "" << TwipsRect{1560, 4800, 735, 255} << 0.0 << false << false;
    QTest::newRow("OK!") << "Command1" << "OK!" << TwipsRect{720, 5400, 1215, 375} << 8.25 << true << false;
    // clang-format on
}

void PsptTest::scores_data()
{
    using namespace scoringtable;
    addColumns();

    // Worked out by hand.
    const Answers zeros = same(kItems, '0');
    const Answers twos = same(kItems, '2');
    addRow("all 0", zeros, scales({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    addRow("all 1", same(kItems, '1'), scales({7, 7, 9, 8, 9, 8, 9, 7, 8, 8, 7, 8, 8, 7}));
    addRow("all 2", twos, scales({14, 14, 18, 16, 18, 16, 18, 14, 16, 16, 14, 16, 16, 14}));
    addRow("all 2, full stop", twos, scales({14, 14, 18, 16, 18, 16, 18, 14, 16, 16, 14, 16, 16, 14}),
           QLatin1Char('.'));
    addRow("only item 53 is 2", with(zeros, 53, QStringLiteral("2")),
           scales({2, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    addRow("only item 55 is 2", with(zeros, 55, QStringLiteral("2")),
           scales({0, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    addRow("only item 57 is 2", with(zeros, 57, QStringLiteral("2")),
           scales({2, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    addRow("only item 53 is 1", with(zeros, 53, QStringLiteral("1")),
           scales({1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    addRow("only item 1 is 2", with(zeros, 1, QStringLiteral("2")),
           scales({0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0}));
    addRow("only item 107 is 2", with(zeros, 107, QStringLiteral("2")),
           scales({0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    addRow("A at its maximum", with(zeros, {53, 54, 56, 57, 79, 80, 84}, QStringLiteral("2")),
           scales({14, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    addRow("C at its maximum", with(zeros, {12, 16, 53, 55, 57, 63, 88, 96, 97}, QStringLiteral("2")),
           scales({4, 2, 18, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    addRow("C at its minimum", with(twos, {12, 16, 53, 55, 57, 63, 88, 96, 97}, QStringLiteral("0")),
           scales({10, 12, 0, 16, 18, 16, 18, 14, 16, 16, 14, 16, 16, 14}));

    // Every scale at its maximum among zeros and at its minimum among twos.
    for (int s = 0; s < kScales; ++s) {
        addComputedRow(QByteArray("scale ") + char('A' + s) + " at 2, the rest 0", scaleSheet(s, 2, 0));
        addComputedRow(QByteArray("scale ") + char('A' + s) + " at 0, the rest 2", scaleSheet(s, 0, 2));
    }

    // One item at a time: each answer raises exactly its own scales.
    for (int item = 1; item <= kItems; ++item) {
        for (int v : {1, 2}) {
            std::vector<int> values(kItems, 0);
            values[size_t(item - 1)] = v;
            addComputedRow(
                QByteArray("only item ") + QByteArray::number(item) + " is " + QByteArray::number(v), values);
        }
        std::vector<int> values(kItems, 2);
        values[size_t(item - 1)] = 0;
        addComputedRow(QByteArray("only item ") + QByteArray::number(item) + " is 0 among 2", values);
    }

    // Alternating and cycling sheets.
    for (auto [a, b] : {std::pair{0, 2}, {2, 0}, {1, 0}, {2, 1}}) {
        std::vector<int> values(kItems);
        for (int i = 0; i < kItems; ++i)
            values[size_t(i)] = i % 2 == 0 ? a : b;
        addComputedRow("alternating " + QByteArray::number(a) + " and " + QByteArray::number(b), values);
    }
    std::vector<int> cycle(kItems);
    for (int i = 0; i < kItems; ++i)
        cycle[size_t(i)] = i % 3;
    addComputedRow("cycling 0, 1, 2", cycle);
    addComputedRow("cycling 0, 1, 2, full stop", cycle, QLatin1Char('.'));

    // Texts that were not typed: the number at the start of the text counts, 0 when there is none.
    const Sums none{};
    auto onlyJ = [](qint64 v) {
        Sums s{};
        s[9] = v;
        return scales(s);
    };
    addRow("item 1 \" 1\"", with(zeros, 1, QStringLiteral(" 1")), onlyJ(1));
    addRow("item 1 \"10\"", with(zeros, 1, QStringLiteral("10")), onlyJ(10));
    addRow("item 1 \"2x\"", with(zeros, 1, QStringLiteral("2x")), onlyJ(2));
    addRow("item 1 \"-1\"", with(zeros, 1, QStringLiteral("-1")), onlyJ(-1));
    addRow("item 1 \"x\"", with(zeros, 1, QStringLiteral("x")), scales(none));
    addRow("item 1 empty", with(zeros, 1, QString()), scales(none));
    addRow("item 1 far too long a number", with(zeros, 1, QStringLiteral("99999999999999999999")),
           onlyJ(1'000'000'000'000));
    addRow("item 53 \"10\"", with(zeros, 53, QStringLiteral("10")),
           scales({10, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    addRow("all \"x\"", same(kItems, QStringLiteral("x")), scales(none));
    addRow("all empty", same(kItems, QString()), scales(none));
}

QTEST_GUILESS_MAIN(PsptTest)
#include "pspt_test.moc"
