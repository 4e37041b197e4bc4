// The D-44 entry window declaration: where its rows break, its fixed controls, the time box and
// the domino tiles typed into the answer boxes. What it shares with the other windows is checked
// in entrydeclarations_test. Then the scoring and the results window.
#include "declarationcheck.h"
#include "support/scoringtable.h"

#include <QTest>

#include <algorithm>
#include <array>

using namespace tala;
using namespace tala::check;
using namespace Qt::StringLiterals;

namespace {

// Looks the declaration up by its id again on each call, so the table slots and typeRun() work on
// the same declared keys and boxes.
const EntryWindowDecl &decl()
{
    return entryDeclaration(scoringtable::method("d44"));
}

// The state of one simulated box: text is carried from key to key, beeps adds up over the run, and
// movedOn tells of the last key alone.
struct Run {
    QString text;
    bool movedOn = false; // the last key moved the focus to the next item
    int beeps = 0;
};

// Types `keys` into one box that starts with `start`, caret at the end, as long as the focus
// stays in it; a key after the focus has moved on is a failure of the table.
std::optional<Run> typeRun(const QString &start, const QString &keys)
{
    // Only the text is given here; movedOn and beeps keep the defaults from the struct.
    Run run{start};
    int cursor = int(start.size());
    for (qsizetype i = 0; i < keys.size(); ++i) {
        // Tested before a key is handled, not after, so the last key may move the focus. From an
        // empty box "53" returns a Run with movedOn set, while a third key after it would return
        // nothing.
        if (run.movedOn)
            return std::nullopt;
        // The decision sees only the text and caret handed in, so both have to be fed back after
        // each key for the next one to act on the right box.
        const KeyOutcome o =
            decideAnswerKey(decl().keys, {run.text, cursor}, {true, false}, keys.at(i).unicode());
        run.beeps += o.beep ? 1 : 0;
        // A key that changes nothing carries no text, and then the caret stays too: the 4 in
        // "5/34" leaves "5/3" as it was.
        if (o.text) {
            run.text = *o.text;
            // A negative cursor stands for the end of the new text, which may be longer than the
            // old one.
            cursor = o.cursor < 0 ? int(run.text.size()) : o.cursor;
        }
        // Overwritten by each key rather than collected, since the loop ends the run at the first
        // key after a move.
        run.movedOn = o.focus == FocusMove::Next;
    }
    return run;
}

constexpr int kItems = 44;

// The key once more, as the pairs of halves of the correct tiles, item 1 first, eleven to a line
// as the entry window shows them; and the last item of each of the eight item groups.
const char kKeyHalves[] = "22 35 31 42 55 11 41 64 42 44 40 "
                          "32 34 42 64 62 54 34 23 35 65 33 "
                          "42 24 40 53 60 43 02 06 30 60 66 "
                          "36 02 21 54 45 66 60 13 55 26 24";
// Three characters an item: two halves and a blank, with the terminating null in place of the last
// blank, so 3 * 44 = 132. A lost or extra character stops the build; a wrong digit does not.
static_assert(sizeof kKeyHalves == 3 * kItems);
// Ascending, with kItems as the last entry, because groupOf() relies on both. The differences give
// the group sizes 6, 7, 6, 7, 6, 6, 2 and 4 that the tables below use.
constexpr std::array<int, 8> kLastItemOfGroup = {6, 13, 19, 26, 32, 38, 40, 44};

// Items count from 1. Item 2 starts at offset 3 * (2 - 1) = 3, reads '3' and '5' and gives "3/5".
QString keyOf(int item)
{
    const char *halves = kKeyHalves + 3 * (item - 1);
    return QString(QLatin1Char(halves[0])) + QLatin1Char('/') + QLatin1Char(halves[1]);
}

// Needs a complete tile of three characters, as keyOf() returns it: "3/5" becomes "5/3". A double
// such as "2/2" comes back unchanged, which callers have to allow for.
QString reversed(const QString &tile)
{
    return QString(tile.at(2)) + QLatin1Char('/') + tile.at(0);
}

// Zero-based index of the first group whose last item is not below this one: item 6 gives 0, item
// 7 gives 1, item 41 gives 7. The item must not exceed kItems, since only the last entry ends the
// loop.
int groupOf(int item)
{
    int g = 0;
    while (item > kLastItemOfGroup[size_t(g)])
        ++g;
    return g;
}

// The fully correct sheet, in item order, so the answer to item n stands at index n - 1.
scoringtable::Answers keys()
{
    scoringtable::Answers a;
    for (int item = 1; item <= kItems; ++item)
        a << keyOf(item);
    return a;
}

// A box holding just "-" counts as not attempted, so this sheet has 0 items attempted and not 44
// wrong ones.
scoringtable::Answers unanswered()
{
    return scoringtable::same(kItems, QStringLiteral("-"));
}

using Groups = std::array<int, 8>;

// The correct answers of a sheet per group, counted against the key above.
Groups correctOf(const scoringtable::Answers &answers)
{
    // The braces set all eight counts to zero. The comparison below is of whole texts, so a
    // reversed or incomplete tile adds nothing.
    Groups g{};
    for (int item = 1; item <= kItems; ++item)
        if (answers.at(item - 1) == keyOf(item))
            ++g[size_t(groupOf(item))];
    return g;
}

// Every value label of a run: the group counts, their total and the five sums worked out from
// them here, the items attempted, the time as typed, the speed and the productivity.
scoringtable::Expected results(const Groups &g, int attempted, const QString &time, const QString &speed,
                               const QString &productivity)
{
    // Only the total and the sums are worked out here. Time, speed and productivity come in as
    // finished texts, so the rows state their rounding and decimal sign themselves.
    scoringtable::Expected e;
    int total = 0;
    for (int k = 0; k < 8; ++k) {
        e[QStringLiteral("Label%1").arg(13 + k)] = QString::number(g[size_t(k)]);
        total += g[size_t(k)];
    }
    e[QStringLiteral("Label21")] = QString::number(total);
    e[QStringLiteral("Label22")] = QString::number(attempted);
    e[QStringLiteral("Label23")] = time;
    e[QStringLiteral("Label24")] = speed;
    e[QStringLiteral("Label36")] = productivity;
    // The first six groups are added in pairs and the last two stand alone: 6, 7, 6, 7, 6, 6, 2, 4
    // gives 13, 13, 12, 2, 4.
    const int sums[] = {g[0] + g[1], g[2] + g[3], g[4] + g[5], g[6], g[7]};
    for (int k = 0; k < 5; ++k)
        e[QStringLiteral("Label%1").arg(31 + k)] = QString::number(sums[k]);
    return e;
}

// Only the items attempted and the speed.
scoringtable::Expected speed(int attempted, const QString &text)
{
    return {{QStringLiteral("Label22"), QString::number(attempted)}, {QStringLiteral("Label24"), text}};
}

// Takes the time as text, not as a number, so that rows can hand over "05", an empty box or a
// letter.
scoringtable::Fields minutes(const QString &time)
{
    return {{QStringLiteral("Text2"), time}};
}

// The first n items answered with their keys, the others not attempted.
scoringtable::Answers firstKeys(int n)
{
    // Starting from the sheet of dashes keeps the items after n out of the attempted count, so
    // firstKeys(23) has 23 attempted and 23 correct.
    scoringtable::Answers a = unanswered();
    for (int item = 1; item <= n; ++item)
        a[item - 1] = keyOf(item);
    return a;
}

} // namespace

// Qt Test runs a slot once for each row its _data partner adds; timeBox() and resultsWindow() have
// no partner and run once. The one-line slots pass the current row to a shared check, so the
// expectations of this window live in the _data methods.
class D44Test : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rowBreaks_data();
    void rowBreaks() { checkRowBreak(decl(), QStringLiteral("Label3")); }
    void fixedControls_data();
    void fixedControls() { checkFixedControl(decl()); }
    void tileKeys_data();
    void tileKeys() { checkItemKeyRow(decl()); }
    void typingRuns_data();
    void typingRuns();
    void timeBox();
    void scores_data();
    void scores() { scoringtable::check(scoringtable::method("d44")); }
    void resultsWindow();
    void resultsControls_data();
    void resultsControls() { checkResultsControl(resultsDeclaration(scoringtable::method("d44"))); }
};

// Takes the first and last item of each row of eleven. Within a row the left edge goes from 120 to
// 4920, ten steps of 480; from row to row both vertical positions grow by 600, so row 3 has 960 +
// 1200 = 2160 and 720 + 1200 = 1920.
void D44Test::rowBreaks_data()
{
    addRowBreakColumns();
    QTest::newRow("item 1") << 1 << "1" << 120 << 960 << 720;
    QTest::newRow("item 11 ends row 1") << 11 << "11" << 4920 << 960 << 720;
    QTest::newRow("item 12 starts row 2") << 12 << "12" << 120 << 1560 << 1320;
    QTest::newRow("item 22 ends row 2") << 22 << "22" << 4920 << 1560 << 1320;
    QTest::newRow("item 23 starts row 3") << 23 << "23" << 120 << 2160 << 1920;
    QTest::newRow("item 33 ends row 3") << 33 << "33" << 4920 << 2160 << 1920;
    QTest::newRow("item 34 starts row 4") << 34 << "34" << 120 << 2760 << 2520;
    QTest::newRow("item 44 ends row 4") << 44 << "44" << 4920 << 2760 << 2520;
}

void D44Test::fixedControls_data()
{
    addFixedControlColumns();
    // clang-format off
    QTest::newRow("title")
        << "Label1" << "Методика D-44" << 13.5 << true << 120 << 120 << 2415 << 375;
    QTest::newRow("hint")
        << "Label2" << "Пример ввода: 5/3" << 8.25 << true << 4440 << 240 << 1935 << 255;
    QTest::newRow("time caption")
        << "Label4" << "Время:" << 8.25 << true << 5760 << 720 << 975 << 255;
    // The starting text is the same number as the limit checked in timeBox(), so an untouched box
    // already holds the longest time allowed.
    QTest::newRow("time box starts with 25")
        << "Text2" << "25" << 0.0 << false << 6960 << 720 << 495 << 285;
    // clang-format on
    addEntryButtonRows({5880, 1560, 1455, 375}, {5880, 2160, 1455, 375}, {5880, 2760, 1455, 375});
}

// Control elements count from 0, so item 7 is Text1(6) and moving on from it leads to Text1(7). A
// caret of -1 means the end of the text. Where the second flag is false the text does not change,
// and the empty string after it is no expected content.
void D44Test::tileKeys_data()
{
    addItemKeyColumns();
    // clang-format off
    QTest::newRow("3 after 5 composes 5/3 and moves on")
        << 7 << "5" << -1 << uint('3') << false << true << "5/3" << "Text1(7)" << "";
    QTest::newRow("composition takes the first character wherever the caret")
        << 7 << "5" << 0 << uint('3') << false << true << "5/3" << "Text1(7)" << "";
    // The mark counts as a first character like a digit does, so it is not replaced but becomes
    // one half of the tile.
    QTest::newRow("4 after the mark - gives -/4")
        << 10 << "-" << -1 << uint('4') << false << true << "-/4" << "Text1(10)" << "";
    QTest::newRow("a digit into an empty box stays")
        << 7 << "" << -1 << uint('5') << false << true << "5" << "Text1(6)" << "";
    QTest::newRow("slash is inserted and the focus stays")
        << 7 << "5" << -1 << uint('/') << false << true << "5/" << "Text1(6)" << "";
    // Composing happens only on a box with a single character. Here there are two, so the digit
    // goes in at the caret and the focus stays although the tile is now complete.
    QTest::newRow("a digit after the slash is inserted")
        << 7 << "5/" << -1 << uint('3') << false << true << "5/3" << "Text1(6)" << "";
    QTest::newRow("a digit before the slash at the caret")
        << 7 << "/3" << 0 << uint('5') << false << true << "5/3" << "Text1(6)" << "";
    // Three characters fill a box. A further key is dropped without a beep, unlike a key that is
    // refused.
    QTest::newRow("slash into a full box is dropped")
        << 7 << "5/3" << -1 << uint('/') << false << false << "" << "Text1(6)" << "";
    QTest::newRow("digit into a full box is dropped")
        << 7 << "5/3" << -1 << uint('4') << false << false << "" << "Text1(6)" << "";
    // Item 1 has no item before it, so Backspace edits its own text one character at a time and
    // the focus stays in Text1(0).
    QTest::newRow("Backspace in item 1 deletes one character")
        << 1 << "5/3" << -1 << uint(Code::Backspace) << false << true << "5/" << "Text1(0)" << "";
    QTest::newRow("Backspace in item 1 deletes before the caret")
        << 1 << "5/3" << 1 << uint(Code::Backspace) << false << true << "/3" << "Text1(0)" << "";
    QTest::newRow("Backspace in item 1 at the start changes nothing")
        << 1 << "5/3" << 0 << uint(Code::Backspace) << false << false << "" << "Text1(0)" << "";
    // clang-format on
}

// Whole sequences rather than single keys: the same text "5/3" is reached in two ways, and movedOn
// tells them apart.
void D44Test::typingRuns_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("movedOn");

    // clang-format off
    QTest::newRow("5 then 3: the quick way") << "" << "53" << "5/3" << true;
    QTest::newRow("5, slash, 3: the focus stays") << "" << "5/3" << "5/3" << false;
    // The fourth key still reaches the box because typing the slash kept the focus there; it is
    // then dropped, as the box is full.
    QTest::newRow("nothing after three characters") << "" << "5/34" << "5/3" << false;
    QTest::newRow("slash first, then a digit") << "" << "/3" << "/3" << false;
    QTest::newRow("6 then 0") << "" << "60" << "6/0" << true;
    QTest::newRow("4 into a box marked -") << "-" << "4" << "-/4" << true;
    QTest::newRow("a lone digit stays") << "" << "2" << "2" << false;
    // clang-format on
}

void D44Test::typingRuns()
{
    QFETCH(QString, start);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(bool, movedOn);

    const std::optional<Run> run = typeRun(start, keys);
    // Has to come before run is dereferenced: a failed QVERIFY2 returns from the method, so the
    // lines below see a value.
    QVERIFY2(run, "the focus left the box before the last key");
    QCOMPARE(run->text, text);
    QCOMPARE(run->movedOn, movedOn);
    // Holds for each row, so the key dropped from a full box is silent as well.
    QCOMPARE(run->beeps, 0);
}

void D44Test::timeBox()
{
    const EntryWindowDecl &w = decl();
    // Leaves the method when there is no time box, before the reference below is bound to the
    // content of the optional.
    QVERIFY(w.minutesBox.has_value());
    const MinutesBoxDecl &t = *w.minutesBox;
    QCOMPARE(t.name, QStringLiteral("Text2"));
    QCOMPARE(t.limit, 25);
    QCOMPARE(t.message, QStringLiteral("Не может быть > 25."));
}

void D44Test::scores_data()
{
    using namespace scoringtable;
    addColumns();
    // The decimal sign of the run. It shows in the speed, as 1,76 or 1.76, whereas the
    // productivity has a full stop under both signs.
    const QChar stop = QLatin1Char('.');
    const QChar comma = QLatin1Char(',');
    const Fields time25 = minutes(QStringLiteral("25"));

    // The cases every D-44 sheet is first checked with.
    addRow("all keys, time 25", keys(),
           {{u"Label13"_s, u"6"_s},
            {u"Label14"_s, u"7"_s},
            {u"Label15"_s, u"6"_s},
            {u"Label16"_s, u"7"_s},
            {u"Label17"_s, u"6"_s},
            {u"Label18"_s, u"6"_s},
            {u"Label19"_s, u"2"_s},
            {u"Label20"_s, u"4"_s},
            {u"Label21"_s, u"44"_s},
            {u"Label22"_s, u"44"_s},
            {u"Label23"_s, u"25"_s},
            {u"Label24"_s, u"1,76"_s},
            {u"Label36"_s, u" 100 %"_s},
            {u"Label31"_s, u"13"_s},
            {u"Label32"_s, u"13"_s},
            {u"Label33"_s, u"12"_s},
            {u"Label34"_s, u"2"_s},
            {u"Label35"_s, u"4"_s}},
           comma, time25);
    // The same sheet through results(), whose computed total 44 and sums 13, 13, 12, 2, 4 are
    // those the row above writes out by hand.
    addRow("all keys, time 25, full stop", keys(),
           results({6, 7, 6, 7, 6, 6, 2, 4}, 44, u"25"_s, u"1.76"_s, u" 100 %"_s), stop, time25);
    Answers thirty = firstKeys(20);
    // Wrong for certain, since no item has 0/0 as its key. That leaves 20 of 30 correct: 66.666…
    // is cut to 66.66, not rounded up to 66.67.
    for (int item = 21; item <= 30; ++item)
        thirty[item - 1] = QStringLiteral("0/0");
    addRow("30 attempted, 20 correct, time 20", thirty,
           results({6, 7, 6, 1, 0, 0, 0, 0}, 30, u"20"_s, u"1,5"_s, u" 66.66 %"_s), comma, minutes(u"20"_s));
    addRow("30 attempted, 20 correct, time 20, full stop", thirty,
           results({6, 7, 6, 1, 0, 0, 0, 0}, 30, u"20"_s, u"1.5"_s, u" 66.66 %"_s), stop, minutes(u"20"_s));
    addRow("23 attempted in 5 minutes are exactly 4,6", firstKeys(23),
           results({6, 7, 6, 4, 0, 0, 0, 0}, 23, u"5"_s, u"4,6"_s, u" 100 %"_s), comma, minutes(u"5"_s));
    addRow("23 attempted in 5 minutes, full stop", firstKeys(23), speed(23, u"4.6"_s), stop, minutes(u"5"_s));
    // Quotients that double-precision division puts a hair below their two decimals.
    addRow("41 in 5 minutes", firstKeys(41), speed(41, u"8,2"_s), comma, minutes(u"5"_s));
    // In doubles 2.3 * 100 comes out just under 230, so plain cutting to two decimals would show
    // 2,29.
    addRow("23 in 10 minutes", firstKeys(23), speed(23, u"2,3"_s), comma, minutes(u"10"_s));
    addRow("23 in 20 minutes", firstKeys(23), speed(23, u"1,15"_s), comma, minutes(u"20"_s));
    addRow("29 in 25 minutes", firstKeys(29), speed(29, u"1,16"_s), comma, minutes(u"25"_s));
    addRow("41 in 10 minutes", firstKeys(41), speed(41, u"4,1"_s), comma, minutes(u"10"_s));
    addRow("41 in 20 minutes", firstKeys(41), speed(41, u"2,05"_s), comma, minutes(u"20"_s));
    addRow("41 in 20 minutes, full stop", firstKeys(41), speed(41, u"2.05"_s), stop, minutes(u"20"_s));
    addRow("one wrong answer, 43 not attempted", with(unanswered(), 1, u"3/3"_s),
           results({}, 1, u"25"_s, u"0,04"_s, u" 0 %"_s), comma, time25);
    addRow("one wrong answer, full stop", with(unanswered(), 1, u"3/3"_s),
           results({}, 1, u"25"_s, u"0.04"_s, u" 0 %"_s), stop, time25);
    addRow("3/5 written reversed scores nothing", with(unanswered(), 2, u"5/3"_s),
           results({}, 1, u"25"_s, u"0,04"_s, u" 0 %"_s), comma, time25);
    // Items 1 and 2 cost the first group two and item 7 costs the second group one. 41 of 44 is
    // 93.18 %.
    addRow("incomplete tiles are attempted and wrong", with(with(keys(), 1, u"2"_s), {2, 7}, u"3/"_s),
           results({4, 6, 6, 7, 6, 6, 2, 4}, 44, u"25"_s, u"1,76"_s, u" 93.18 %"_s), comma, time25);
    addRow("a slash and a digit is attempted and wrong", with(keys(), 44, u"/4"_s),
           results({6, 7, 6, 7, 6, 6, 2, 3}, 44, u"25"_s, u"1,76"_s, u" 97.72 %"_s), comma, time25);

    // The time: shown as typed, read as its leading number; without a positive time there is
    // no speed, without an attempted item no productivity.
    addRow("time 30 never confirmed scores with 30", keys(),
           results({6, 7, 6, 7, 6, 6, 2, 4}, 44, u"30"_s, u"1,46"_s, u" 100 %"_s), comma, minutes(u"30"_s));
    // The label keeps the zero while the division uses 5: 44 / 5 = 8,8. A trailing zero is not
    // written.
    addRow("time 05 is shown as typed", keys(),
           results({6, 7, 6, 7, 6, 6, 2, 4}, 44, u"05"_s, u"8,8"_s, u" 100 %"_s), comma, minutes(u"05"_s));
    addRow("time 1", keys(), speed(44, u"44"_s), comma, minutes(u"1"_s));
    // Productivity is correct answers over attempted ones and does not need the time, so it stays
    // at 100 % while the speed is blank.
    addRow("empty time: no speed", keys(), results({6, 7, 6, 7, 6, 6, 2, 4}, 44, u""_s, u""_s, u" 100 %"_s),
           comma, minutes(u""_s));
    addRow("time 0: no speed", keys(), results({6, 7, 6, 7, 6, 6, 2, 4}, 44, u"0"_s, u""_s, u" 100 %"_s),
           comma, minutes(u"0"_s));
    addRow("time 00: no speed", firstKeys(3), speed(3, u""_s), comma, minutes(u"00"_s));
    // With a valid time the speed of an empty sheet is a plain 0; only the productivity, which
    // would divide by zero, is blank.
    addRow("nothing attempted: no productivity", unanswered(), results({}, 0, u"25"_s, u"0"_s, u""_s), comma,
           time25);
    addRow("nothing attempted, full stop", unanswered(), results({}, 0, u"25"_s, u"0"_s, u""_s), stop,
           time25);
    addRow("nothing attempted and time 0", unanswered(), results({}, 0, u"0"_s, u""_s, u""_s), comma,
           minutes(u"0"_s));
    addRow("boxes left empty count as not attempted", same(kItems, QString()),
           results({}, 0, u"25"_s, u"0"_s, u""_s), comma, time25);
    // One item each is missing from the first, fourth and eighth groups. The productivity stays at
    // 100 % because it is measured against the 41 attempted, not against all 44.
    addRow("empty boxes among keys", with(keys(), {1, 20, 44}, QString()),
           results({5, 7, 6, 6, 6, 6, 2, 3}, 41, u"25"_s, u"1,64"_s, u" 100 %"_s), comma, time25);

    // One item at a time: its key alone counts once, in its own group; reversed among the other
    // keys it costs exactly that one.
    for (int item = 1; item <= kItems; ++item) {
        Groups alone{};
        alone[size_t(groupOf(item))] = 1;
        addRow(qPrintable(QStringLiteral("item %1 alone").arg(item)), with(unanswered(), item, keyOf(item)),
               results(alone, 1, u"25"_s, u"0,04"_s, u" 100 %"_s), comma, time25);
        const QString turned = reversed(keyOf(item));
        // A double reads the same both ways and would still be correct, so a row expecting one
        // answer fewer would fail.
        if (turned == keyOf(item))
            continue;
        Groups others = {6, 7, 6, 7, 6, 6, 2, 4};
        --others[size_t(groupOf(item))];
        addRow(qPrintable(QStringLiteral("item %1 reversed among keys").arg(item)),
               with(keys(), item, turned), results(others, 44, u"25"_s, u"1,76"_s, u" 97.72 %"_s), comma,
               time25);
    }

    // Every box the same tile, each of the 49: it is correct wherever the key has it.
    const QStringList percentOfAll = {u" 0 %"_s, u" 2.27 %"_s, u" 4.54 %"_s, u" 6.81 %"_s, u" 9.09 %"_s};
    // The percentages above are indexed by the number of correct answers out of 44. The tile 4/2
    // reaches the highest count, four, at items 4, 9, 14 and 23; a higher count would pick the
    // fallback text and fail the row.
    for (char a = '0'; a <= '6'; ++a) {
        for (char b = '0'; b <= '6'; ++b) {
            const QString tile = QString(QLatin1Char(a)) + QLatin1Char('/') + QLatin1Char(b);
            const Answers sheet = same(kItems, tile);
            const Groups g = correctOf(sheet);
            int total = 0;
            for (int c : g)
                total += c;
            addRow(qPrintable(QStringLiteral("all %1").arg(tile)), sheet,
                   results(g, 44, u"25"_s, u"1,76"_s, percentOfAll.value(total, u"(more than 4)"_s)), comma,
                   time25);
        }
    }
    // Only an empty box or a lone "-" is not attempted: "-/3" begins with the mark and still
    // counts as a wrong answer.
    for (const QString &incomplete : {u"3"_s, u"3/"_s, u"/3"_s, u"-/3"_s})
        addRow(qPrintable(QStringLiteral("all \"%1\"").arg(incomplete)), same(kItems, incomplete),
               results({}, 44, u"25"_s, u"1,76"_s, u" 0 %"_s), comma, time25);

    // Alternating sheets.
    Answers keyAndDash = keys();
    Answers keyAndReversed = keys();
    for (int item = 2; item <= kItems; item += 2) {
        keyAndDash[item - 1] = QStringLiteral("-");
        // The doubles at items 6, 10, 22 and 42 add one each to the first, second, fourth and
        // eighth groups, compared with the sheet of dashes.
        keyAndReversed[item - 1] = reversed(keyOf(item));
    }
    addRow("odd items keyed, even not attempted", keyAndDash,
           results({3, 4, 3, 3, 3, 3, 1, 2}, 22, u"25"_s, u"0,88"_s, u" 100 %"_s), comma, time25);
    addRow("odd items keyed, even not attempted, full stop", keyAndDash,
           results({3, 4, 3, 3, 3, 3, 1, 2}, 22, u"25"_s, u"0.88"_s, u" 100 %"_s), stop, time25);
    // Of the even items 6, 10, 22 and 42 read the same reversed and stay correct: 26 of 44.
    addRow("odd items keyed, even reversed", keyAndReversed,
           results({4, 5, 3, 4, 3, 3, 1, 3}, 44, u"25"_s, u"1,76"_s, u" 59.09 %"_s), comma, time25);
    addRow("alternating - and 0/0", alternating(kItems, u"-"_s, u"0/0"_s),
           results({}, 22, u"25"_s, u"0,88"_s, u" 0 %"_s), comma, time25);

    // Texts that cannot be typed: exact texts count, anything else attempted and wrong.
    addRow("a blank before a key", with(keys(), 1, u" 2/2"_s),
           results({5, 7, 6, 7, 6, 6, 2, 4}, 44, u"25"_s, u"1,76"_s, u" 97.72 %"_s), comma, time25);
    addRow("a blank after a key", with(keys(), 1, u"2/2 "_s),
           results({5, 7, 6, 7, 6, 6, 2, 4}, 44, u"25"_s, u"1,76"_s, u" 97.72 %"_s), comma, time25);
    // A blank is not an empty box: the item counts as attempted, so 44 stay attempted and 43 are
    // correct.
    addRow("a blank", with(keys(), 1, u" "_s),
           results({5, 7, 6, 7, 6, 6, 2, 4}, 44, u"25"_s, u"1,76"_s, u" 97.72 %"_s), comma, time25);
    addRow("10", with(keys(), 1, u"10"_s),
           results({5, 7, 6, 7, 6, 6, 2, 4}, 44, u"25"_s, u"1,76"_s, u" 97.72 %"_s), comma, time25);
    addRow("a letter", with(keys(), 1, u"x"_s),
           results({5, 7, 6, 7, 6, 6, 2, 4}, 44, u"25"_s, u"1,76"_s, u" 97.72 %"_s), comma, time25);
    // Unlike the answers, the time is read leniently: a blank before the number or a letter after
    // it still gives 5 minutes, hence 44 / 5 = 8,8.
    addRow("a blank before the time", keys(), speed(44, u"8,8"_s), comma, minutes(u" 5"_s));
    addRow("a letter after the time", keys(), speed(44, u"8,8"_s), comma, minutes(u"5x"_s));
    addRow("a letter for the time", keys(), speed(44, u""_s), comma, minutes(u"x"_s));
    addRow("a negative time", keys(), speed(44, u""_s), comma, minutes(u"-5"_s));
    // The label repeats all twenty digits, while the quotient is so small that nothing is left of
    // it at two decimals.
    addRow("a time of twenty digits", keys(),
           results({6, 7, 6, 7, 6, 6, 2, 4}, 44, u"99999999999999999999"_s, u"0"_s, u" 100 %"_s), comma,
           minutes(u"99999999999999999999"_s));
    // The sheet comes without a Text2 entry at all and is scored like an empty time.
    addRow("no time box at all", keys(), speed(44, u""_s), comma, {});
}

// Labels 1 to 12 and 25 to 30 are captions, 13 to 24 and 31 to 36 are values. Label36 is listed
// ahead of Label31 because the productivity is written before the sums.
void D44Test::resultsWindow()
{
    // In the order they are written: the counts, total, attempted, time, speed, productivity, sums.
    // 36 labels: 18 captions and 18 values, as in the table below.
    checkResultsWindow(
        "d44",
        {.name = QStringLiteral("Form22"),
         .caption = QStringLiteral("Результаты D-44"),
         .client = {5250, 5190},
         .valueLabels = labelRange(13, 24) + QStringList{QStringLiteral("Label36")} + labelRange(31, 35),
         .valueLabelsInOrder = false,
         .labels = 36});
}

void D44Test::resultsControls_data()
{
    addResultsControlColumns();

    // Captions and values in the toolkit's default font.
    const char *left[] = {
        "ID1=", "ID2=", "ID3=", "ID4=", "ID5=", "ID6=", "ID7=", "ID8=", "IDSUM=", "ID0=", "Time=", "IDV="};
    // Caption and value of a line are twelve label numbers apart and share their top: for r = 8,
    // "IDSUM=" is Label9, its value Label21, and both stand at 240 + 360 * 8 = 3120.
    for (int r = 0; r < 12; ++r) {
        const int top = 240 + 360 * r;
        // clang-format off
        QTest::addRow("caption %s", left[r])
            << QStringLiteral("Label%1").arg(1 + r) << left[r]
            << TwipsRect{600, top, 700, 255} << 0.0 << false << false;
        // The expected text is empty because the declaration describes the window before any
        // scores are filled in.
        QTest::addRow("value of %s", left[r])
            << QStringLiteral("Label%1").arg(13 + r) << ""
            << TwipsRect{1440, top, 855, 255} << 0.0 << false << false;
        // clang-format on
    }
    // clang-format off
    QTest::newRow("Производ.=")
        << "Label25" << "Производ.=" << TwipsRect{2760, 3960, 975, 255} << 0.0 << false << false;
    QTest::newRow("productivity")
        << "Label36" << "" << TwipsRect{3840, 3960, 735, 255} << 0.0 << false << false;
    // The tops follow the groups each sum covers. 360 lies midway between the first two lines at
    // 240 and 600, and likewise 1080 and 1800 for the next pairs; 2400 and 2760 are the very lines
    // of ID7 and ID8.
    QTest::newRow("Ст1=") << "Label26" << "Ст1=" << TwipsRect{2400, 360, 615, 255} << 0.0 << false << false;
    QTest::newRow("Ст2=") << "Label27" << "Ст2=" << TwipsRect{2400, 1080, 615, 255} << 0.0 << false << false;
    QTest::newRow("Ст3=") << "Label28" << "Ст3=" << TwipsRect{2400, 1800, 615, 255} << 0.0 << false << false;
    QTest::newRow("Ст4=") << "Label29" << "Ст4=" << TwipsRect{2400, 2400, 615, 255} << 0.0 << false << false;
    QTest::newRow("Ст5=") << "Label30" << "Ст5=" << TwipsRect{2400, 2760, 615, 255} << 0.0 << false << false;
    // Each value has the top of its caption, but the first two are 735 wide and the other three
    // 615, so the rows are written out singly.
    QTest::newRow("Ст1") << "Label31" << "" << TwipsRect{3120, 360, 735, 255} << 0.0 << false << false;
    QTest::newRow("Ст2") << "Label32" << "" << TwipsRect{3120, 1080, 735, 255} << 0.0 << false << false;
    QTest::newRow("Ст3") << "Label33" << "" << TwipsRect{3120, 1800, 615, 255} << 0.0 << false << false;
    QTest::newRow("Ст4") << "Label34" << "" << TwipsRect{3120, 2400, 615, 255} << 0.0 << false << false;
    QTest::newRow("Ст5") << "Label35" << "" << TwipsRect{3120, 2760, 615, 255} << 0.0 << false << false;
    QTest::newRow("OK!") << "Command1" << "OK!" << TwipsRect{1920, 4680, 1215, 375} << 8.25 << true << false;
    // clang-format on
}

// Runs on a QCoreApplication, so no display is needed: the tests look at declarations and scores
// and open no window. The moc include below is needed because the Q_OBJECT class is defined in a
// source file.
QTEST_GUILESS_MAIN(D44Test)
#include "d44_test.moc"
