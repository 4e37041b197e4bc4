// Thomas: the entry window declaration (where its rows break, its fixed controls, its keystrokes;
// what it shares with the other windows is checked in entrydeclarations_test), the scoring of the
// five modes and their six sums with level words, and the results window declaration.
#include "declarationcheck.h"
#include "support/scoringtable.h"

#include <QRegularExpression>
#include <QTest>

#include <array>

using namespace tala;
using namespace tala::check;
using namespace Qt::StringLiterals;

// The row break, fixed control and keystroke slots all check this one declaration.
static const EntryWindowDecl &decl()
{
    return entryDeclaration(scoringtable::method("thomas"));
}

namespace {

// Sizes Choices and the sheets built below. The key has to match it: two alternatives for 30 items
// make 60 entries, twelve for each of the five modes.
constexpr int kItems = 30;

// The key once more, scale by scale: the items and alternatives that count for each mode.
enum Mode { SOP, SOT, KOM, IZB, PRI };
// The strings stand in the order of Mode, because modeOf returns the index as the mode. Entries
// are parted by exactly one space, the character modeOf splits on. Each pair of item and letter
// appears once, and the two letters of an item belong to different modes, which
// oneItemChangesOnlyItsOwnModes relies on.
const char *const kByScale[5] = {
    /* SOP */ "3a 6b 8a 9b 10a 13b 14b 16b 17a 22b 25a 28a",
    /* SOT */ "2b 5a 8b 11a 14a 19a 20a 21b 23a 26b 28b 30b",
    /* KOM */ "2a 4a 7b 10b 12b 13a 18b 20b 22a 24b 26a 29a",
    /* IZB */ "1a 5b 6a 7a 9a 12a 15b 17b 19b 23b 27a 29b",
    /* PRI */ "1b 3b 4b 11b 15a 16a 18a 21a 24a 25b 27b 30a",
};

// The mode that item `item` counts for when answered with alternative a (or b).
int modeOf(int item, bool a)
{
    // Whole entries are compared after the split, so "1a" does not match inside "11a" or "21a".
    // Item 7 with alternative a becomes "7a", is found in the IZB string and gives 3.
    const QString wanted = QString::number(item) + (a ? u'a' : u'b');
    for (int m = 0; m < 5; ++m)
        if (QString::fromLatin1(kByScale[m]).split(u' ').contains(wanted))
            return m;
    // Callers use the result as an index into arrays of five, so the key must hold both
    // alternatives of items 1 to 30 for this line to stay unreached.
    return -1;
}

// The eleven values in the order of their labels, with the first value of the middle and of
// the high level.
struct Shown {
    const char *name;
    // The number in the label's name: 6 to 10 for the modes, 17 to 22 for the sums. The numbers
    // between and below them belong to the captions.
    int label;
    int first, second; // the modes added (second -1 for a mode itself)
    // Both bounds are inclusive starts. With 3 and 7 for SOP, values up to 2 are low, 3 to 6
    // middle, and 7 or more high.
    int middleFrom, highFrom;
};
// clang-format off
const Shown kShown[11] = {
    {"SOP", 6, SOP, -1, 3, 7},   {"SOT", 7, SOT, -1, 5, 9},    {"KOM", 8, KOM, -1, 5, 8},
    {"IZB", 9, IZB, -1, 4, 8},   {"PRI", 10, PRI, -1, 6, 9},   {"OBK", 17, SOT, PRI, 12, 16},
    {"SBK", 18, SOP, IZB, 9, 13}, {"EXT", 19, SOP, SOT, 9, 14}, {"INT", 20, IZB, PRI, 11, 16},
    {"AGR", 21, SOP, PRI, 10, 14}, {"TOL", 22, SOT, IZB, 11, 15},
};
// clang-format on

QString levelText(const Shown &s, int value)
{
    // The lower bound is tested first, so the next test only sees values from middleFrom up. The
    // words mean low, middle and high, and together with the number they form the exact text
    // expected in the label.
    if (value < s.middleFrom)
        return QString::number(value) + u" (низкий)"_s;
    if (value < s.highFrom)
        return QString::number(value) + u" (средний)"_s;
    return QString::number(value) + u" (высокий)"_s;
}

// What each answer reads as: 1 (alternative a), 0 (alternative b) or neither (-1).
using Choices = std::array<int, kItems>;

// The eleven label texts the choices must give.
scoringtable::Expected model(const Choices &choices)
{
    // The counts start at zero through the braces, since they are only ever incremented.
    std::array<int, 5> count{};
    // Items count from 1 as in the key, choices from 0. A choice of -1 is skipped before modeOf is
    // asked, so such an item adds to no mode and the five counts total less than 30.
    for (int item = 1; item <= kItems; ++item)
        if (choices[size_t(item - 1)] == 1 || choices[size_t(item - 1)] == 0)
            ++count[size_t(modeOf(item, choices[size_t(item - 1)] == 1))];
    scoringtable::Expected e;
    for (const Shown &s : kShown) {
        // A sum is taken from the raw counts and then gets its own thresholds. With SOT 6 and PRI
        // 6, OBK is 12, which is exactly its middleFrom and so reads "12 (средний)".
        const int value = count[size_t(s.first)] + (s.second >= 0 ? count[size_t(s.second)] : 0);
        e[u"Label%1"_s.arg(s.label)] = levelText(s, value);
    }
    return e;
}

// The choices of a sheet typed with "1" and "0" only.
Choices typed(const scoringtable::Answers &answers)
{
    Choices c{};
    // Only the exact texts "1" and "0" are recognised and the rest becomes -1. That is right for
    // "2" but not for an empty box or " 1", which the scoring reads as 0 and 1, so rows with such
    // texts build their choices by hand. The sheet must have at least 30 answers.
    for (int k = 0; k < kItems; ++k)
        c[size_t(k)] = answers.at(k) == u"1"_s ? 1 : answers.at(k) == u"0"_s ? 0 : -1;
    return c;
}

scoringtable::Expected scored(const scoringtable::Answers &answers, QChar separator = u',')
{
    // Runs the method's real scoring step and brings its output into the same label-to-text form
    // that model returns, so the two can be compared directly.
    const Method m = scoringtable::method("thomas");
    return scoringtable::written(m.score(scoringtable::sheetFor(m, answers), separator));
}

// The five mode values read back from the labels ("7 (высокий)" → 7).
std::array<int, 5> modes(const scoringtable::Expected &labels)
{
    // Static, so the pattern is built once although the tests call this for over a thousand
    // sheets. It accepts a number without sign or leading zero followed by one of the three words,
    // but does not check that the word suits the number.
    static const QRegularExpression shape(u"^(0|[1-9][0-9]*) \\((низкий|средний|высокий)\\)$"_s);
    std::array<int, 5> v{};
    for (int m = 0; m < 5; ++m) {
        // Labels 6 to 10 follow the order of Mode, so the offset gives the right label only while
        // both keep that order.
        const auto it = labels.find(u"Label%1"_s.arg(6 + m));
        const QRegularExpressionMatch match =
            it == labels.end() ? QRegularExpressionMatch() : shape.match(it->second);
        // A missing or misshapen label gives -1000 instead of a plausible count. Even with the
        // other four modes at 12 the total would be 48 - 1000 = -952, so the checks for 30 fail.
        v[size_t(m)] = match.hasMatch() ? match.captured(1).toInt() : -1000;
    }
    return v;
}

// Odd items hold 1 and even items 0, which gives the modes 7, 9, 7, 4 and 3.
const scoringtable::Answers kAlternating = scoringtable::alternating(kItems, u"1"_s, u"0"_s);

// Typed sheets that put one value just below and at each of its level thresholds, and at its
// least and greatest value for typed answers (0 and 12 for a mode, 3 and 21 for a sum: three
// items count for a sum whichever way they are answered). Found by a search over the key; the
// texts follow from the level table.
const struct {
    const char *name;
    int label;
    // One character per item, item 1 first, with 1 for alternative a. In the "SOP 2" sheet only 3a
    // and 6b of the twelve SOP entries are met. The "SOP 3" sheet answers item 8 with 1, which
    // adds 8a.
    const char *sheet;
    // The expected text of that one label; the other ten are not listed for these rows.
    const char *text;
} kThresholds[] = {
    {"SOP 2", 6, "001000101011111101111111011011", "2 (низкий)"},
    {"SOP 3", 6, "001000011011111101111111011011", "3 (средний)"},
    {"SOP 6", 6, "001000010100011101111111011011", "6 (средний)"},
    {"SOP 7", 6, "001000010100001101111111011011", "7 (высокий)"},
    {"SOP 0 (extreme)", 6, "110111101011111101111111011011", "0 (низкий)"},
    {"SOP 12 (extreme)", 6, "001000010100000010000000100111", "12 (высокий)"},
    {"SOT 4", 7, "000010000011101111001101111111", "4 (низкий)"},
    {"SOT 5", 7, "000010000010011111001101111111", "5 (средний)"},
    {"SOT 8", 7, "000010000010010000110101111111", "8 (средний)"},
    {"SOT 9", 7, "000010000010010000110011111111", "9 (высокий)"},
    {"SOT 0 (extreme)", 7, "111101111101101111001101111111", "0 (низкий)"},
    {"SOT 12 (extreme)", 7, "000010000010010000110010000000", "12 (высокий)"},
    {"KOM 4", 8, "010100000011011111111011101101", "4 (низкий)"},
    {"KOM 5", 8, "010100000000011111111011101101", "5 (средний)"},
    {"KOM 7", 8, "010100000000100000111011101101", "7 (средний)"},
    {"KOM 8", 8, "010100000000100000001011101101", "8 (высокий)"},
    {"KOM 0 (extreme)", 8, "101011111111011111111011101101", "0 (низкий)"},
    {"KOM 12 (extreme)", 8, "010100000000100000000100010011", "12 (высокий)"},
    {"IZB 3", 9, "100001010110111111111111110111", "3 (низкий)"},
    {"IZB 4", 9, "100001110110111111111111110111", "4 (средний)"},
    {"IZB 7", 9, "100001101001000111111111110111", "7 (средний)"},
    {"IZB 8", 9, "100001101001000001111111110111", "8 (высокий)"},
    {"IZB 0 (extreme)", 9, "011110010110111111111111110111", "0 (низкий)"},
    {"IZB 12 (extreme)", 9, "100001101001000000000000001001", "12 (высокий)"},
    {"PRI 5", 10, "000000000000001010110110111110", "5 (низкий)"},
    {"PRI 6", 10, "000000000000001110110110111110", "6 (средний)"},
    {"PRI 8", 10, "000000000000001101001110111110", "8 (средний)"},
    {"PRI 9", 10, "000000000000001101001001111110", "9 (высокий)"},
    {"PRI 0 (extreme)", 10, "111111111111110010110110111110", "0 (низкий)"},
    {"PRI 12 (extreme)", 10, "000000000000001101001001000001", "12 (высокий)"},
    {"OBK 11", 17, "000010000010011010000100111110", "11 (низкий)"},
    {"OBK 12", 17, "000010000010011110000100111110", "12 (средний)"},
    {"OBK 15", 17, "000010000010011101110100111110", "15 (средний)"},
    {"OBK 16", 17, "000010000010011101111010111110", "16 (высокий)"},
    {"OBK 3 (extreme)", 17, "111101111101100010000100111110", "3 (низкий)"},
    {"OBK 21 (extreme)", 17, "000010000010011101111011000010", "21 (высокий)"},
    {"SBK 8", 18, "101001110010111101111111010011", "8 (низкий)"},
    {"SBK 9", 18, "101001111110111101111111010011", "9 (средний)"},
    {"SBK 12", 18, "101001111101001101111111010011", "12 (средний)"},
    {"SBK 13", 18, "101001111101000101111111010011", "13 (высокий)"},
    {"SBK 3 (extreme)", 18, "010110000010111101111111010011", "3 (низкий)"},
    {"SBK 21 (extreme)", 18, "101001111101000010000000101101", "21 (высокий)"},
    {"EXT 8", 19, "001010010001101101001101011011", "8 (низкий)"},
    {"EXT 9", 19, "001010010101101101001101011011", "9 (средний)"},
    {"EXT 13", 19, "001010010110010011001101011011", "13 (средний)"},
    {"EXT 14", 19, "001010010110010010101101011011", "14 (высокий)"},
    {"EXT 3 (extreme)", 19, "110101101001101101001101011011", "3 (низкий)"},
    {"EXT 21 (extreme)", 19, "001010010110010010110010100100", "21 (высокий)"},
    {"INT 10", 20, "100001101000110010110110110110", "10 (низкий)"},
    {"INT 11", 20, "100001101001110010110110110110", "11 (средний)"},
    {"INT 15", 20, "100001101001001101010110110110", "15 (средний)"},
    {"INT 16", 20, "100001101001001101001110110110", "16 (высокий)"},
    {"INT 3 (extreme)", 20, "011110010110110010110110110110", "3 (низкий)"},
    {"INT 21 (extreme)", 20, "100001101001001101001001001001", "21 (высокий)"},
    {"AGR 9", 21, "001000010111110000110110011010", "9 (низкий)"},
    {"AGR 10", 21, "001000010101110000110110011010", "10 (средний)"},
    {"AGR 13", 21, "001000010100001000110110011010", "13 (средний)"},
    {"AGR 14", 21, "001000010100001110110110011010", "14 (высокий)"},
    {"AGR 3 (extreme)", 21, "110111101011110000110110011010", "3 (низкий)"},
    {"AGR 21 (extreme)", 21, "001000010100001111001001100101", "21 (высокий)"},
    {"TOL 10", 22, "100011101010101111001101110111", "10 (низкий)"},
    {"TOL 11", 22, "100011101011101111001101110111", "11 (средний)"},
    {"TOL 14", 22, "100011101011010001001101110111", "14 (средний)"},
    {"TOL 15", 22, "100011101011010000111101110111", "15 (высокий)"},
    {"TOL 3 (extreme)", 22, "011100010100101111001101110111", "3 (низкий)"},
    {"TOL 21 (extreme)", 22, "100011101011010000110010001000", "21 (высокий)"},
};

} // namespace

// Qt Test pairs a slot with the function of the same name ending in _data and runs the slot once
// for each row. Several slots hand over to shared helpers, so their rows must fit the columns that
// the matching add...Columns function sets up.
class ThomasTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rowBreaks_data();
    void rowBreaks() { checkRowBreak(decl(), QStringLiteral("Label3")); }
    void fixedControls_data();
    void fixedControls() { checkFixedControl(decl()); }
    void keys_data();
    void keys() { checkItemKeyRow(decl()); }

    void scores_data();
    void scores() { scoringtable::check(scoringtable::method("thomas")); }
    void oneItemChangesOnlyItsOwnModes_data();
    void oneItemChangesOnlyItsOwnModes();
    // Has no data function: it loops over its sheets itself and stops at the first mismatch,
    // because QCOMPARE returns from the function.
    void manySheetsAsTheKeySays();
    void separatorChangesNothing();

    void resultsControls_data();
    void resultsControls() { checkResultsControl(resultsDeclaration(scoringtable::method("thomas"))); }
    void resultsWindow();
};

void ThomasTest::rowBreaks_data()
{
    // The columns must exist before the first row, and the values of a row must follow their order
    // and types.
    addRowBreakColumns();
    // From item 1 to item 15 the first figure grows by 3360, or 14 steps of 240. Item 16 starts
    // again at 1080 while the other two figures each grow by 720.
    QTest::newRow("item 1") << 1 << "1" << 1080 << 1080 << 720;
    QTest::newRow("item 15 ends row 1") << 15 << "15" << 4440 << 1080 << 720;
    QTest::newRow("item 16 starts row 2") << 16 << "16" << 1080 << 1800 << 1440;
    QTest::newRow("item 30 ends row 2") << 30 << "30" << 4440 << 1800 << 1440;
}

void ThomasTest::fixedControls_data()
{
    addFixedControlColumns();
    // clang-format off
    QTest::newRow("title")
        << "Label1" << "Методика Томаса" << 12.0 << true << 360 << 120 << 2535 << 375;
    // The text tells the user that 1 stands for a and 0 for b, the same reading the scoring rows
    // expect.
    QTest::newRow("instruction")
        << "Label2" << "Результат 1 или 0 (a или b)" << 0.0 << false << 3360 << 240 << 3135 << 255;
    // clang-format on
    addEntryButtonRows({240, 2280, 1335, 375}, {3000, 2280, 1215, 375}, {4560, 2280, 1215, 375});
}

// Keystrokes in the answer boxes, named by item.
void ThomasTest::keys_data()
{
    // Boxes are numbered from 0 and items from 1, so item 7 is Text1(6), and "Text1(7)" in its row
    // is the box of item 8, where typing moves on to.
    addItemKeyColumns();
    // clang-format off
    QTest::newRow("1 into a box holding 0")
        << 7 << "0" << 0 << uint('1') << false << true << "1" << "Text1(7)" << "";
    QTest::newRow("0 into a box holding 1")
        << 7 << "1" << -1 << uint('0') << false << true << "0" << "Text1(7)" << "";
    // Item 30 is Text1(29), the last box, so the move goes to a button instead of another box.
    QTest::newRow("a digit in item 30 moves to Результат")
        << 30 << "" << -1 << uint('0') << false << true << "0" << "Command2" << "";
    // Text1(15) is item 16: the break between the rows does not interrupt the move.
    QTest::newRow("item 15 moves on to the second row")
        << 15 << "" << -1 << uint('1') << false << true << "1" << "Text1(15)" << "";
    // There is no box before item 1, so the position stays at Text1(0) and no second box is
    // emptied.
    QTest::newRow("Backspace in item 1 empties only item 1")
        << 1 << "1" << -1 << uint(Code::Backspace) << false << true << "" << "Text1(0)" << "";
    // Text1(14) is item 15. It appears twice because it is both the box moved to and the other box
    // emptied.
    QTest::newRow("Backspace in item 16 empties item 15 too")
        << 16 << "0" << -1 << uint(Code::Backspace) << false << true << "" << "Text1(14)" << "Text1(14)";
    // Unlike Backspace, it stays in Text1(11), the box of item 12, and leaves item 11 alone.
    QTest::newRow("Ctrl+U empties the current box only")
        << 12 << "1" << -1 << uint(Code::CtrlU) << false << true << "" << "Text1(11)" << "";
    QTest::newRow("2 beeps") << 4 << "1" << -1 << uint('2') << true << false << "" << "Text1(3)" << "";
    QTest::newRow("9 beeps") << 4 << "" << -1 << uint('9') << true << false << "" << "Text1(3)" << "";
    // The letters in the instruction only name the alternatives; typing one is refused like a
    // wrong digit.
    QTest::newRow("a beeps") << 4 << "" << -1 << uint('a') << true << false << "" << "Text1(3)" << "";
    // Enter does not act as a move to the button, even from the filled last box.
    QTest::newRow("Enter beeps")
        << 30 << "1" << -1 << uint(Code::Enter) << true << false << "" << "Text1(29)" << "";
    // clang-format on
}

void ThomasTest::scores_data()
{
    using namespace scoringtable;
    addColumns();
    // Rows are collected first so that the loop at the end can add each one twice, once per
    // separator.
    struct Row {
        QByteArray name;
        Answers answers;
        Expected expected;
    };
    // Each mode has six entries with a and six with b, so answering all items alike gives 6 per
    // mode and 12 per sum. Both are middle throughout: the modes' middle levels all include 6 and
    // the sums' all include 12.
    const Expected allSix = {
        {u"Label6"_s, u"6 (средний)"_s},   {u"Label7"_s, u"6 (средний)"_s},
        {u"Label8"_s, u"6 (средний)"_s},   {u"Label9"_s, u"6 (средний)"_s},
        {u"Label10"_s, u"6 (средний)"_s},  {u"Label17"_s, u"12 (средний)"_s},
        {u"Label18"_s, u"12 (средний)"_s}, {u"Label19"_s, u"12 (средний)"_s},
        {u"Label20"_s, u"12 (средний)"_s}, {u"Label21"_s, u"12 (средний)"_s},
        {u"Label22"_s, u"12 (средний)"_s},
    };
    // These texts are written out instead of taken from model, so they also guard the key and the
    // level table above. The two alternating sheets mirror each other: a mode's two counts add up
    // to 12, such as SOP 7 and 5, and a sum's two values to 24, such as EXT 16 and 8.
    std::vector<Row> rows = {
        {"all 1", same(kItems, '1'), allSix},
        {"all 0", same(kItems, '0'), allSix},
        {"alternating 1 0",
         kAlternating,
         {{u"Label6"_s, u"7 (высокий)"_s},
          {u"Label7"_s, u"9 (высокий)"_s},
          {u"Label8"_s, u"7 (средний)"_s},
          {u"Label9"_s, u"4 (средний)"_s},
          {u"Label10"_s, u"3 (низкий)"_s},
          {u"Label17"_s, u"12 (средний)"_s},
          {u"Label18"_s, u"11 (средний)"_s},
          {u"Label19"_s, u"16 (высокий)"_s},
          {u"Label20"_s, u"7 (низкий)"_s},
          {u"Label21"_s, u"10 (средний)"_s},
          {u"Label22"_s, u"13 (средний)"_s}}},
        {"alternating 0 1",
         alternating(kItems, u"0"_s, u"1"_s),
         {{u"Label6"_s, u"5 (средний)"_s},
          {u"Label7"_s, u"3 (низкий)"_s},
          {u"Label8"_s, u"5 (средний)"_s},
          {u"Label9"_s, u"8 (высокий)"_s},
          {u"Label10"_s, u"9 (высокий)"_s},
          {u"Label17"_s, u"12 (средний)"_s},
          {u"Label18"_s, u"13 (высокий)"_s},
          {u"Label19"_s, u"8 (низкий)"_s},
          {u"Label20"_s, u"17 (высокий)"_s},
          {u"Label21"_s, u"14 (высокий)"_s},
          {u"Label22"_s, u"11 (средний)"_s}}},
        // One count, three words: 4 is middle for IZB, low for SOT and KOM; 3 is middle for SOP,
        // low for IZB and PRI.
        {"count 4 in IZB, SOT and KOM",
         chars("001010000100001101011101010101"),
         {{u"Label9"_s, u"4 (средний)"_s}, {u"Label7"_s, u"4 (низкий)"_s}, {u"Label8"_s, u"4 (низкий)"_s}}},
        {"count 3 in SOP, IZB and PRI",
         chars("001111001010111110110110101010"),
         {{u"Label6"_s, u"3 (средний)"_s}, {u"Label9"_s, u"3 (низкий)"_s}, {u"Label10"_s, u"3 (низкий)"_s}}},
    };
    for (const auto &t : kThresholds)
        rows.push_back({t.name, chars(t.sheet), {{u"Label%1"_s.arg(t.label), QString::fromUtf8(t.text)}}});

    // Texts that were not typed, in item 1 (a: IZB, b: PRI) of an all-1 sheet: the number at the
    // start counts; 1 is a, 0 is b (a text without a number reads as 0), any other number neither.
    const struct {
        const char *text;
        // The value as in Choices. The number is read whole, so "10" is neither and not 1. A full
        // stop continues it and a comma ends it whichever separator is in use: "1.5" is neither,
        // while "1,5" reads as 1.
        int reads;
    } pasted[] = {
        {" 1", 1},   {"\t1", 1}, {"1 ", 1},    {"+1", 1},   {"01", 1},
        {"1x", 1},   {"1.0", 1}, {"1,5", 1},   {" 0", 0},   {"0", 0},
        {"x", 0},    {"", 0},    {"-0", 0},    {"0.00", 0}, {".", 0},
        {"a", 0},    {"10", -1}, {"2", -1},    {"-1", -1},  {"1.5", -1},
        {"0.5", -1}, {".5", -1}, {"-0.5", -1}, {"11", -1},  {"99999999999999999999", -1},
    };
    for (const auto &p : pasted) {
        // Built by hand because typed() would turn texts such as " 1" or "x" into -1.
        Choices c;
        c.fill(1);
        // Index 0 is item 1. From the all-1 counts of 6, a reading of 0 gives IZB 5 and PRI 7; a
        // reading of -1 gives IZB 5 and leaves PRI at 6.
        c[0] = p.reads;
        rows.push_back({u"item 1 holding \"%1\""_s.arg(QString::fromUtf8(p.text)).toUtf8(),
                        with(same(kItems, '1'), 1, QString::fromUtf8(p.text)), model(c)});
    }
    // With no item counting for a mode, all eleven labels must read "0 (низкий)".
    Choices none;
    none.fill(-1);
    rows.push_back({"every box \"2\"", same(kItems, '2'), model(none)});
    // An empty box reads as 0, so this sheet scores like all 0 and not like all "2".
    rows.push_back({"every box empty", same(kItems, QString()), allSix});
    rows.push_back({"every box \"x\"", same(kItems, 'x'), allSix});

    // Both rows of a sheet share the same expected texts, and the suffix keeps their names apart.
    for (const Row &r : rows) {
        addRow((r.name + ", comma").constData(), r.answers, r.expected);
        addRow((r.name + ", full stop").constData(), r.answers, r.expected, u'.');
    }
}

// Changing one item moves one count from its a-mode to its b-mode and nothing else; a text
// that reads as neither takes it from both. On three base sheets.
void ThomasTest::oneItemChangesOnlyItsOwnModes_data()
{
    // The column names must equal the variable names that QFETCH uses in the test.
    QTest::addColumn<int>("item");
    QTest::addColumn<scoringtable::Answers>("base");
    for (int item = 1; item <= kItems; ++item) {
        QTest::addRow("item %d of all 1", item) << item << scoringtable::same(kItems, '1');
        QTest::addRow("item %d of all 0", item) << item << scoringtable::same(kItems, '0');
        QTest::addRow("item %d of alternating", item) << item << kAlternating;
    }
}

void ThomasTest::oneItemChangesOnlyItsOwnModes()
{
    QFETCH(int, item);
    QFETCH(scoringtable::Answers, base);
    // The three sheets differ only in this item, so what the base sheet held there does not
    // matter.
    const scoringtable::Answers a = scoringtable::with(base, item, u"1"_s);
    const scoringtable::Answers b = scoringtable::with(base, item, u"0"_s);
    const scoringtable::Answers neither = scoringtable::with(base, item, u"2"_s);
    // All eleven labels are compared with the model first; the steps below then check the change
    // itself on the five modes.
    QCOMPARE(scored(a), model(typed(a)));
    QCOMPARE(scored(b), model(typed(b)));
    QCOMPARE(scored(neither), model(typed(neither)));

    const std::array<int, 5> withA = modes(scored(a)), withB = modes(scored(b)),
                             withNeither = modes(scored(neither));
    // Both expectations start from the a-sheet. For item 1 of all 1 the modes are 6 6 6 6 6;
    // answer b must give 6 6 6 5 7, and neither must give 6 6 6 5 6.
    std::array<int, 5> expectedB = withA, expectedNeither = withA;
    --expectedB[size_t(modeOf(item, true))];
    ++expectedB[size_t(modeOf(item, false))];
    --expectedNeither[size_t(modeOf(item, true))];
    QCOMPARE(withB, expectedB);
    QCOMPARE(withNeither, expectedNeither);
    // The base sheets hold only 1 and 0, so each of the 30 items counts for exactly one mode.
    QCOMPARE(withA[0] + withA[1] + withA[2] + withA[3] + withA[4], 30);
}

// A thousand sheets typed with "1" and "0" (and a hundred with "2" here and there): all eleven
// labels as the key by scale and the level thresholds give them, and the five modes adding up
// to 30 whenever every answer is 1 or 0.
void ThomasTest::manySheetsAsTheKeySays()
{
    // A fixed seed gives the same sheets on each run, so a failure can be repeated.
    quint32 seed = 12345;
    const auto next = [&seed] {
        // Unsigned 32-bit arithmetic wraps on overflow, which the generator depends on.
        seed = seed * 1664525u + 1013904223u;
        // The upper half is returned because the low bits are poor: with an odd factor and an odd
        // increment the lowest bit of the seed simply alternates, and next() % 2 would give the
        // same pattern over and over.
        return seed >> 16;
    };
    for (int n = 0; n < 1100; ++n) {
        scoringtable::Answers answers;
        // For the first 1000 sheets the test of n stops the condition early, so each box takes one
        // draw. After that a first draw puts "2" in about one box of five, and a second one picks
        // 1 or 0 for the rest.
        for (int k = 0; k < kItems; ++k)
            answers << (n >= 1000 && next() % 5 == 0 ? u"2"_s : next() % 2 ? u"1"_s : u"0"_s);
        const scoringtable::Expected got = scored(answers);
        // Printed before the comparison, which leaves the function on a mismatch without showing
        // the answers. The 30 characters can be passed to scoringtable::chars to make a fixed row.
        if (got != model(typed(answers)))
            qWarning("sheet %s", qPrintable(answers.join(QString())));
        QCOMPARE(got, model(typed(answers)));
        // Sheets with a "2" are left out, since each such item lowers the total by one.
        if (n < 1000) {
            const std::array<int, 5> m = modes(got);
            QCOMPARE(m[0] + m[1] + m[2] + m[3] + m[4], 30);
        }
    }
}

// The values are integers: the regional separator changes no label.
void ThomasTest::separatorChangesNothing()
{
    // The sheets cover level words as well as numbers: the third has SOP, IZB and PRI all at 3,
    // which is middle for the first and low for the other two.
    for (const scoringtable::Answers &a : {scoringtable::same(kItems, '1'), kAlternating,
                                           scoringtable::chars("001111001010111110110110101010")})
        QCOMPARE(scored(a, u'.'), scored(a, u','));
}

void ThomasTest::resultsControls_data()
{
    addResultsControlColumns();
    const struct {
        const char *name;
        // Empty for the value labels, because their texts come from the scoring step and not from
        // the declaration.
        const char *text;
        // The height is not listed, as all 22 labels get 255 in the loop below.
        int left, top, width;
    } rows[] = {
        {"Label1", "SOP=", 120, 120, 615},    {"Label6", "", 840, 120, 1335},
        {"Label2", "SOT=", 120, 480, 615},    {"Label7", "", 840, 480, 1335},
        {"Label3", "KOM=", 120, 840, 615},    {"Label8", "", 840, 840, 1335},
        {"Label4", "IZB=", 120, 1200, 615},   {"Label9", "", 840, 1200, 1335},
        {"Label5", "PRI=", 120, 1560, 615},   {"Label10", "", 840, 1560, 1335},
        {"Label11", "OBK=", 2520, 120, 615},  {"Label17", "", 3240, 120, 1455},
        {"Label12", "SBK=", 2520, 480, 615},  {"Label18", "", 3240, 480, 1455},
        {"Label13", "EXT=", 2520, 840, 615},  {"Label19", "", 3240, 840, 1455},
        {"Label14", "INT=", 2520, 1200, 615}, {"Label20", "", 3240, 1200, 1455},
        {"Label15", "AGR=", 2520, 1560, 615}, {"Label21", "", 3240, 1560, 1455},
        {"Label16", "TOL=", 2520, 1920, 615}, {"Label22", "", 3240, 1920, 1455},
    };
    // Captions and values in the toolkit's default font.
    for (const auto &r : rows)
        addPlainLabelRow(r.name, QString::fromUtf8(r.name), QString::fromUtf8(r.text),
                         {r.left, r.top, r.width, 255});
    // clang-format off
    QTest::newRow("OK!") << "Command1" << "OK!" << TwipsRect{3120, 2400, 1095, 375} << 9.75 << true << false;
    // clang-format on
}

void ThomasTest::resultsWindow()
{
    // Taken from kShown, so the window must declare as value labels the same eleven that the
    // scoring model fills.
    QStringList values;
    for (const Shown &s : kShown)
        values << u"Label%1"_s.arg(s.label);
    // The 22 labels are the eleven values and their eleven captions.
    checkResultsWindow("thomas",
                       {.name = u"Form13"_s,
                        .caption = u"Результаты Томаса"_s,
                        .client = {4980, 3075},
                        .valueLabels = values,
                        .valueLabelsInOrder = false,
                        .labels = 22});
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(ThomasTest)
#include "thomas_test.moc"
