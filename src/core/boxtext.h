// What an entry window's keystrokes can leave in a box, for answers that arrive by file.
#pragma once

#include "core/keystroke.h"

#include <QString>
#include <QStringView>

namespace tala {

// What the keystrokes of an entry window can leave in its boxes, for answers that arrive by
// another way than the keyboard (an answer sheet read from a file): a text the operator could
// not have typed is refused rather than scored.
//
// The operator types with the keystroke decision (decideAnswerKey), may put the caret anywhere,
// select, and remove characters with Delete or by cutting; nothing can be pasted. So a box can hold
// - Replace: nothing, or exactly one accepted character;
// - Append and Tile: any text made of accepted characters, up to maxLength when there is one
//   (a tile "3/5" is composed by the keys "3" and "5", but "35" and "/" can be left too).
// A window that marks its empty boxes when it scores (a "-", say) leaves the mark in the box, and
// the keys edit around it: a digit typed into "-" composes "-/4", and the mark's characters may
// then stand anywhere among the typed ones, or be removed. So the box can also hold
// - Replace: what is left of the mark (its characters in its order, each at most once);
// - Append and Tile: accepted characters and what is left of the mark among them, up to maxLength.
enum class BoxTextFault {
    None,
    NotOneCharacter, // Replace: more than one character
    NotAccepted,     // a character the scheme refuses
    TooLong,         // more characters than maxLength
    MarkRepeated,    // a character of the mark more often than the mark has it (or out of its order)
};

struct BoxTextVerdict {
    BoxTextFault fault = BoxTextFault::None;
    char32_t character = 0; // NotAccepted: the first refused character

    bool ok() const { return fault == BoxTextFault::None; }
    friend bool operator==(const BoxTextVerdict &, const BoxTextVerdict &) = default;
};

// `mark`: what the window writes into an empty box when it scores; empty for a window that
// writes none.
BoxTextVerdict answerBoxCanHold(const KeyScheme &scheme, const QString &text, QStringView mark = {});

// A box of minutes (decideMinutesKey) holds digits only, any number of them.
BoxTextVerdict minutesBoxCanHold(const QString &text);

} // namespace tala
