// The keystroke decision of the answer boxes and of the minutes box, one table each: the box's
// text, caret and selection, its place in the entry order and the character in; what happens out.
#include "core/keystroke.h"

#include <QTest>

#include <limits>

using namespace tala;

// Feeds decideAnswerKey() and decideMinutesKey() one keystroke per table row and compares the
// whole KeyOutcome they return with the expected one. Each _data() slot builds its rows from small
// helpers: box() makes the state, the three positions give the place in the order, and beeps(),
// nothing(), becomes() and confirms() spell the outcome. Qt Test stores these values as metatypes,
// which is why the three types are declared here, and the slot of the same name fetches them back
// and makes the call. No state passes from one row to the next.
Q_DECLARE_METATYPE(tala::KeyOutcome)
Q_DECLARE_METATYPE(tala::BoxState)
Q_DECLARE_METATYPE(tala::EntryPosition)

namespace tala {
// QCOMPARE finds this overload through the namespace of its argument, so it has to stay in tala;
// it prints both outcomes when a row fails. QTest::toString() allocates the returned string and
// QCOMPARE frees it.
char *toString(const KeyOutcome &o)
{
    const char *focus = o.focus == FocusMove::Next ? "Next"
        : o.focus == FocusMove::Previous           ? "Previous"
                                                   : "Stay";
    // The quotes keep an emptied box, shown as "", apart from an outcome that carries no text at
    // all, shown as unchanged.
    const QString text = o.text ? QLatin1Char('"') + *o.text + QLatin1Char('"') : QStringLiteral("unchanged");
    return QTest::toString(
        QStringLiteral("{beep %1, text %2, cursor %3, clearPrevious %4, focus %5, confirm %6}")
            .arg(o.beep)
            .arg(text)
            .arg(o.cursor)
            .arg(o.clearPrevious)
            .arg(QLatin1String(focus))
            .arg(o.confirm));
}
} // namespace tala

namespace {

// The schemes the windows use: the common one ("0"/"1" replace, Ctrl+U clears), the one that
// inserts at the caret with Esc as the clear key, the domino tiles, and the one whose Backspace
// into the previous grid keeps that grid's last box.
KeyScheme common()
{
    KeyScheme s;
    s.accepted = QStringLiteral("01");
    return s;
}

// Built on common() so that only the length limit differs. Its one row puts 1 into a box that
// already holds 0, which shows that a full box still gets its character replaced.
KeyScheme oneCharacter()
{
    KeyScheme s = common();
    s.maxLength = 1;
    return s;
}

// The clear key is swapped, not added: with this scheme Ctrl+U is a refused key like any other,
// and the rows below check both sides of that.
KeyScheme appending()
{
    KeyScheme s = common();
    s.typing = Typing::Append;
    s.clearKey = Code::Esc;
    return s;
}

// Three characters are exactly one tile such as 5/3. The slash has to be among the accepted
// characters because it can also be typed by hand, and firstBoxBackspaceEdits makes Backspace
// delete at the caret in the first box instead of emptying it.
KeyScheme tiles()
{
    KeyScheme s;
    s.accepted = QStringLiteral("0123456/");
    s.typing = Typing::Tile;
    s.maxLength = 3;
    s.firstBoxBackspaceEdits = true;
    return s;
}

KeyScheme keepsAcrossGrids()
{
    KeyScheme s;
    s.accepted = QStringLiteral("1234");
    s.stepBackAcrossGridsKeepsPrevious = true;
    return s;
}

// The tables carry a scheme as a short name, and answerKey() turns it back into a KeyScheme here.
// Any unlisted name gives common(), so a new scheme needs its branch here before a row can use it.
KeyScheme schemeNamed(const QString &name)
{
    if (name == QLatin1String("append"))
        return appending();
    if (name == QLatin1String("tile"))
        return tiles();
    if (name == QLatin1String("keep"))
        return keepsAcrossGrids();
    if (name == QLatin1String("one"))
        return oneCharacter();
    return common();
}

// Stands for "caret after the last character". It cannot be -1 or another small negative number,
// because a row below passes -5 as a real, out-of-range caret.
constexpr int kAtEnd = std::numeric_limits<int>::min();

BoxState box(const char *text, int cursor = kAtEnd, int selectionStart = -1, int selectionLength = 0)
{
    BoxState b;
    b.text = QString::fromUtf8(text);
    // With the default caret, box("10") gets cursor 2. An explicit caret goes through unchecked,
    // even past the text, so that the out-of-range rows reach the decision as written.
    b.cursor = cursor == kAtEnd ? int(b.text.size()) : cursor;
    b.selectionStart = selectionStart;
    b.selectionLength = selectionLength;
    return b;
}

// The first flag says that there is a box before this one, the second that this previous box
// belongs to another grid. Only Backspace rows expect different results for these positions.
const EntryPosition kFirst{false, false};
const EntryPosition kLater{true, false};
const EntryPosition kAfterOtherGrid{true, true};

KeyOutcome beeps()
{
    KeyOutcome o;
    o.beep = true;
    return o;
}

// The untouched default outcome: neither a beep nor a new text. It differs from beeps() in that
// the key is silently ignored, as for a digit typed into a full tile box.
KeyOutcome nothing()
{
    return {};
}

// A cursor of -1 is used where the row expects no particular caret, as when the whole text is
// replaced; inserting and deleting rows pass the caret they expect. The text is always set, so
// becomes("") means emptied, not unchanged.
KeyOutcome becomes(const char *text, FocusMove focus, int cursor = -1, bool clearPrevious = false)
{
    KeyOutcome o;
    o.text = QString::fromUtf8(text);
    o.focus = focus;
    o.cursor = cursor;
    o.clearPrevious = clearPrevious;
    return o;
}

KeyOutcome confirms()
{
    KeyOutcome o;
    o.confirm = true;
    return o;
}

} // namespace

// Qt Test runs each private slot as a test and takes the slot with _data added to its name as its
// table. A helper added under these slots would therefore be run as a test too.
class KeystrokeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void answerKey_data();
    void answerKey();
    void minutesKey_data();
    void minutesKey();
};

void KeystrokeTest::answerKey_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<BoxState>("state");
    QTest::addColumn<EntryPosition>("position");
    QTest::addColumn<uint>("code");
    QTest::addColumn<KeyOutcome>("outcome");

    // The values must be streamed in the order of the addColumn() calls above. The character
    // travels as uint and answerKey() casts it back to char32_t.
    auto row = [](const char *name, const char *scheme, const BoxState &state, const EntryPosition &position,
                  char32_t code, const KeyOutcome &outcome) {
        QTest::newRow(name) << QString::fromLatin1(scheme) << state << position << uint(code) << outcome;
    };
    const auto Stay = FocusMove::Stay;
    const auto Next = FocusMove::Next;
    const auto Previous = FocusMove::Previous;

    // An accepted character: the box holds exactly it and the focus moves on.
    row("1 into an empty box", "common", box(""), kLater, U'1', becomes("1", Next));
    row("0 replaces 1", "common", box("1"), kLater, U'0', becomes("0", Next));
    row("0 replaces 1, caret in front", "common", box("1", 0), kLater, U'0', becomes("0", Next));
    row("1 into the first box", "common", box(""), kFirst, U'1', becomes("1", Next));
    // The caret is after the 2 and the selection covers "2ab", yet the result is just "1":
    // replacing ignores both and drops the whole text.
    row("1 replaces a pasted text", "common", box("12abc", 2, 1, 3), kLater, U'1', becomes("1", Next));
    row("replace in a one-character box", "one", box("0"), kLater, U'1', becomes("1", Next));
    row("replace after another grid", "keep", box(""), kAfterOtherGrid, U'4', becomes("4", Next));

    // Refused characters beep and change nothing, whatever the box holds.
    // clang-format off
    const struct {
        const char *name;
        // Wide enough for codes above 16 bits, which matters for the last entries: 0x10030 cut to
        // 16 bits would be 0x0030, the digit 0, and would be accepted by mistake.
        char32_t code;
    } refused[] = {
        {"letter a", U'a'},         {"letter Z", U'Z'},           {"digit 2", U'2'},
        {"digit 9", U'9'},          {"Enter", 13},                {"Esc", 27},
        {"Ctrl+C", 3},              {"Ctrl+V", 22},               {"Ctrl+A", 1},
        {"Tab character", 9},       {"NUL", 0},                   {"DEL", 127},
        {"space", U' '},            {"slash", U'/'},              {"minus", U'-'},
        {"e acute", 233},           {"y diaeresis", 255},         {"Cyrillic a", 0x430},
        {"fullwidth 1", 0xFF11},    {"emoji", 0x1F600},           {"lone surrogate", 0xD800},
        {"beyond Unicode", 0x110000},  {"astral code ending in 0030", 0x10030},
        {"astral code ending in 0031", 0x10031},
    };
    // clang-format on
    for (const auto &r : refused) {
        // The QByteArray must outlive the call to row(), which gets only a pointer into it; QTest
        // copies the tag.
        const QByteArray name = QByteArray("common refuses ") + r.name;
        row(name.constData(), "common", box("1"), kLater, r.code, beeps());
    }
    // The entries are picked by position: letter a, Enter, Ctrl+C, Ctrl+V, space, Cyrillic a and
    // emoji, which none of these three schemes accepts. Esc is left out because it clears with
    // "append", and digit 2 because "tile" and "keep" accept it. New entries belong at the end of
    // refused, or these indices shift.
    for (const char *scheme : {"append", "tile", "keep"}) {
        for (const auto &r :
             {refused[0], refused[4], refused[6], refused[7], refused[12], refused[17], refused[19]}) {
            const QByteArray name = QByteArray(scheme) + " refuses " + r.name;
            row(name.constData(), scheme, box("1"), kLater, r.code, beeps());
        }
    }
    row("tile refuses 7", "tile", box("5"), kLater, U'7', beeps());
    row("tile refuses 8", "tile", box(""), kLater, U'8', beeps());
    row("tile refuses 9", "tile", box("5/"), kLater, U'9', beeps());
    row("keep refuses 0", "keep", box(""), kLater, U'0', beeps());
    row("keep refuses 5", "keep", box(""), kLater, U'5', beeps());

    // Backspace: empty the current box; later boxes also empty the previous one and step back.
    row("Backspace in a later box", "common", box("1"), kLater, Code::Backspace,
        becomes("", Previous, -1, true));
    row("Backspace in an empty later box", "common", box(""), kLater, Code::Backspace,
        becomes("", Previous, -1, true));
    row("Backspace in the first box", "common", box("1"), kFirst, Code::Backspace, becomes("", Stay));
    row("Backspace across grids empties the previous box", "common", box("1"), kAfterOtherGrid,
        Code::Backspace, becomes("", Previous, -1, true));
    // The counterpart of the common row above: the focus still steps back, but clearPrevious stays
    // false. It takes both the scheme's flag and a previous box in another grid; the next two rows
    // each lack the second condition.
    row("Backspace across grids keeps the previous box", "keep", box("3"), kAfterOtherGrid, Code::Backspace,
        becomes("", Previous, -1, false));
    row("Backspace inside a grid still empties the previous box", "keep", box("3"), kLater, Code::Backspace,
        becomes("", Previous, -1, true));
    row("Backspace in the first box of a keeping scheme", "keep", box("3"), kFirst, Code::Backspace,
        becomes("", Stay));
    // Appending affects typing only. Backspace empties the whole "10" rather than deleting its
    // last digit.
    row("Backspace with the appending scheme", "append", box("10"), kLater, Code::Backspace,
        becomes("", Previous, -1, true));
    row("Backspace in the first box, appending scheme", "append", box("10"), kFirst, Code::Backspace,
        becomes("", Stay));

    // The clear key empties the current box only.
    row("Ctrl+U", "common", box("1"), kLater, Code::CtrlU, becomes("", Stay));
    row("Ctrl+U in the first box", "common", box("0"), kFirst, Code::CtrlU, becomes("", Stay));
    row("Ctrl+U in an empty box", "common", box(""), kLater, Code::CtrlU, becomes("", Stay));
    row("Ctrl+U across grids", "keep", box("2"), kAfterOtherGrid, Code::CtrlU, becomes("", Stay));
    row("Esc where it is the clear key", "append", box("10"), kLater, Code::Esc, becomes("", Stay));
    row("Esc clears the first box", "append", box("1"), kFirst, Code::Esc, becomes("", Stay));
    row("Ctrl+U where Esc is the clear key", "append", box("1"), kLater, Code::CtrlU, beeps());

    // Appending: the character goes in at the caret and the focus moves on.
    row("append into an empty box", "append", box(""), kLater, U'1', becomes("1", Next, 1));
    row("append after a digit", "append", box("1"), kLater, U'0', becomes("10", Next, 2));
    row("append in front of a digit", "append", box("1", 0), kLater, U'0', becomes("01", Next, 1));
    row("append between digits", "append", box("11", 1), kLater, U'0', becomes("101", Next, 2));
    row("append over a selection", "append", box("10", 0, 0, 2), kLater, U'1', becomes("1", Next, 1));
    // The selected middle 0 goes first, which leaves "11"; the 1 is then inserted at position 1,
    // giving "111" with the caret after it at 2.
    row("append over a partial selection", "append", box("101", 1, 1, 1), kLater, U'1',
        becomes("111", Next, 2));
    row("append into the first box", "append", box(""), kFirst, U'0', becomes("0", Next, 1));

    // Domino tiles: a digit after a first character composes the tile and moves on.
    row("tile: first digit stays", "tile", box(""), kLater, U'5', becomes("5", Stay, 1));
    row("tile: second digit composes 5/3", "tile", box("5"), kLater, U'3', becomes("5/3", Next));
    row("tile: composes in the first box", "tile", box("5"), kFirst, U'3', becomes("5/3", Next));
    // Composing takes the first character of the text, adds a slash and the typed digit, and looks
    // at neither caret nor selection. That is why the selected 5 in the next row is not replaced
    // by the 3.
    row("tile: caret before the digit still composes", "tile", box("5", 0), kLater, U'3',
        becomes("5/3", Next));
    row("tile: selected digit still composes", "tile", box("5", 0, 0, 1), kLater, U'3', becomes("5/3", Next));
    row("tile: 0 composes", "tile", box("0"), kLater, U'0', becomes("0/0", Next));
    row("tile: 6 composes", "tile", box("6"), kLater, U'6', becomes("6/6", Next));
    row("tile: mark and digit", "tile", box("-"), kLater, U'4', becomes("-/4", Next));
    // Only the first character survives: "54" and 3 give "5/3", and the 4 is dropped.
    row("tile: first character whatever it is", "tile", box("54"), kLater, U'3', becomes("5/3", Next));
    row("tile: slash after a digit", "tile", box("5"), kLater, U'/', becomes("5/", Stay, 2));
    // Once the text holds a slash, digits are inserted at the caret instead of composing, and the
    // focus stays even though the tile is now complete.
    row("tile: digit after a slash is inserted", "tile", box("5/"), kLater, U'3', becomes("5/3", Stay, 3));
    row("tile: slash into an empty box", "tile", box(""), kLater, U'/', becomes("/", Stay, 1));
    row("tile: digit after a lone slash", "tile", box("/"), kLater, U'4', becomes("/4", Stay, 2));
    row("tile: digit in front of a slash", "tile", box("/4", 0), kLater, U'3', becomes("3/4", Stay, 1));
    row("tile: slash in front of a digit", "tile", box("5", 0), kLater, U'/', becomes("/5", Stay, 1));
    row("tile: second slash within the limit", "tile", box("5/"), kLater, U'/', becomes("5//", Stay, 3));
    // The 4 is an accepted character, so there is no beep, but the box already holds its three
    // characters and nothing is selected to make room.
    row("tile: full box takes no digit", "tile", box("5/3"), kLater, U'4', nothing());
    row("tile: full box takes no slash", "tile", box("5/3", 1), kLater, U'/', nothing());
    // The length limit counts what is left after the selection is removed: "5/3" without its 3 is
    // "5/", so the 4 fits and gives "5/4" with the caret at 3.
    row("tile: selected half is replaced", "tile", box("5/3", 3, 2, 1), kLater, U'4',
        becomes("5/4", Stay, 3));
    row("tile: whole selection is replaced", "tile", box("5/3", 3, 0, 3), kLater, U'2',
        becomes("2", Stay, 1));
    row("tile: Backspace in the first box edits", "tile", box("5/3"), kFirst, Code::Backspace,
        becomes("5/", Stay, 2));
    row("tile: Backspace in the first box mid-text", "tile", box("5/3", 1), kFirst, Code::Backspace,
        becomes("/3", Stay, 0));
    row("tile: Backspace in the first box at its start", "tile", box("5/3", 0), kFirst, Code::Backspace,
        nothing());
    row("tile: Backspace in an empty first box", "tile", box(""), kFirst, Code::Backspace, nothing());
    // A selection is deleted as a whole, and the caret lands where it began: without the two
    // characters from position 1, "5/3" becomes "5" with the caret at 1.
    row("tile: Backspace deletes a selection in the first box", "tile", box("5/3", 3, 1, 2), kFirst,
        Code::Backspace, becomes("5", Stay, 1));
    row("tile: Backspace in a later box", "tile", box("5/3"), kLater, Code::Backspace,
        becomes("", Previous, -1, true));
    row("tile: Ctrl+U", "tile", box("5/3"), kLater, Code::CtrlU, becomes("", Stay));
    row("tile: Ctrl+U in the first box", "tile", box("-"), kFirst, Code::CtrlU, becomes("", Stay));
    row("tile: Esc is not the clear key", "tile", box("5/3"), kLater, Code::Esc, beeps());

    // Boxes whose state is out of range (caret or selection past the text) must not break.
    row("caret past the end", "append", box("1", 9), kLater, U'0', becomes("10", Next, 2));
    row("negative caret counts from the start", "append", box("1", -5), kLater, U'0', becomes("01", Next, 1));
    // The selection starts at 4 in a text of one character, so it covers nothing and the 5 stays.
    // The expected outcome still carries the text and a caret, unlike nothing().
    row("selection past the end", "tile", box("5", 1, 4, 3), kFirst, Code::Backspace, becomes("5", Stay, 1));
}

void KeystrokeTest::answerKey()
{
    QFETCH(QString, scheme);
    QFETCH(BoxState, state);
    QFETCH(EntryPosition, position);
    QFETCH(uint, code);
    QFETCH(KeyOutcome, outcome);
    QCOMPARE(decideAnswerKey(schemeNamed(scheme), state, position, char32_t(code)), outcome);
}

// There is no scheme or position column, since decideMinutesKey() takes only the state and the
// character. Each expected focus is Stay or left at its default.
void KeystrokeTest::minutesKey_data()
{
    QTest::addColumn<BoxState>("state");
    QTest::addColumn<uint>("code");
    QTest::addColumn<KeyOutcome>("outcome");

    auto row = [](const char *name, const BoxState &state, char32_t code, const KeyOutcome &outcome) {
        QTest::newRow(name) << state << uint(code) << outcome;
    };
    const auto Stay = FocusMove::Stay;
    row("digit at the end", box("25"), U'5', becomes("255", Stay, 3));
    // The text is edited as characters and not as a number, so the leading zero stays.
    row("digit at the start", box("25", 0), U'0', becomes("025", Stay, 1));
    row("digit in the middle", box("25", 1), U'9', becomes("295", Stay, 2));
    row("digit into an empty box", box(""), U'7', becomes("7", Stay, 1));
    row("digit over a selection", box("25", 0, 0, 2), U'3', becomes("3", Stay, 1));
    row("no length limit", box("123456789"), U'0', becomes("1234567890", Stay, 10));
    row("Backspace at the end", box("25"), Code::Backspace, becomes("2", Stay, 1));
    row("Backspace mid-text", box("25", 1), Code::Backspace, becomes("5", Stay, 0));
    row("Backspace at the start", box("25", 0), Code::Backspace, nothing());
    row("Backspace in an empty box", box(""), Code::Backspace, nothing());
    row("Backspace over a selection", box("125", 3, 1, 2), Code::Backspace, becomes("1", Stay, 1));
    row("Enter confirms", box("30"), Code::Enter, confirms());
    // Confirming does not depend on the text; an empty box gives the same outcome as "30".
    row("Enter in an empty box confirms", box(""), Code::Enter, confirms());
    // The element type is written out because the structured binding needs pairs, which nested
    // braces alone would not give. The codes include fullwidth 5, so only the plain digits 0 to 9
    // may count as digits.
    for (const auto &[name, code] : std::initializer_list<std::pair<const char *, char32_t>>{
             {"slash beeps", U'/'},
             {"letter beeps", U'a'},
             {"space beeps", U' '},
             {"minus beeps", U'-'},
             {"Ctrl+U beeps", Code::CtrlU},
             {"Esc beeps", Code::Esc},
             {"Ctrl+V beeps", 22},
             {"Cyrillic beeps", 0x430},
             {"fullwidth digit beeps", 0xFF15},
             {"emoji beeps", 0x1F600},
         })
        row(name, box("25"), code, beeps());
}

void KeystrokeTest::minutesKey()
{
    QFETCH(BoxState, state);
    QFETCH(uint, code);
    QFETCH(KeyOutcome, outcome);
    QCOMPARE(decideMinutesKey(state, char32_t(code)), outcome);
}

// Gives the program its main() with a QCoreApplication, so no display is needed. The moc include
// has to follow because the Q_OBJECT class is defined in a .cpp.
QTEST_GUILESS_MAIN(KeystrokeTest)
#include "keystroke_test.moc"
