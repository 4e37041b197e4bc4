// The check before scoring: the boxes that make it fail, and why.
#include "core/check.h"

#include <algorithm>

namespace tala {

// Finds the boxes of a sheet that fail the one check its window declares. The constructor
// prepares, for each grid, the entry-order indexes and a table of accepted ASCII characters; the
// exact-values branch reads both, while completeness goes straight through the declared boxes.
// Checking a sheet changes no member, so one object serves many sheets, but the declaration must
// not change after construction or the tables no longer match it.
SheetCheck::SheetCheck(const EntryWindowDecl &decl)
    : m_decl(&decl)
{
    m_inOrder.resize(decl.grids.size());
    for (const BoxRef &b : decl.entryOrder)
        for (size_t p = 0; p < decl.grids.size(); ++p)
            if (decl.grids[p].number == b.grid && b.index >= 0
                && size_t(b.index) < decl.grids[p].boxes.size())
                m_inOrder[p].push_back(b.index);
    // Sorting must come first, as unique drops only neighbouring duplicates: 4, 0, 4 becomes 0, 4,
    // so box 4 is reported once and after box 0.
    for (std::vector<int> &indexes : m_inOrder) {
        std::sort(indexes.begin(), indexes.end());
        indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    }
    for (size_t c = 0; c < m_acceptedAscii.size(); ++c)
        m_acceptedAscii[c] = decl.keys.accepted.contains(QChar(char16_t(c)));
}

std::vector<FailedBox> SheetCheck::failedBoxes(const AnswerSheet &answers) const
{
    const EntryWindowDecl &decl = *m_decl;
    std::vector<FailedBox> failed;
    switch (decl.check) {
    case Check::MarkEmpty:
        break;
    case Check::Completeness:
        for (const GridDecl &g : decl.grids) {
            const std::span<const QString> texts = answers.grid(g.number);
            // A text the sheet lacks counts as empty: with 3 texts for 5 boxes, indexes 3 and 4
            // fail.
            for (size_t i = 0; i < g.boxes.size(); ++i)
                if (i >= texts.size() || texts[i].isEmpty())
                    failed.push_back({{g.number, int(i)}, BoxFault::Empty});
        }
        break;
    case Check::ExactValues:
        for (size_t p = 0; p < decl.grids.size(); ++p) {
            const GridDecl &g = decl.grids[p];
            const std::span<const QString> texts = answers.grid(g.number);
            auto isAnswer = [&](const QString &text) {
                if (text.size() != 1)
                    return false;
                const char16_t c = text.at(0).unicode();
                // The table covers codes 0 to 127; any other character is searched for in the
                // accepted ones.
                return c < m_acceptedAscii.size() ? m_acceptedAscii[c]
                                                  : decl.keys.accepted.contains(text.at(0));
            };
            for (const int i : m_inOrder[p])
                if (!(size_t(i) < texts.size() && isAnswer(texts[size_t(i)])))
                    failed.push_back({{g.number, i}, BoxFault::NotAnAnswer});
        }
        break;
    }
    return failed;
}

std::vector<FailedBox> failedBoxes(const EntryWindowDecl &decl, const AnswerSheet &answers)
{
    return SheetCheck(decl).failedBoxes(answers);
}

} // namespace tala
