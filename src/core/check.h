// The check before scoring.
#pragma once

#include "core/scoring.h"
#include "core/windowdecl.h"

#include <array>
#include <vector>

namespace tala {

// Why a box makes the check before scoring fail.
enum class BoxFault {
    Empty,       // the completeness check: the box holds nothing
    NotAnAnswer, // the exact-values check: the box holds anything but one accepted character
};

struct FailedBox {
    BoxRef box;
    BoxFault fault;

    friend bool operator==(const FailedBox &, const FailedBox &) = default;
};

// The check before scoring of one entry window, with what it needs of the declaration worked out
// once, so that asking it for many sheets (tala score) costs no more than looking at their boxes.
// The declaration must outlive it.
class SheetCheck {
public:
    explicit SheetCheck(const EntryWindowDecl &decl);

    // The boxes that make the window's check before scoring fail, in grid and index order, every
    // box examined (no early stop). Empty when the check passes, and always for a window without
    // a check. Boxes outside the entry order are examined by the completeness check as they are
    // (spare boxes hold their spare text), and not at all by the exact-values check.
    std::vector<FailedBox> failedBoxes(const AnswerSheet &answers) const;

private:
    const EntryWindowDecl *m_decl;
    // By grid of the declaration: the indexes of its boxes in the entry order, ascending. With
    // the table below, made once: looking along every grid and along the accepted characters for
    // every box made this check cost tala score 13,700 instructions a Leary row, 2,900 with
    // them (bench/score --instructions).
    std::vector<std::vector<int>> m_inOrder;
    // Whether each ASCII character is one the keys accept.
    std::array<bool, 128> m_acceptedAscii{};
};

// SheetCheck(decl).failedBoxes(answers), for a single sheet.
std::vector<FailedBox> failedBoxes(const EntryWindowDecl &decl, const AnswerSheet &answers);

} // namespace tala
