// Keystroke decisions of every method's entry window, played out over the window's whole entry
// order as the entry window carries them out: the outcome's text and caret go into the box, a
// clearPrevious empties the previous box in entry order, the focus moves on or back. The
// operator's other edits of a box are played too: moving the caret, selecting, Delete (a box
// lets characters be removed, never added), "Очистить". Afterwards every box must still hold
// only what its keystroke scheme allows.
//
// The input: a method, then operations, each an opcode byte and its operands (fuzzinput.h).
#include "core/answervalue.h"
#include "core/keystroke.h"
#include "fuzzinput.h"
#include "methods/method.h"

#include <vector>

using namespace tala;
using fuzzing::quoted;

namespace {

constexpr const char *kTarget = "keystroke_fuzz";
const QChar kSlash = QLatin1Char('/');

// An answer box as the line edit holds it.
struct Box {
    QString text;
    int cursor = 0;
    int selectionStart = -1;
    int selectionLength = 0;
};

BoxState stateOf(const Box &b)
{
    return {b.text, b.cursor, b.selectionStart, b.selectionLength};
}

// What AnswerBox::setAnswerText does: the text, the caret where asked (-1: at the end), no selection.
void put(Box &b, const QString &text, int cursor = -1)
{
    b.text = text;
    b.cursor = cursor < 0 ? int(text.size()) : cursor;
    b.selectionStart = -1;
    b.selectionLength = 0;
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Whether `part` is `whole` with some characters taken out.
bool isSubsequence(const QString &part, const QString &whole)
{
    qsizetype j = 0;
    for (qsizetype i = 0; i < whole.size() && j < part.size(); ++i)
        if (whole.at(i) == part.at(j))
            ++j;
    return j == part.size();
}

bool isAccepted(const KeyScheme &keys, char32_t code)
{
    return code <= 0xFFFF && keys.accepted.contains(QChar(char16_t(code)));
}

struct Window {
    const Method *method = nullptr;
    const EntryWindowDecl *decl = nullptr;
    std::vector<Box> boxes; // in entry order
    Box minutes;            // the time box, where the window has one
    // Where the focus is: a box of the entry order, the time box, or a button (typing goes nowhere).
    size_t focus = 0;
    size_t minutesFocus() const { return boxes.size(); }
    size_t buttonFocus() const { return boxes.size() + 1; }

    [[noreturn]] void fail(const QString &what) const
    {
        fuzzing::fail(
            kTarget, decl->caption + QStringLiteral(" (") + method->menuEntry + QStringLiteral("): ") + what);
    }

    QString boxLabel(size_t k) const
    {
        return boxName(decl->entryOrder[k]) + QStringLiteral(" holds ") + quoted(boxes[k].text);
    }

    // What a box of the entry order may ever hold, for each way of typing (core/keystroke.cpp):
    // - every character one of the accepted ones, and never more than maxLength of them;
    // - Replace: the box holds the one character typed, so at most one;
    // - Append: accepted characters inserted at the caret, nothing more to say;
    // - Tile: digits and "/" only. A digit after a first character composes first/digit, but
    //   inserting at the caret replaces a selection, so a digit typed over the "/" of a tile
    //   leaves three digits: beyond the characters and the length, a tile box has no fixed shape
    //   (checkOutcome checks the composition itself).
    void checkBox(size_t k) const
    {
        const KeyScheme &keys = decl->keys;
        const QString &t = boxes[k].text;
        for (QChar c : t)
            if (!keys.accepted.contains(c))
                fail(boxLabel(k) + QStringLiteral(", a character its scheme does not accept"));
        if (keys.maxLength > 0 && t.size() > keys.maxLength)
            fail(boxLabel(k) + QStringLiteral(", longer than %1").arg(keys.maxLength));
        switch (keys.typing) {
        case Typing::Replace:
            if (t.size() > 1)
                fail(boxLabel(k) + QStringLiteral(", more than the one character a Replace box holds"));
            break;
        case Typing::Append:
            break;
        case Typing::Tile:
            for (QChar c : t)
                if (!isDigit(c) && c != kSlash)
                    fail(boxLabel(k) + QStringLiteral(", neither a digit nor \"/\" in a tile"));
            break;
        }
        const Box &b = boxes[k];
        if (b.cursor < 0 || b.cursor > t.size())
            fail(boxLabel(k) + QStringLiteral(", caret at %1").arg(b.cursor));
    }

    // What one outcome must be: a refused key beeps and changes nothing, the clear key empties
    // the box, Backspace takes characters out, an accepted character is put in as its way of
    // typing says. From a wild state (a caret or selection outside the text) an edit may do nothing.
    void checkOutcome(size_t k, const BoxState &before, const EntryPosition &position, char32_t code,
                      const KeyOutcome &o, bool wild) const
    {
        const KeyScheme &keys = decl->keys;
        const QString what = boxName(decl->entryOrder[k]) + QStringLiteral(" holding ") + quoted(before.text)
            + QStringLiteral(", caret %1, selection %2+%3, code %4: ")
                  .arg(before.cursor)
                  .arg(before.selectionStart)
                  .arg(before.selectionLength)
                  .arg(uint(code));
        if (o.beep && (o.text || o.clearPrevious || o.focus != FocusMove::Stay))
            fail(what + QStringLiteral("a refused key changed something"));
        if (o.confirm)
            fail(what + QStringLiteral("an answer box confirmed"));
        if (o.text && (o.cursor < -1 || o.cursor > o.text->size()))
            fail(what
                 + QStringLiteral("caret %1 outside the new text %2").arg(o.cursor).arg(quoted(*o.text)));
        if (o.clearPrevious && (!position.hasPrevious || o.focus != FocusMove::Previous))
            fail(what + QStringLiteral("cleared a previous box without stepping back to it"));
        const bool editing = code == Code::Backspace || code == keys.clearKey;
        const bool accepted = isAccepted(keys, code);
        if (!editing && !accepted && !o.beep)
            fail(what + QStringLiteral("a character the scheme does not accept did not beep"));
        if (o.beep && (editing || accepted))
            fail(what + QStringLiteral("an accepted or editing key beeped"));
        if (code == keys.clearKey && code != Code::Backspace
            && (!o.text || !o.text->isEmpty() || o.focus != FocusMove::Stay))
            fail(what + QStringLiteral("the clear key did not empty the box"));
        // Backspace empties the box or takes characters out of it, at least one from a real state.
        if (code == Code::Backspace && o.text
            && (!isSubsequence(*o.text, before.text)
                || (!wild && !o.text->isEmpty() && o.text->size() == before.text.size())))
            fail(what + QStringLiteral("Backspace left %1").arg(quoted(*o.text)));
        if (accepted && keys.typing == Typing::Replace
            && (o.text != QString(QChar(char16_t(code))) || o.focus != FocusMove::Next))
            fail(what + QStringLiteral("a Replace box does not hold just the typed character"));
        if (!accepted || keys.typing == Typing::Replace)
            return;
        const QChar c{char16_t(code)};
        if (keys.typing == Typing::Tile && c != kSlash && !before.text.isEmpty()
            && !before.text.contains(kSlash)) {
            const QString tile = before.text.left(1) + kSlash + c;
            if (o.text != tile || o.focus != FocusMove::Next)
                fail(what + QStringLiteral("the digit did not compose the tile %1").arg(quoted(tile)));
            return;
        }
        // Inserted at the caret: the new text is the old one, less perhaps a selection, with the
        // character just before the new caret; or, in a full box, nothing happens.
        if (!o.text)
            return;
        const qsizetype caret = o.cursor < 0 ? o.text->size() : o.cursor;
        QString rest = *o.text;
        if (caret < 1 || rest.at(caret - 1) != c || !isSubsequence(rest.remove(caret - 1, 1), before.text))
            fail(what
                 + QStringLiteral("%1 with the caret at %2 is not the character inserted at the caret")
                       .arg(quoted(*o.text))
                       .arg(o.cursor));
        const FocusMove expected = keys.typing == Typing::Append ? FocusMove::Next : FocusMove::Stay;
        if (o.focus != expected)
            fail(what + QStringLiteral("the focus moves wrongly after an insertion"));
    }

    // EntryWindow::characterTyped for a box of the entry order.
    void type(size_t k, char32_t code, bool wildState, fuzzing::Input &in)
    {
        EntryPosition position;
        position.hasPrevious = k > 0;
        position.previousInOtherGrid = k > 0 && decl->entryOrder[k - 1].grid != decl->entryOrder[k].grid;
        BoxState state = stateOf(boxes[k]);
        if (wildState) {
            // A caret and selection no line edit would report: the decision must still keep
            // the box within its scheme.
            state.cursor = int(int16_t(in.u16()));
            state.selectionStart = int(int16_t(in.u16()));
            state.selectionLength = int(int16_t(in.u16()));
        }
        const KeyOutcome o = decideAnswerKey(decl->keys, state, position, code);
        checkOutcome(k, state, position, code, o, wildState);
        if (o.text)
            put(boxes[k], *o.text, o.cursor);
        if (o.clearPrevious && k > 0)
            put(boxes[k - 1], QString());
        switch (o.focus) {
        case FocusMove::Stay:
            break;
        case FocusMove::Next:
            focus = k + 1 < boxes.size() ? k + 1 : buttonFocus();
            break;
        case FocusMove::Previous:
            if (k > 0)
                focus = k - 1;
            break;
        }
        checkBox(k);
        if (k > 0)
            checkBox(k - 1);
    }

    // EntryWindow::characterTyped for the time box, with the message after Enter answered OK.
    void typeMinutes(char32_t code)
    {
        const MinutesBoxDecl &t = *decl->minutesBox;
        const QString before = minutes.text;
        const KeyOutcome o = decideMinutesKey(stateOf(minutes), code);
        const QString what = QStringLiteral("time box holding ") + quoted(before)
            + QStringLiteral(", code %1: ").arg(uint(code));
        const bool digit = code >= U'0' && code <= U'9';
        if (o.beep != !(digit || code == Code::Backspace || code == Code::Enter))
            fail(what + QStringLiteral("a digit, Backspace or Enter beeped, or another key did not"));
        if (o.beep && (o.text || o.confirm))
            fail(what + QStringLiteral("a refused key changed something"));
        if (o.confirm != (code == Code::Enter))
            fail(what + QStringLiteral("only Enter confirms"));
        if (o.clearPrevious || o.focus != FocusMove::Stay)
            fail(what + QStringLiteral("the time box moved the focus or cleared another box"));
        if (o.text && (o.cursor < -1 || o.cursor > o.text->size()))
            fail(what + QStringLiteral("caret %1 outside the new text").arg(o.cursor));
        if (o.text)
            put(minutes, *o.text, o.cursor);
        if (o.confirm && leadingNumber(minutes.text) > t.limit)
            put(minutes, QString());
        for (QChar c : minutes.text)
            if (!isDigit(c))
                fail(what + QStringLiteral("the time box holds ") + quoted(minutes.text));
        if (o.confirm && leadingNumber(minutes.text) > t.limit)
            fail(what + QStringLiteral("a confirmed time above the limit"));
    }
};

// A character code: mostly the scheme's own characters, then the editing keys, then anything.
char32_t pickCode(fuzzing::Input &in, const KeyScheme &keys)
{
    // clang-format off
    static const char32_t special[] = {
        Code::Backspace, Code::Enter, Code::Esc, Code::CtrlU, 9, 127, 0, U' ', U'-', U'/', U'0', U'5',
        U'7', U'9', U'+', U'.', U',', U'x', U'Д', 0xFF11 /* fullwidth 1 */, 0x10000, 0x110000 /* several at once */,
    };
    // clang-format on
    switch (in.byte() % 8) {
    case 0:
    case 1:
    case 2:
        return keys.accepted.isEmpty()
            ? U'1'
            : keys.accepted.at(qsizetype(in.below(size_t(keys.accepted.size())))).unicode();
    case 3:
        return Code::Backspace;
    case 4:
        return in.flag() ? keys.clearKey : special[in.below(std::size(special))];
    case 5: // any one-byte code, controls and Latin-1 included: the neighbours of the accepted ones
        return in.byte();
    case 6:
        return in.u16();
    default:
        return in.u32() % 0x110001;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::Input in(data, size);
    const std::vector<Method> &list = methods();
    Window w;
    w.method = &list[in.below(list.size())];
    w.decl = &entryDeclaration(*w.method);
    if (w.decl->entryOrder.empty())
        return 0;
    w.boxes.resize(w.decl->entryOrder.size());
    if (w.decl->minutesBox)
        put(w.minutes, w.decl->minutesBox->initialText);

    for (int step = 0; step < 4096 && !in.atEnd(); ++step) {
        const bool onMinutes = w.focus == w.minutesFocus();
        Box *current = w.focus < w.boxes.size() ? &w.boxes[w.focus]
            : onMinutes && w.decl->minutesBox   ? &w.minutes
                                                : nullptr;
        const uint8_t op = in.byte() % 12;
        switch (op) {
        case 0: { // a click into another box, the time box or a button
            w.focus = in.below(w.boxes.size() + 2);
            break;
        }
        case 1: // the caret moved (arrows, Home, End, a click)
            if (current) {
                current->cursor = int(in.below(size_t(current->text.size()) + 1));
                current->selectionStart = -1;
                current->selectionLength = 0;
            }
            break;
        case 2: // a selection (Shift+arrows, the mouse)
            if (current) {
                const int start = int(in.below(size_t(current->text.size()) + 1));
                const int length = int(in.below(size_t(current->text.size() - start) + 1));
                current->selectionStart = length > 0 ? start : -1;
                current->selectionLength = length;
                current->cursor = start + length;
            }
            break;
        case 3: // Delete or Cut: the line edit removes the selection, or the character after the caret
            if (current) {
                const bool selected = current->selectionStart >= 0 && current->selectionLength > 0;
                const int at = selected ? current->selectionStart : current->cursor;
                if (!selected && at >= current->text.size())
                    break;
                QString text = current->text;
                text.remove(at, selected ? current->selectionLength : 1);
                put(*current, text, at);
                if (w.focus < w.boxes.size())
                    w.checkBox(w.focus);
            }
            break;
        case 4: // "Очистить" (and a rating switch): every answer box empty
            for (Box &b : w.boxes)
                put(b, QString());
            break;
        default: { // a typed character; now and then from a state no line edit reports
            const char32_t code = pickCode(in, w.decl->keys);
            if (w.focus < w.boxes.size())
                w.type(w.focus, code, op == 5, in);
            else if (onMinutes && w.decl->minutesBox)
                w.typeMinutes(code);
            break;
        }
        }
    }
    return 0;
}
