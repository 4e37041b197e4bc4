// The Leary entry window declaration: which box holds which item, the tab order grid by grid,
// the keystrokes along that mapping and the rating switch. What it shares with the other windows
// is checked in entrydeclarations_test. Then the results window declaration and the scoring:
// raw scores of the eight octants, their percentages, dominance, friendliness and the fractions.
#include "declarationcheck.h"
#include "support/scoringtable.h"

#include <QTest>

#include <array>

using namespace tala;
using namespace tala::check;

// Checks a questionnaire of 128 items answered with 0 or 1: the layout and keys of its entry
// window, the layout of its results window, and the texts its scoring gives for the result labels.
// Three orders meet in the entry window: items run in blocks of 32 across eight grids, boxes are
// indexed within a grid, and Tab takes one grid after another. For the scoring, sheetWithRaw turns
// wanted octant totals into a sheet, and result turns the same totals and the expected texts into
// a map of labels. The slots share only constants and helpers, so none depends on another having
// run.
static const EntryWindowDecl &decl()
{
    return entryDeclaration(scoringtable::method("leary"));
}

static const ResultsWindowDecl &results()
{
    return resultsDeclaration(scoringtable::method("leary"));
}

namespace {

constexpr int kItems = 128;

// The octant (1 … 8) of every item, item 1 first, one block of 32 items a row: written out so
// that it is a reading of the answer key of its own, not a copy of the scoring's table.
const char kOctantOfItem[] = "11112222333344445555666677778888"
                             "11112222333344445555666677778888"
                             "11112222333344445555666677778888"
                             "11112222333344445555666677778888";
// The extra element is the terminating null. A lost or doubled digit would assign later items to
// wrong octants, so it stops the build.
static_assert(sizeof kOctantOfItem == kItems + 1);

// Items count from 1, so item 38 reads index 37, the sixth digit of the second block, and gives
// octant 2. The result is 1 to 8, and code that indexes an array with it subtracts 1.
int octantOf(int item)
{
    return kOctantOfItem[item - 1] - '0';
}

using Raw = std::array<int, 8>; // I … VIII

// A sheet in entry order with the first raw[k] items of octant k + 1 answered "1", the rest "0".
scoringtable::Answers sheetWithRaw(const Raw &raw)
{
    scoringtable::Answers answers = scoringtable::same(kItems, '0');
    Raw used{};
    for (int item = 1; item <= kItems; ++item) {
        const size_t k = size_t(octantOf(item) - 1);
        if (used[k] < raw[k]) {
            answers[item - 1] = QStringLiteral("1");
            ++used[k];
        }
    }
    return answers;
}

// The value labels of one result: raw I … VIII in Label11 … Label18, their percentages in
// Label19 … Label26, dominance in Label28, friendliness in Label30, the fractions I/V, II/VI,
// III/VII and IV/VIII in Label32/33, 34/35, 37/38, 40/41, and Label43 empty.
scoringtable::Expected result(const Raw &raw, const QStringList &percentages, const char *dominance,
                              const char *friendliness)
{
    scoringtable::Expected e;
    for (int k = 0; k < 8; ++k) {
        e[QStringLiteral("Label%1").arg(11 + k)] = QString::number(raw[size_t(k)]);
        // The fallback keeps a list that is too short from being read past its end: the absent
        // share becomes a text that no percentage equals, so the row fails.
        e[QStringLiteral("Label%1").arg(19 + k)] = percentages.value(k, QStringLiteral("(missing)"));
    }
    e[QStringLiteral("Label28")] = QString::fromUtf8(dominance);
    e[QStringLiteral("Label30")] = QString::fromUtf8(friendliness);
    // The lower label has the number after the upper one, so only the upper is passed:
    // fraction(37, 3, 7) puts raw III in Label37 and raw VII in Label38. The two raw scores are
    // shown undivided, so a 0 below the rule needs no special case.
    const auto fraction = [&](int numerator, int octantAbove, int octantBelow) {
        e[QStringLiteral("Label%1").arg(numerator)] = QString::number(raw[size_t(octantAbove - 1)]);
        e[QStringLiteral("Label%1").arg(numerator + 1)] = QString::number(raw[size_t(octantBelow - 1)]);
    };
    fraction(32, 1, 5);
    fraction(34, 2, 6);
    fraction(37, 3, 7);
    fraction(40, 4, 8);
    e[QStringLiteral("Label43")] = QString();
    return e;
}

// Put exactly one space between entries: split keeps empty parts, so a doubled space would add a
// blank share and push the later ones to the next octant.
QStringList percentages(const char *list)
{
    return QString::fromUtf8(list).split(u' ');
}

} // namespace

// Slots that only call a shared check get their columns from the matching helper, such as
// addItemKeyColumns, so their data slots must stream the values in that helper's order.
class LearyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void itemBoxes_data();
    void itemBoxes();
    void tabOrder_data();
    void tabOrder() { checkTabPosition(decl()); }
    void keystrokes_data();
    void keystrokes() { checkItemKeyRow(decl()); }
    void ratingSwitch();

    void resultsWindow();
    void resultsControls_data();
    void resultsControls() { checkResultsControl(results()); }
    void scores_data();
    void scores() { scoringtable::check(scoringtable::method("leary")); }
};

// Item n has n - 1 = 32 * block + place. The grid is place / 4 + 1 and the index 4 * block + place
// % 4: for item 70, 69 = 32 * 2 + 5, hence grid 2 and index 4 * 2 + 1 = 9. Its left edge is 120 +
// 240 * 5 = 1320. The four blocks have their boxes at 1440, 2160, 3000 and 3720.
void LearyTest::itemBoxes_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("grid");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("labelText");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("boxTop");

    QTest::newRow("item 1") << 1 << 1 << 0 << "1" << 120 << 1440;
    QTest::newRow("item 4: last of the first run") << 4 << 1 << 3 << "4" << 840 << 1440;
    QTest::newRow("item 5: first run of octant II") << 5 << 2 << 0 << "5" << 1080 << 1440;
    QTest::newRow("item 29: octant VIII") << 29 << 8 << 0 << "29" << 6840 << 1440;
    QTest::newRow("item 32: end of block 0") << 32 << 8 << 3 << "32" << 7560 << 1440;
    QTest::newRow("item 33: block 1 starts") << 33 << 1 << 4 << "33" << 120 << 2160;
    QTest::newRow("item 70") << 70 << 2 << 9 << "70" << 1320 << 3000;
    QTest::newRow("item 99") << 99 << 1 << 14 << "99" << 600 << 3720;
    // In these last rows the label shows the number less 100 behind a blank, while the item name
    // keeps the full number.
    QTest::newRow("item 100 reads 0") << 100 << 1 << 15 << " 0" << 840 << 3720;
    QTest::newRow("item 101 reads 1") << 101 << 2 << 12 << " 1" << 1080 << 3720;
    QTest::newRow("item 128 reads 28") << 128 << 8 << 15 << " 28" << 7560 << 3720;
}

void LearyTest::itemBoxes()
{
    QFETCH(int, item);
    QFETCH(int, grid);
    QFETCH(int, index);
    QFETCH(QString, labelText);
    QFETCH(int, left);
    QFETCH(int, boxTop);

    checkItemBox(decl(), kItems, item, {grid, index}, labelText, {left, -1}, {left, boxTop});
}

// The boxes take positions 1 to 128 behind the first button. Element i of grid g stands at 1 + 16
// * (g - 1) + i, so Text5(7) is at 1 + 64 + 7 = 72; Text1(0) and Text1(1) depart from this and are
// exchanged. Typing follows the item order instead, so the two orders must not be derived from
// each other.
void LearyTest::tabOrder_data()
{
    // The length of the tab order and that no control stands in it twice: entrydeclarations_test.
    addTabPositionColumns();
    QTest::newRow("Отмена first") << 0 << "Command3";
    QTest::newRow("Text1 begins with element 1") << 1 << "Text1(1)";
    QTest::newRow("then element 0") << 2 << "Text1(0)";
    QTest::newRow("then element 2") << 3 << "Text1(2)";
    QTest::newRow("Text1 ends") << 16 << "Text1(15)";
    QTest::newRow("Text2 follows grid by grid") << 17 << "Text2(0)";
    QTest::newRow("Text5 element 7") << 72 << "Text5(7)";
    QTest::newRow("last box") << 128 << "Text8(15)";
    QTest::newRow("Результат") << 129 << "Command4";
    QTest::newRow("rating switch") << 130 << "Command1";
    QTest::newRow("Очистить last") << 131 << "Command2";
}

// A typed 0 or 1 moves on in item order and so changes grid after each run of four: item 4 leads
// to Text2(0), and item 32 back to the first grid at Text1(4). Backspace takes the same way in
// reverse and empties the item it reaches, across grid and block borders too. Item 1 has nothing
// before it, so only its own box is emptied.
void LearyTest::keystrokes_data()
{
    addItemKeyColumns();
    // clang-format off
    QTest::newRow("1 in item 4 moves to item 5")
        << 4 << "" << -1 << uint('1') << false << true << "1" << "Text2(0)" << "";
    QTest::newRow("0 in item 32 moves to item 33")
        << 32 << "" << -1 << uint('0') << false << true << "0" << "Text1(4)" << "";
    QTest::newRow("0 replaces 1 in item 7")
        << 7 << "1" << -1 << uint('0') << false << true << "0" << "Text2(3)" << "";
    QTest::newRow("1 in item 128 moves to Результат")
        << 128 << "" << -1 << uint('1') << false << true << "1" << "Command4" << "";
    QTest::newRow("Backspace in item 33 empties item 32 too")
        << 33 << "1" << -1 << uint(Code::Backspace) << false << true << "" << "Text8(3)" << "Text8(3)";
    QTest::newRow("Backspace in item 5 steps back into Text1")
        << 5 << "0" << -1 << uint(Code::Backspace) << false << true << "" << "Text1(3)" << "Text1(3)";
    QTest::newRow("Backspace in item 1 empties only item 1")
        << 1 << "1" << -1 << uint(Code::Backspace) << false << true << "" << "Text1(0)" << "";
    QTest::newRow("Ctrl+U empties item 40 only")
        << 40 << "1" << -1 << uint(Code::CtrlU) << false << true << "" << "Text2(7)" << "";
    QTest::newRow("2 beeps") << 10 << "1" << -1 << uint('2') << true << false << "" << "Text3(1)" << "";
    QTest::newRow("letter beeps") << 10 << "" << -1 << uint('a') << true << false << "" << "Text3(1)" << "";
    // Enter is no way to move on: even in the filled last box it beeps and the focus stays, where
    // a digit would lead to Command4.
    QTest::newRow("Enter beeps") << 128 << "0" << -1 << uint(Code::Enter) << true << false << "" << "Text8(15)" << "";
    // clang-format on
}

void LearyTest::ratingSwitch()
{
    const EntryWindowDecl &w = decl();
    QVERIFY(w.ratingSwitch.has_value());
    const RatingSwitchDecl &r = *w.ratingSwitch;
    QCOMPARE(r.button.name, QStringLiteral("Command1"));
    QCOMPARE(r.button.text, QStringLiteral("Следующая"));
    QCOMPARE(r.labelName, QStringLiteral("Label6"));
    // Lists compare element by element, so this fixes the order of the ratings and not only their
    // texts.
    QCOMPARE(r.cycle,
             QStringList({QStringLiteral("Самооценка"), QStringLiteral("БПС"), QStringLiteral("МПС")}));
    // The rating label starts with the first rating, so the first activation shows "БПС".
    const LabelDecl *rating = findLabel(w, r.labelName);
    QVERIFY(rating);
    QCOMPARE(rating->text, r.cycle.front());
}

// The window itself: name, caption, client size, the rules of the table and of the fractions,
// the value labels, and nothing besides its 44 labels and "ОК!".
void LearyTest::resultsWindow()
{
    QStringList values;
    for (int n : {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
                  25, 26, 28, 30, 32, 33, 34, 35, 37, 38, 40, 41, 43})
        values << QStringLiteral("Label%1").arg(n);
    checkResultsWindow("leary",
                       {.name = QStringLiteral("Form11"),
                        .caption = QStringLiteral("Результат Т.Лири"),
                        .client = {5790, 5130},
                        .valueLabels = values,
                        .valueLabelsInOrder = false,
                        .labels = 44,
                        .hasLines = true});
    if (QTest::currentTestFailed())
        return;

    const ResultsWindowDecl &w = results();

    const auto line = [](int x1, int y1, int x2, int y2) {
        return QStringLiteral("(%1,%2)-(%3,%4)").arg(x1).arg(y1).arg(x2).arg(y2);
    };
    QStringList lines;
    for (const LineDecl &l : w.lines)
        lines << line(l.x1, l.y1, l.x2, l.y2);
    lines.sort();
    // clang-format off
    QStringList expectedLines = {
        // across the window, under the headers, along the bottom of the table
        line(0, 600, 5760, 600), line(0, 1080, 3240, 1080), line(0, 4200, 3240, 4200),
        // the column rules
        line(600, 600, 600, 4200), line(1800, 600, 1800, 4200), line(3240, 600, 3240, 4200),
        // the fraction rules
        line(3960, 2640, 4200, 2640), line(3960, 3120, 4200, 3120), line(3960, 3600, 4200, 3600),
        line(3960, 4080, 4200, 4080),
    };
    // clang-format on
    expectedLines.sort();
    QCOMPARE(lines, expectedLines);
    // That every label and the button lie inside the client area: resultstext_test, for every
    // results window.
}

// Each control: its text (empty for a value label), font and, where the layout prescribes them,
// place and size (-1: free).
void LearyTest::resultsControls_data()
{
    addResultsControlColumns();

    // clang-format off
    QTest::newRow("title")
        << "Label44" << "Методика Т Лири" << TwipsRect{120, 120, 2892, 372} << 12.0 << false << false;
    QTest::newRow("Label43, emptied by every run")
        << "Label43" << "" << TwipsRect{3480, 240, 2292, 252} << 0.0 << false << false;
    QTest::newRow("header Сырые")
        << "Label1" << "Сырые" << TwipsRect{840, 720, -1, -1} << 0.0 << false << false;
    QTest::newRow("header В процентах")
        << "Label2" << "В процентах" << TwipsRect{2040, 720, -1, -1} << 0.0 << false << false;
    // clang-format on
    const char *numerals[] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII"};
    // Three rows per octant, with label numbers offset by 2, 10 and 18: octant III has Label5,
    // Label13 and Label21. The lines of the table are 360 apart, so octant VIII is at 1200 + 360 *
    // 7 = 3720.
    for (int k = 1; k <= 8; ++k) {
        const int top = 1200 + 360 * (k - 1);
        // clang-format off
        QTest::addRow("numeral %s", numerals[k - 1])
            << QStringLiteral("Label%1").arg(2 + k) << QString::fromLatin1(numerals[k - 1])
            << TwipsRect{120, top, -1, -1} << 9.75 << false << false;
        QTest::addRow("raw %s", numerals[k - 1])
            << QStringLiteral("Label%1").arg(10 + k) << QString()
            << TwipsRect{720, top, 972, -1} << 0.0 << false << false;
        QTest::addRow("percentage %s", numerals[k - 1])
            << QStringLiteral("Label%1").arg(18 + k) << QString()
            << TwipsRect{2160, top, 855, -1} << 0.0 << false << false;
        // clang-format on
    }
    // clang-format off
    QTest::newRow("raw VIII written out")
        << "Label18" << "" << TwipsRect{720, 3720, 972, -1} << 0.0 << false << false;
    // Like the row before it, repeats octant VIII in plain numbers, as a check on the arithmetic
    // of the loop.
    QTest::newRow("percentage VIII written out")
        << "Label26" << "" << TwipsRect{2160, 3720, 855, -1} << 0.0 << false << false;
    QTest::newRow("Доминирование caption")
        << "Label27" << "Доминирование :" << TwipsRect{3360, 720, -1, -1} << 0.0 << false << false;
    QTest::newRow("dominance")
        << "Label28" << "" << TwipsRect{3480, 1080, 2052, 372} << 0.0 << false << false;
    QTest::newRow("Дружелюбие caption")
        << "Label29" << "Дружелюбие:" << TwipsRect{3480, 1560, -1, -1} << 0.0 << false << false;
    QTest::newRow("friendliness")
        << "Label30" << "" << TwipsRect{3480, 1920, 2292, 372} << 0.0 << false << false;
    QTest::newRow("1F=") << "Label31" << "1F=" << TwipsRect{3480, 2520, -1, -1} << 0.0 << false << false;
    QTest::newRow("1F numerator I")
        << "Label32" << "" << TwipsRect{3960, 2400, -1, -1} << 0.0 << false << false;
    QTest::newRow("1F denominator V")
        << "Label33" << "" << TwipsRect{3960, 2640, -1, -1} << 0.0 << false << false;
    // From here on the caption's number follows those of its pair, Label34 and Label35 and then
    // Label36; in the first fraction it comes before them, Label31.
    QTest::newRow("2F=") << "Label36" << "2F=" << TwipsRect{3480, 3000, -1, -1} << 0.0 << false << false;
    QTest::newRow("2F numerator II")
        << "Label34" << "" << TwipsRect{3960, 2880, -1, -1} << 0.0 << false << false;
    QTest::newRow("2F denominator VI")
        << "Label35" << "" << TwipsRect{3960, 3120, -1, -1} << 0.0 << false << false;
    QTest::newRow("3F=") << "Label39" << "3F=" << TwipsRect{3480, 3480, -1, -1} << 0.0 << false << false;
    QTest::newRow("3F numerator III")
        << "Label37" << "" << TwipsRect{3960, 3360, -1, -1} << 0.0 << false << false;
    QTest::newRow("3F denominator VII")
        << "Label38" << "" << TwipsRect{3960, 3600, -1, -1} << 0.0 << false << false;
    QTest::newRow("4F=") << "Label42" << "4F=" << TwipsRect{3480, 3960, -1, -1} << 0.0 << false << false;
    QTest::newRow("4F numerator IV")
        << "Label40" << "" << TwipsRect{3960, 3840, -1, -1} << 0.0 << false << false;
    QTest::newRow("4F denominator VIII")
        << "Label41" << "" << TwipsRect{3960, 4080, -1, -1} << 0.0 << false << false;
    // Cyrillic О and К.
    QTest::newRow("ОК!")
        << "Command1" << QStringLiteral("\u041e\u041a!")
        << TwipsRect{2160, 4680, 1092, 372} << 12.0 << true << false;
    // clang-format on
}

// Expected values worked out by hand and in Python from the definitions: raw k counts the "1"
// of octant k, T their sum, a percentage is floor(raw / T * 10000) / 100, dominance
// (I - V) + 0.7 (VIII + II - IV - VI), friendliness (VII - III) + 0.7 (VIII - II - IV + VI).
void LearyTest::scores_data()
{
    using namespace scoringtable;
    addColumns();
    const Answers zeros = same(kItems, '0');
    const QString one = QStringLiteral("1");
    const QChar stop = QLatin1Char('.');
    const QStringList noPercentages(8, QString()); // T = 0: a share of nothing is not shown

    addRow("all 1", same(kItems, '1'),
           result({16, 16, 16, 16, 16, 16, 16, 16}, percentages("12,5 12,5 12,5 12,5 12,5 12,5 12,5 12,5"),
                  "0", "0"));
    // 24 items: all 16 of octant I, four from each block, and the octant II items of the first two
    // blocks.
    const Answers octantIAndHalfII =
        with(zeros, {1, 2, 3, 4, 33, 34, 35, 36, 65, 66, 67, 68, 97, 98, 99, 100, 5, 6, 7, 8, 37, 38, 39, 40},
             one);
    // 16 / 24 * 10000 is 6666,67 and is cut to 6666, thus 66,66. The shares therefore add up to
    // 99,99 and not to 100. Dominance is 16 + 0,7 * 8 = 21,6 and friendliness -0,7 * 8 = -5,6.
    addRow("octant I all 1, octant II half: 66,66 and 33,33, never 66,67", octantIAndHalfII,
           result({16, 8, 0, 0, 0, 0, 0, 0}, percentages("66,66 33,33 0 0 0 0 0 0"), "21,6", "-5,6"));
    addRow("only octant VIII",
           with(zeros, {29, 30, 31, 32, 61, 62, 63, 64, 93, 94, 95, 96, 125, 126, 127, 128}, one),
           result({0, 0, 0, 0, 0, 0, 0, 16}, percentages("0 0 0 0 0 0 0 100"), "11,2", "11,2"));
    // T is 37, and 3 / 37 * 10000 = 810,8 is cut to 810, written 8,1 without a trailing zero. In
    // dominance 1 + 5 - 2 - 4 is 0, which leaves 3 - 9 = -6; friendliness is -1 - 0,7 * 2 = -2,4.
    addRow("raw 3 5 7 2 9 4 6 1", sheetWithRaw({3, 5, 7, 2, 9, 4, 6, 1}),
           result({3, 5, 7, 2, 9, 4, 6, 1}, percentages("8,1 13,51 18,91 5,4 24,32 10,81 16,21 2,7"), "-6",
                  "-2,4"));
    addRow("one in I, two in II", with(zeros, {1, 5, 6}, one),
           result({1, 2, 0, 0, 0, 0, 0, 0}, percentages("33,33 66,66 0 0 0 0 0 0"), "2,4", "-1,4"));
    // T divides every share, so the sheet without a 1 is the one that could divide by zero. Raw
    // scores, fractions, dominance and friendliness are still expected as 0.
    addRow("all 0: no percentages, nothing else missing", zeros,
           result({0, 0, 0, 0, 0, 0, 0, 0}, noPercentages, "0", "0"));

    // Full stop as the regional separator.
    addRow("all 1, full stop", same(kItems, '1'),
           result({16, 16, 16, 16, 16, 16, 16, 16}, percentages("12.5 12.5 12.5 12.5 12.5 12.5 12.5 12.5"),
                  "0", "0"),
           stop);
    addRow("octant I and half II, full stop", octantIAndHalfII,
           result({16, 8, 0, 0, 0, 0, 0, 0}, percentages("66.66 33.33 0 0 0 0 0 0"), "21.6", "-5.6"), stop);
    addRow("raw 3 5 7 2 9 4 6 1, full stop", sheetWithRaw({3, 5, 7, 2, 9, 4, 6, 1}),
           result({3, 5, 7, 2, 9, 4, 6, 1}, percentages("8.1 13.51 18.91 5.4 24.32 10.81 16.21 2.7"), "-6",
                  "-2.4"),
           stop);
    addRow("all 0, full stop", zeros, result({0, 0, 0, 0, 0, 0, 0, 0}, noPercentages, "0", "0"), stop);

    // The extremes of dominance and friendliness.
    addRow("highest dominance", sheetWithRaw({16, 16, 0, 0, 0, 0, 0, 16}),
           result({16, 16, 0, 0, 0, 0, 0, 16}, percentages("33,33 33,33 0 0 0 0 0 33,33"), "38,4", "0"));
    // The octants with negative weight are full and the others empty: -16 - 0,7 * 32 = -38,4.
    // Friendliness stays 0, since IV and VI cancel each other there.
    addRow("lowest dominance", sheetWithRaw({0, 0, 0, 16, 16, 16, 0, 0}),
           result({0, 0, 0, 16, 16, 16, 0, 0}, percentages("0 0 0 33,33 33,33 33,33 0 0"), "-38,4", "0"));
    addRow("highest friendliness", sheetWithRaw({0, 0, 0, 0, 0, 16, 16, 16}),
           result({0, 0, 0, 0, 0, 16, 16, 16}, percentages("0 0 0 0 0 33,33 33,33 33,33"), "0", "38,4"));
    addRow("lowest friendliness", sheetWithRaw({0, 16, 16, 16, 0, 0, 0, 0}),
           result({0, 16, 16, 16, 0, 0, 0, 0}, percentages("0 33,33 33,33 33,33 0 0 0 0"), "0", "-38,4"));
    // Octant III counts towards T but has no weight in dominance, which is -0,7 * 16 = -11,2.
    // Friendliness takes both, -16 - 11,2 = -27,2.
    addRow("octants III and IV", sheetWithRaw({0, 0, 16, 16, 0, 0, 0, 0}),
           result({0, 0, 16, 16, 0, 0, 0, 0}, percentages("0 0 50 50 0 0 0 0"), "-11,2", "-27,2"));

    // Patterns over the whole sheet.
    addRow(
        "alternating 1 and 0", alternating(kItems, one, QStringLiteral("0")),
        result({8, 8, 8, 8, 8, 8, 8, 8}, percentages("12,5 12,5 12,5 12,5 12,5 12,5 12,5 12,5"), "0", "0"));
    Answers everyThird = zeros;
    for (int item = 1; item <= kItems; item += 3)
        everyThird = with(everyThird, item, one);
    // Items 1, 4, ... 127 are 43 in number, so 6 / 43 gives 13,95 and 5 / 43 gives 11,62.
    // Dominance and friendliness both come to 1 - 0,7 = 0,3.
    addRow("every third item 1, item 1 first", everyThird,
           result({6, 5, 5, 6, 5, 5, 6, 5}, percentages("13,95 11,62 11,62 13,95 11,62 11,62 13,95 11,62"),
                  "0,3", "0,3"));
    Answers twoOfFive = zeros;
    for (int item = 1; item <= kItems; ++item)
        if (item % 5 == 1 || item % 5 == 2)
            twoOfFive = with(twoOfFive, item, one);
    // 52 items are answered 1, and 6 / 52 * 10000 = 1153,8 is cut to 11,53. Dominance is 0,7 * (7
    // + 7 - 6 - 6) = 1,4.
    addRow("items 1, 2, 6, 7, 11, 12, ...", twoOfFive,
           result({6, 7, 7, 6, 6, 6, 7, 7}, percentages("11,53 13,46 13,46 11,53 11,53 11,53 13,46 13,46"),
                  "1,4", "0"));

    // Sheets where binary floating point would show noise: the exact tenths, and what double
    // arithmetic in the formula's order would have given.
    addRow("noise: dominance -2 + 2,1 (0,0999999999999996)", sheetWithRaw({0, 0, 0, 0, 2, 0, 0, 3}),
           result({0, 0, 0, 0, 2, 0, 0, 3}, percentages("0 0 0 0 40 0 0 60"), "0,1", "2,1"));
    // Counted in tenths the sum is exact: -20 + 7 * 3 = 1, so the text must be 0.1 and nothing
    // longer.
    addRow("noise: dominance -2 + 2,1, full stop", sheetWithRaw({0, 0, 0, 0, 2, 0, 0, 3}),
           result({0, 0, 0, 0, 2, 0, 0, 3}, percentages("0 0 0 0 40 0 0 60"), "0.1", "2.1"), stop);
    addRow("noise: friendliness -2 + 2,1 (0,0999999999999996)", sheetWithRaw({0, 0, 2, 0, 0, 0, 0, 3}),
           result({0, 0, 2, 0, 0, 0, 0, 3}, percentages("0 0 40 0 0 0 0 60"), "2,1", "0,1"));
    addRow("noise: friendliness 2 - 2,1 (-0,0999999999999996)", sheetWithRaw({0, 0, 0, 3, 0, 0, 2, 0}),
           result({0, 0, 0, 3, 0, 0, 2, 0}, percentages("0 0 0 60 0 0 40 0"), "-2,1", "-0,1"));
    addRow("noise: dominance 5 - 4,9 (0,100000000000001)", sheetWithRaw({5, 0, 0, 7, 0, 0, 0, 0}),
           result({5, 0, 0, 7, 0, 0, 0, 0}, percentages("41,66 0 0 58,33 0 0 0 0"), "0,1", "-4,9"));
    addRow("noise: dominance 16 - 16,1 (-0,0999999999999979)", sheetWithRaw({16, 0, 0, 16, 0, 7, 0, 0}),
           result({16, 0, 0, 16, 0, 7, 0, 0}, percentages("41,02 0 0 41,02 0 17,94 0 0"), "-0,1", "-6,3"));
    addRow("noise: dominance -12 + 11,9 (-0,100000000000001)", sheetWithRaw({0, 1, 0, 0, 12, 0, 0, 16}),
           result({0, 1, 0, 0, 12, 0, 0, 16}, percentages("0 3,44 0 0 41,37 0 0 55,17"), "-0,1", "10,5"));
    // In tenths, dominance is 90 + 7 * (6 + 2 - 9 - 11) = 6 and friendliness -50 + 7 * (6 - 2 - 9
    // + 11) = -8.
    addRow("noise in both (0,600000000000001, -0,800000000000001)", sheetWithRaw({9, 2, 13, 9, 0, 11, 8, 6}),
           result({9, 2, 13, 9, 0, 11, 8, 6}, percentages("15,51 3,44 22,41 15,51 0 18,96 13,79 10,34"),
                  "0,6", "-0,8"));
    addRow("noise in both (0,0999999999999996, -0,300000000000001)", sheetWithRaw({4, 4, 9, 8, 6, 8, 1, 15}),
           result({4, 4, 9, 8, 6, 8, 1, 15}, percentages("7,27 7,27 16,36 14,54 10,9 14,54 1,81 27,27"),
                  "0,1", "-0,3"));
    addRow("noise in both (0,300000000000001, -0,0999999999999996), full stop",
           sheetWithRaw({13, 14, 2, 12, 5, 13, 11, 0}),
           result({13, 14, 2, 12, 5, 13, 11, 0}, percentages("18.57 20 2.85 17.14 7.14 18.57 15.71 0"), "0.3",
                  "-0.1"),
           stop);

    // One item at a time: answering only item k "1" raises exactly its octant, which then holds
    // all of T; dominance and friendliness are that octant's weights.
    const char *dominanceOf[] = {"1", "0,7", "0", "-0,7", "-1", "-0,7", "0", "0,7"};
    // Index 0 is octant I. The two arrays hold the weights of the formulas one by one: octant II
    // adds 0,7 to dominance and takes 0,7 from friendliness.
    const char *friendlinessOf[] = {"0", "-0,7", "-1", "-0,7", "0", "0,7", "1", "0,7"};
    for (int item = 1; item <= kItems; ++item) {
        // Item 38 gives octant 2: Label12 is expected as 1, Label20 as 100, dominance as 0,7 and
        // friendliness as -0,7. The other shares are 0 and not blank, because T is 1.
        const int k = octantOf(item);
        Raw raw{};
        raw[size_t(k - 1)] = 1;
        QStringList shares(8, QStringLiteral("0"));
        shares[k - 1] = QStringLiteral("100");
        QTest::addRow("only item %d, octant %d", item, k)
            << with(zeros, item, one) << Fields{} << QChar(u',')
            << result(raw, shares, dominanceOf[k - 1], friendlinessOf[k - 1]);
    }
}

// No window is opened here: the slots read declarations and call the scoring, so a main function
// without a GUI is enough.
QTEST_GUILESS_MAIN(LearyTest)
#include "leary_test.moc"
