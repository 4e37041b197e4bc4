// The keystroke decision of an answer box.
#pragma once

#include <QString>

#include <optional>

namespace tala {

namespace Code {
constexpr char32_t Backspace = 8;
constexpr char32_t Enter = 13;
constexpr char32_t CtrlU = 21;
constexpr char32_t Esc = 27;
} // namespace Code

// How an accepted answer character is put into its box.
enum class Typing {
    Replace, // the box holds exactly the typed character, the focus moves on
    Append,  // the character is inserted at the caret, the focus moves on
    Tile,    // domino tiles: a digit after a first character composes "d/d" and moves on;
             // otherwise digits and "/" are inserted at the caret and the focus stays
};

// The keystroke scheme of a window's answer boxes.
struct KeyScheme {
    QString accepted;                // the accepted answer characters
    char32_t clearKey = Code::CtrlU; // empties the current box
    Typing typing = Typing::Replace;
    int maxLength = 0;                             // 0: no limit
    bool firstBoxBackspaceEdits = false;           // Backspace in the first box edits it normally
    bool stepBackAcrossGridsKeepsPrevious = false; // Backspace into another grid keeps that box
};

// What the box holds when a character arrives.
struct BoxState {
    QString text;
    int cursor = 0;
    int selectionStart = -1; // -1: no selection
    int selectionLength = 0;
};

// Where the box stands in the entry order.
struct EntryPosition {
    bool hasPrevious = false; // not the first box
    bool previousInOtherGrid = false;
};

enum class FocusMove { Stay, Next, Previous };

struct KeyOutcome {
    bool beep = false;
    std::optional<QString> text; // the current box's new text; unset: unchanged
    int cursor = -1;             // caret after the change; -1: end of text
    bool clearPrevious = false;  // empty the previous box in entry order
    FocusMove focus = FocusMove::Stay;
    bool confirm = false; // Enter in a box that confirms its value (the time box)

    friend bool operator==(const KeyOutcome &, const KeyOutcome &) = default;
};

// The decision for one character typed into an answer box.
KeyOutcome decideAnswerKey(const KeyScheme &scheme, const BoxState &box, const EntryPosition &position,
                           char32_t code);

// The decision for one character typed into a box holding a number of minutes: digits and
// Backspace edit normally, Enter confirms, everything else beeps.
KeyOutcome decideMinutesKey(const BoxState &box, char32_t code);

} // namespace tala
