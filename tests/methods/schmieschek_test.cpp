// Schmieschek: the entry window declaration (where its rows break, its fixed controls), the
// results window declaration, and the scoring: each item counts for one scale when answered on
// its keyed side (c/d or a/b), and each count is multiplied by its scale's weight. What the entry
// window shares with the other windows, its focus after a failed check included, is checked in
// entrydeclarations_test.
#include "declarationcheck.h"
#include "numberrows.h"
#include "support/scoringtable.h"

#include <QTest>

#include <array>

using namespace tala;
using namespace tala::check;

namespace {

constexpr int kItems = 97;
constexpr int kScales = 11;

// The key item by item, item 1 first, in rows of 25 as the entry window shows them: the letter
// names the scale (A GIP, B EMO, C TRE, D DEM, E DIS, F ZAS, G PED, H ZIK, I VOZ, J EXZ, K LIE),
// a capital an item that scores for "3" or "4", a small letter one that scores for "1" or "2".
// An independent reading of the answer key, not a copy of the scoring's lists.
const char kKeyOfItem[] = "AFBGcHDIKEJAfBGFCkGHDIEDA"
                          "FkbGCHDIeJAkFbgFCGHDIKEDA"
                          "fBGCHdIeKJAFkBGfcKGHDIeDA"
                          "FBGCHDIEJAFBKGFCGHDIED";
static_assert(sizeof kKeyOfItem == kItems + 1);
constexpr std::array<int, kScales> kWeight = {3, 3, 3, 2, 3, 2, 2, 3, 3, 6, 1};

int scaleOf(int item)
{
    return QChar::fromLatin1(kKeyOfItem[item - 1]).toUpper().toLatin1() - 'A';
}

bool scoresForThreeOrFour(int item)
{
    return QChar::fromLatin1(kKeyOfItem[item - 1]).isUpper();
}

using Values = std::array<int, kScales>;

// The scale values of a sheet of typed answers 1 … 4, from the reading above.
Values valuesOf(const std::vector<int> &answers)
{
    Values v{};
    for (int item = 1; item <= kItems; ++item) {
        const int a = answers[size_t(item - 1)];
        const bool scores = scoresForThreeOrFour(item) ? a >= 3 : a <= 2;
        if (scores)
            v[size_t(scaleOf(item))] += kWeight[size_t(scaleOf(item))];
    }
    return v;
}

// The value labels Label12 … Label22 holding GIP … LIE.
scoringtable::Expected scales(const Values &v)
{
    return numberrows::labels(12, v);
}

void addComputedRow(const QByteArray &name, const std::vector<int> &answers,
                    QChar separator = QLatin1Char(','))
{
    scoringtable::addRow(name.constData(), numberrows::answers(answers), scales(valuesOf(answers)),
                         separator);
}

// Every item answered on its scoring side (c/d items `cd`, a/b items `ab`), or, with the
// answers swapped, on its other side.
std::vector<int> keyedSheet(int cd, int ab)
{
    std::vector<int> answers(kItems);
    for (int item = 1; item <= kItems; ++item)
        answers[size_t(item - 1)] = scoresForThreeOrFour(item) ? cd : ab;
    return answers;
}

const EntryWindowDecl &decl()
{
    return entryDeclaration(scoringtable::method("schmieschek"));
}

} // namespace

class SchmieschekTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rowBreaks_data();
    void rowBreaks() { checkRowBreak(decl(), QStringLiteral("Label3")); }
    void fixedControls_data();
    void fixedControls() { checkFixedControl(decl()); }

    void resultsWindow();
    void resultsControls_data();
    void resultsControls() { checkResultsControl(resultsDeclaration(scoringtable::method("schmieschek"))); }

    void scores_data();
    void scores() { scoringtable::check(scoringtable::method("schmieschek")); }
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
    // clang-format off
    QTest::newRow("title")
        << "Label1" << "Методика Шмишека" << 12.0 << true << 120 << 120 << 2655 << 375;
    QTest::newRow("hint")
        << "Label2" << "Результаты: a - 1, b - 2, c - 3, d - 4" << 8.25 << true << 3000 << 240 << 3375 << 255;
    // clang-format on
    addEntryButtonRows({240, 3120, 1335, 375}, {3840, 3120, 1215, 375}, {5280, 3120, 1215, 375});
}

// The window itself: name, caption, client size, its value labels in row order, and nothing
// besides the 22 labels and "OK!" (no title label).
void SchmieschekTest::resultsWindow()
{
    checkResultsWindow("schmieschek",
                       {.name = QStringLiteral("Form20"),
                        .caption = QStringLiteral("Результаты Шмишека"),
                        .client = {3120, 4875},
                        .valueLabels = labelRange(12, 22),
                        .labels = 22});
}

void SchmieschekTest::resultsControls_data()
{
    addResultsControlColumns();
    const char *captions[kScales] = {
        "GIP=", "EMO=", "TRE=", "DEM=", "DIS=", "ZAS=", "PED=", "ZIK=", "VOZ=", "EXZ=", "LIE="};
    for (int k = 0; k < kScales; ++k) {
        const int top = 120 + 360 * k;
        addPlainLabelRow(QByteArray(captions[k]) + " caption", QStringLiteral("Label%1").arg(1 + k),
                         QString::fromLatin1(captions[k]), {720, top, 735, 255});
        addPlainLabelRow(QByteArray(captions[k]) + " value", QStringLiteral("Label%1").arg(12 + k), QString(),
                         {1560, top, 855, 255});
    }
    // clang-format off
    QTest::newRow("last caption written out")
        << "Label11" << "LIE=" << TwipsRect{720, 3720, 735, 255} << 0.0 << false << false;
    QTest::newRow("OK!") << "Command1" << "OK!" << TwipsRect{960, 4200, 1215, 375} << 8.25 << true << false;
    // clang-format on
}

void SchmieschekTest::scores_data()
{
    using namespace scoringtable;
    addColumns();

    // Worked out by hand.
    const Values low{0, 6, 6, 2, 9, 6, 2, 0, 0, 0, 4};
    const Values high{24, 18, 18, 22, 15, 18, 22, 24, 24, 24, 5};
    addRow("all 1", same(kItems, '1'), scales(low));
    addRow("all 2", same(kItems, '2'), scales(low));
    addRow("all 3", same(kItems, '3'), scales(high));
    addRow("all 4", same(kItems, '4'), scales(high));
    addRow("all 4, full stop", same(kItems, '4'), scales(high), QLatin1Char('.'));
    const Values full{24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 9};
    addRow("every item on its scoring side (4 and 1)", numberrows::answers(keyedSheet(4, 1)), scales(full));
    addRow("every item on its scoring side (3 and 2)", numberrows::answers(keyedSheet(3, 2)), scales(full));
    addRow("every item on its scoring side, full stop", numberrows::answers(keyedSheet(3, 1)), scales(full),
           QLatin1Char('.'));
    const Answers none = numberrows::answers(keyedSheet(1, 4));
    addRow("no item on its scoring side", none, scales({}));
    addRow("no item on its scoring side (2 and 3)", numberrows::answers(keyedSheet(2, 3)), scales({}));
    addRow("only item 11 answered 3", with(none, 11, QStringLiteral("3")),
           scales({0, 0, 0, 0, 0, 0, 0, 0, 0, 6, 0}));
    addRow("only item 11 answered 4", with(none, 11, QStringLiteral("4")),
           scales({0, 0, 0, 0, 0, 0, 0, 0, 0, 6, 0}));
    addRow("item 56 answered 2", with(none, 56, QStringLiteral("2")),
           scales({0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0}));
    addRow("item 56 answered 3", with(none, 56, QStringLiteral("3")), scales({}));
    addRow("item 5 answered 1", with(none, 5, QStringLiteral("1")),
           scales({0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0}));
    addRow("item 9 answered 4 (lie)", with(none, 9, QStringLiteral("4")),
           scales({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    addRow("item 18 answered 2 (lie)", with(none, 18, QStringLiteral("2")),
           scales({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));

    // One item flipped at a time: it changes exactly its own scale, by the scale's weight, from a
    // sheet where nothing scores and from one where everything does.
    for (int item = 1; item <= kItems; ++item) {
        const QByteArray n = QByteArray::number(item);
        for (int a = 1; a <= 4; ++a) {
            std::vector<int> answers = keyedSheet(1, 4);
            answers[size_t(item - 1)] = a;
            addComputedRow("item " + n + " answered " + QByteArray::number(a) + ", nothing else scoring",
                           answers);
            answers = keyedSheet(4, 1);
            answers[size_t(item - 1)] = a;
            addComputedRow("item " + n + " answered " + QByteArray::number(a) + ", everything else scoring",
                           answers);
        }
    }

    // Alternating sheets.
    for (auto [a, b] : {std::pair{1, 4}, {4, 1}, {2, 3}, {3, 2}, {1, 3}, {4, 2}}) {
        std::vector<int> answers(kItems);
        for (int i = 0; i < kItems; ++i)
            answers[size_t(i)] = i % 2 == 0 ? a : b;
        addComputedRow("alternating " + QByteArray::number(a) + " and " + QByteArray::number(b), answers);
    }
    std::vector<int> cycle(kItems);
    for (int i = 0; i < kItems; ++i)
        cycle[size_t(i)] = 1 + i % 4;
    addComputedRow("cycling 1 to 4", cycle);
    addComputedRow("cycling 1 to 4, full stop", cycle, QLatin1Char('.'));

    // Texts that were not typed are read as whole numbers: blanks around one are allowed, and
    // anything that is not a whole number from 1 to 4 scores for no item. Item 11 scores EXZ for
    // 3 or 4, item 5 TRE for 1 or 2.
    const Values exz{0, 0, 0, 0, 0, 0, 0, 0, 0, 6, 0};
    const Values tre{0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0};
    addRow("item 11 \" 3\"", with(none, 11, QStringLiteral(" 3")), scales(exz));
    addRow("item 11 \"4 \"", with(none, 11, QStringLiteral("4 ")), scales(exz));
    addRow("item 11 \"+3\"", with(none, 11, QStringLiteral("+3")), scales(exz));
    addRow("item 11 \"03\"", with(none, 11, QStringLiteral("03")), scales(exz));
    addRow("item 5 \" 1\"", with(none, 5, QStringLiteral(" 1")), scales(tre));
    for (const char *t :
         {"10", "34", "0", "5", "-1", "-3", "3x", "3.0", "3,0", "x", "c", "", " ", "99999999999999999999"}) {
        addRow(qPrintable(QStringLiteral("item 11 \"%1\"").arg(QString::fromLatin1(t))),
               with(none, 11, QString::fromLatin1(t)), scales({}));
        addRow(qPrintable(QStringLiteral("item 5 \"%1\"").arg(QString::fromLatin1(t))),
               with(none, 5, QString::fromLatin1(t)), scales({}));
    }
    addRow("all \"x\"", same(kItems, QStringLiteral("x")), scales({}));
    addRow("all empty", same(kItems, QString()), scales({}));
    addRow("all \"0\"", same(kItems, QStringLiteral("0")), scales({}));
}

QTEST_GUILESS_MAIN(SchmieschekTest)
#include "schmieschek_test.moc"
