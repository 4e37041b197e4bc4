// MLV: the entry window declaration (where its rows break, its fixed controls, and its departures
// from the keystroke scheme: a digit is added at the caret instead of replacing the box, and Esc
// empties the box), the results window declaration, and the scoring: six pole counters and the
// three dimension indices Up − Down, Pos − Neg and For − Bac. What the entry window shares with
// the other windows is checked in entrydeclarations_test.
#include "declarationcheck.h"
#include "numberrows.h"
#include "support/scoringtable.h"

#include <QTest>

#include <array>

using namespace tala;
using namespace tala::check;

namespace {

constexpr int kItems = 26;

// The key counter by counter: the items whose "1" counts for it and those whose "0" does. An
// independent reading of the answer key, not a copy of the scoring's item-by-item table.
struct Counter {
    std::vector<int> one;
    std::vector<int> zero;
};
const std::array<Counter, 6> kCounters = {{
    {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {18, 19, 20, 21, 22, 23, 24, 25, 26}},    // Up
    {{18, 19, 20, 21, 22, 23, 24, 25, 26}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},    // Down
    {{2, 3, 9, 10, 11, 17, 18, 19, 25}, {5, 6, 7, 13, 14, 15, 21, 22, 23}}, // Pos
    {{5, 6, 7, 13, 14, 15, 21, 22, 23}, {2, 3, 9, 10, 11, 17, 18, 19, 25}}, // Neg
    {{3, 4, 5, 11, 12, 13, 19, 20, 21}, {7, 8, 9, 15, 16, 17, 23, 24, 25}}, // For
    {{7, 8, 9, 15, 16, 17, 23, 24, 25}, {3, 4, 5, 11, 12, 13, 19, 20, 21}}, // Bac
}};

// Up, Down, Pos, Neg, For, Bac, F1, F2, F3.
using Values = std::array<int, 9>;

bool holds(const std::vector<int> &items, int item)
{
    return std::find(items.begin(), items.end(), item) != items.end();
}

// The nine values of a sheet, from the reading above: only "1" and "0" count.
Values valuesOf(const scoringtable::Answers &answers)
{
    Values v{};
    for (int c = 0; c < 6; ++c)
        for (int item = 1; item <= kItems; ++item) {
            const QString &a = answers.at(item - 1);
            if ((a == QStringLiteral("1") && holds(kCounters[size_t(c)].one, item))
                || (a == QStringLiteral("0") && holds(kCounters[size_t(c)].zero, item)))
                ++v[size_t(c)];
        }
    v[6] = v[0] - v[1];
    v[7] = v[2] - v[3];
    v[8] = v[4] - v[5];
    return v;
}

// The value labels Label10 … Label18.
scoringtable::Expected labels(const Values &v)
{
    return numberrows::labels(10, v);
}

void addComputedRow(const QByteArray &name, const scoringtable::Answers &answers,
                    QChar separator = QLatin1Char(','))
{
    scoringtable::addRow(name.constData(), answers, labels(valuesOf(answers)), separator);
}

// Items first … last (1-based) answered "1", all others "0".
scoringtable::Answers onesFrom(int first, int last)
{
    scoringtable::Answers a = scoringtable::same(kItems, '0');
    for (int item = first; item <= last; ++item)
        a[item - 1] = QStringLiteral("1");
    return a;
}

// The counter's "1" items answered "1", its "0" items "0", the rest `rest`; with `flip` the
// other way round.
scoringtable::Answers counterAtMost(int c, bool flip, const QString &rest)
{
    scoringtable::Answers a = scoringtable::same(kItems, rest);
    for (int item : kCounters[size_t(c)].one)
        a[item - 1] = flip ? QStringLiteral("0") : QStringLiteral("1");
    for (int item : kCounters[size_t(c)].zero)
        a[item - 1] = flip ? QStringLiteral("1") : QStringLiteral("0");
    return a;
}

const EntryWindowDecl &decl()
{
    return entryDeclaration(scoringtable::method("mlv"));
}

} // namespace

class MlvTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rowBreaks_data();
    void rowBreaks() { checkRowBreak(decl(), QStringLiteral("Label3")); }
    void fixedControls_data();
    void fixedControls() { checkFixedControl(decl()); }
    void appendingKeys_data();
    void appendingKeys() { checkItemKeyRow(decl()); }

    void resultsWindow();
    void resultsControls_data();
    void resultsControls() { checkResultsControl(resultsDeclaration(scoringtable::method("mlv"))); }

    void scores_data();
    void scores() { scoringtable::check(scoringtable::method("mlv")); }
};

void MlvTest::rowBreaks_data()
{
    addRowBreakColumns();
    QTest::newRow("item 1") << 1 << "1" << 360 << 1080 << 840;
    QTest::newRow("item 13 ends row 1") << 13 << "13" << 4680 << 1080 << 840;
    QTest::newRow("item 14 starts row 2") << 14 << "14" << 360 << 1800 << 1560;
    QTest::newRow("item 26 ends row 2") << 26 << "26" << 4680 << 1800 << 1560;
}

void MlvTest::fixedControls_data()
{
    addFixedControlColumns();
    // clang-format off
    QTest::newRow("title")
        << "Label1" << "Методика МЛВ" << 13.5 << true << 240 << 120 << 2535 << 375;
    QTest::newRow("instruction")
        << "Label2" << "Результаты: 1 или 0" << 8.25 << true << 5400 << 240 << 2175 << 255;
    // clang-format on
    addEntryButtonRows({5760, 720, 1335, 375}, {5760, 1440, 1335, 375}, {5760, 1920, 1335, 375});
}

void MlvTest::appendingKeys_data()
{
    addItemKeyColumns();
    // clang-format off
    QTest::newRow("0 after 1 in one box gives 10")
        << 5 << "1" << -1 << uint('0') << false << true << "10" << "Text1(5)" << "";
    QTest::newRow("0 at the caret before 1 gives 01")
        << 5 << "1" << 0 << uint('0') << false << true << "01" << "Text1(5)" << "";
    QTest::newRow("Esc empties the current box only")
        << 8 << "10" << -1 << uint(Code::Esc) << false << true << "" << "Text1(7)" << "";
    // clang-format on
}

// The window itself: name, caption, client size, its value labels in the order Up … F3, and
// nothing besides the 18 labels and "OK!".
void MlvTest::resultsWindow()
{
    checkResultsWindow("mlv",
                       {.name = QStringLiteral("Form24"),
                        .caption = QStringLiteral("Результаты МЛВ"),
                        .client = {2730, 4185},
                        .valueLabels = labelRange(10, 18),
                        .labels = 18});
}

void MlvTest::resultsControls_data()
{
    addResultsControlColumns();
    const char *captions[9] = {"Up=", "Down=", "Pos=", "Neg=", "For=", "Bac=", "F1=", "F2=", "F3="};
    for (int r = 0; r < 9; ++r) {
        const int top = 120 + 360 * r;
        addPlainLabelRow(QByteArray(captions[r]) + " caption", QStringLiteral("Label%1").arg(1 + r),
                         QString::fromLatin1(captions[r]), {600, top, 495, 255});
        addPlainLabelRow(QByteArray(captions[r]) + " value", QStringLiteral("Label%1").arg(10 + r), QString(),
                         {1200, top, 855, 255});
    }
    // clang-format off
    QTest::newRow("last value written out")
        << "Label18" << "" << TwipsRect{1200, 3000, 855, 255} << 0.0 << false << false;
    QTest::newRow("OK!") << "Command1" << "OK!" << TwipsRect{720, 3480, 1215, 375} << 8.25 << true << false;
    // clang-format on
}

void MlvTest::scores_data()
{
    using namespace scoringtable;
    addColumns();

    // Worked out by hand; negative indices carry a minus sign.
    const Answers ones = same(kItems, '1');
    const Answers zeros = same(kItems, '0');
    addRow("all 1", ones, labels({9, 9, 9, 9, 9, 9, 0, 0, 0}));
    addRow("all 0", zeros, labels({9, 9, 9, 9, 9, 9, 0, 0, 0}));
    addRow("items 1-9 are 1", onesFrom(1, 9), labels({18, 0, 9, 9, 9, 9, 18, 0, 0}));
    addRow("items 1-13 are 1", onesFrom(1, 13), labels({18, 0, 10, 8, 12, 6, 18, 2, 6}));
    addRow("items 1-13 are 1, full stop", onesFrom(1, 13), labels({18, 0, 10, 8, 12, 6, 18, 2, 6}),
           QLatin1Char('.'));
    addRow("items 14-26 are 1", onesFrom(14, 26), labels({0, 18, 8, 10, 6, 12, -18, -2, -6}));
    addRow("items 14-26 are 1, full stop", onesFrom(14, 26), labels({0, 18, 8, 10, 6, 12, -18, -2, -6}),
           QLatin1Char('.'));
    addRow("odd items 1", alternating(kItems, QStringLiteral("1"), QStringLiteral("0")),
           labels({10, 8, 9, 9, 9, 9, 2, 0, 0}));
    addRow("odd items 0", alternating(kItems, QStringLiteral("0"), QStringLiteral("1")),
           labels({8, 10, 9, 9, 9, 9, -2, 0, 0}));
    addRow("item 5 holds 10 among 1", with(ones, 5, QStringLiteral("10")),
           labels({8, 9, 9, 8, 8, 9, -1, 1, -1}));
    addRow("only item 3 is 1", with(zeros, 3, QStringLiteral("1")), labels({10, 8, 10, 8, 10, 8, 2, 2, 2}));

    // Every counter at 18 and at 0, so every index at 18 and at -18, the items outside its
    // dimension answered "1" and "0".
    const char *counters[6] = {"Up", "Down", "Pos", "Neg", "For", "Bac"};
    for (int c = 0; c < 6; ++c)
        for (bool flip : {false, true})
            for (const char *rest : {"1", "0"})
                addComputedRow(QByteArray(counters[c]) + (flip ? " at 0" : " at 18") + ", the rest " + rest,
                               counterAtMost(c, flip, QString::fromLatin1(rest)));

    // One item at a time: each answer counts exactly its own poles.
    for (int item = 1; item <= kItems; ++item) {
        const QByteArray n = QByteArray::number(item);
        addComputedRow("item " + n + " is 1 among 0", with(zeros, item, QStringLiteral("1")));
        addComputedRow("item " + n + " is 0 among 1", with(ones, item, QStringLiteral("0")));
        addComputedRow("item " + n + " counts nowhere among 1", with(ones, item, QStringLiteral("10")));
        addComputedRow("item " + n + " counts nowhere among 0", with(zeros, item, QStringLiteral("01")));
    }

    // Alternating in pairs and in threes.
    Answers pairs, threes;
    for (int i = 0; i < kItems; ++i) {
        pairs << (i / 2 % 2 == 0 ? QStringLiteral("1") : QStringLiteral("0"));
        threes << (i % 3 == 0 ? QStringLiteral("0") : QStringLiteral("1"));
    }
    addComputedRow("1 1 0 0 …", pairs);
    addComputedRow("0 1 1 …", threes);
    addComputedRow("0 1 1 …, full stop", threes, QLatin1Char('.'));

    // Texts that do not match "1" or "0" exactly count nowhere (item 3 counts for all three
    // dimensions); the check before scoring refuses them, but the scoring survives them.
    for (const char *t : {" 1", "1 ", "10", "01", "11", "00", "+1", "1.0", "x", "", " "}) {
        const QString text = QString::fromLatin1(t);
        addRow(qPrintable(QStringLiteral("item 3 \"%1\" among 1").arg(text)), with(ones, 3, text),
               labels({8, 9, 8, 9, 8, 9, -1, -1, -1}));
    }
    addRow("all \"x\"", same(kItems, QStringLiteral("x")), labels({}));
    addRow("all empty", same(kItems, QString()), labels({}));
}

QTEST_GUILESS_MAIN(MlvTest)
#include "mlv_test.moc"
