// The keystroke decision: what a key does in an answer box under its window's scheme.
#include "core/keystroke.h"

namespace tala {

namespace {

bool hasSelection(const BoxState &box)
{
    // Both parts must hold: the default start of -1 means no selection, and a start with length 0
    // is only a caret.
    return box.selectionStart >= 0 && box.selectionLength > 0;
}

KeyOutcome beep()
{
    KeyOutcome o;
    o.beep = true;
    return o;
}

// The text is always set here, so an empty string empties the box, while an unset text leaves it
// unchanged.
KeyOutcome setText(const QString &text, FocusMove focus, int cursor = -1)
{
    KeyOutcome o;
    o.text = text;
    o.cursor = cursor;
    o.focus = focus;
    return o;
}

// Normal editing, as a plain text box does it, where the scheme lets a key through.
KeyOutcome insertAtCaret(const BoxState &box, QChar c, int maxLength);
KeyOutcome deleteBeforeCaret(const BoxState &box);

KeyOutcome tileKey(const KeyScheme &scheme, const BoxState &box, QChar c)
{
    const QChar slash = QLatin1Char('/');
    // The first character alone is kept, so "3" then 5 gives "3/5" and "12" then 5 gives "1/5",
    // wherever the caret stands. An empty box, a typed slash or a text that already has one goes
    // to the plain insertion.
    if (c != slash && !box.text.isEmpty() && !box.text.contains(slash))
        return setText(box.text.left(1) + slash + c, FocusMove::Next);
    return insertAtCaret(box, c, scheme.maxLength);
}

KeyOutcome insertAtCaret(const BoxState &box, QChar c, int maxLength)
{
    QString text = box.text;
    int at = qBound(0, box.cursor, int(text.size()));
    if (hasSelection(box)) {
        const int start = qBound(0, box.selectionStart, int(text.size()));
        text.remove(start, box.selectionLength);
        at = start;
    }
    // Checked after the selection is removed, so a full box still takes a character typed over
    // selected text: with a limit of 3, "123" with "2" selected takes 7 and becomes "173".
    if (maxLength > 0 && text.size() >= maxLength)
        return {}; // a full box takes nothing more, silently, as a plain box with a length limit
    text.insert(at, c);
    return setText(text, FocusMove::Stay, at + 1);
}

KeyOutcome deleteBeforeCaret(const BoxState &box)
{
    QString text = box.text;
    if (hasSelection(box)) {
        const int start = qBound(0, box.selectionStart, int(text.size()));
        text.remove(start, box.selectionLength);
        return setText(text, FocusMove::Stay, start);
    }
    // The caret is clamped to the text, so the index removed below is valid; at 0 nothing changes
    // and nothing beeps.
    const int at = qBound(0, box.cursor, int(text.size()));
    if (at == 0)
        return {};
    text.remove(at - 1, 1);
    return setText(text, FocusMove::Stay, at - 1);
}

} // namespace

KeyOutcome decideAnswerKey(const KeyScheme &scheme, const BoxState &box, const EntryPosition &position,
                           char32_t code)
{
    if (code == Code::Backspace) {
        if (!position.hasPrevious) {
            if (scheme.firstBoxBackspaceEdits)
                return deleteBeforeCaret(box);
            return setText(QString(), FocusMove::Stay);
        }
        KeyOutcome o = setText(QString(), FocusMove::Previous);
        o.clearPrevious = !(position.previousInOtherGrid && scheme.stepBackAcrossGridsKeepsPrevious);
        return o;
    }
    // Tested before the accepted characters, so the clear key empties the box even if the scheme
    // also accepts it.
    if (code == scheme.clearKey)
        return setText(QString(), FocusMove::Stay);
    // The range check comes first because the cast keeps only 16 bits: 0x10031 would otherwise
    // pass as "1".
    if (code <= 0xFFFF && scheme.accepted.contains(QChar(char16_t(code)))) {
        const QChar c{char16_t(code)};
        switch (scheme.typing) {
        case Typing::Replace:
            return setText(QString(c), FocusMove::Next);
        case Typing::Append: {
            KeyOutcome o = insertAtCaret(box, c, scheme.maxLength);
            // An unset text means the box was full; returning here keeps the focus in it.
            if (!o.text)
                return o;
            o.focus = FocusMove::Next;
            return o;
        }
        case Typing::Tile:
            return tileKey(scheme, box, c);
        }
    }
    return beep();
}

KeyOutcome decideMinutesKey(const BoxState &box, char32_t code)
{
    if (code == Code::Backspace)
        return deleteBeforeCaret(box);
    if (code == Code::Enter) {
        KeyOutcome o;
        o.confirm = true;
        return o;
    }
    if (code >= U'0' && code <= U'9')
        return insertAtCaret(box, QChar(char16_t(code)), 0);
    return beep();
}

} // namespace tala
