#pragma once

#include "core/keystroke.h"

#include <QString>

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
enum class BoxTextFault {
    None,
    NotOneCharacter, // Replace: more than one character
    NotAccepted, // a character the scheme refuses
    TooLong, // more characters than maxLength
};

struct BoxTextVerdict {
    BoxTextFault fault = BoxTextFault::None;
    char32_t character = 0; // NotAccepted: the first refused character

    bool ok() const { return fault == BoxTextFault::None; }
    friend bool operator==(const BoxTextVerdict &, const BoxTextVerdict &) = default;
};

BoxTextVerdict answerBoxCanHold(const KeyScheme &scheme, const QString &text);

// A box of minutes (decideMinutesKey) holds digits only, any number of them.
BoxTextVerdict minutesBoxCanHold(const QString &text);

} // namespace tala
