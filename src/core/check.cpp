/*
 * Finds the boxes that keep an answer sheet from being scored. The constructor turns the entry
 * order into one flag per box, and failedBoxes() walks the grids as the window's kind of check
 * asks, so a further sheet needs no new search of the entry order.
 */
#include "core/check.h"

namespace tala {

SheetCheck::SheetCheck(const EntryWindowDecl &decl)
    : m_decl(&decl)
{
    m_inOrder.reserve(decl.grids.size());
    for (const GridDecl &g : decl.grids)
        m_inOrder.emplace_back(g.boxes.size(), false);
    // Flags are kept by the grid's position in the declaration, not by its number; a reference
    // whose index lies outside its grid sets nothing.
    for (const BoxRef &b : decl.entryOrder)
        for (size_t p = 0; p < decl.grids.size(); ++p)
            if (decl.grids[p].number == b.grid && b.index >= 0 && size_t(b.index) < m_inOrder[p].size())
                m_inOrder[p][size_t(b.index)] = true;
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
            // Boxes beyond the sheet's texts count as empty: 3 texts for 5 boxes add boxes 3 and
            // 4.
            for (size_t i = 0; i < g.boxes.size(); ++i)
                if (i >= texts.size() || texts[i].isEmpty())
                    failed.push_back({{g.number, int(i)}, BoxFault::Empty});
        }
        break;
    case Check::ExactValues:
        for (size_t p = 0; p < decl.grids.size(); ++p) {
            const GridDecl &g = decl.grids[p];
            const std::span<const QString> texts = answers.grid(g.number);
            const std::vector<bool> &inOrder = m_inOrder[p];
            // The size is tested first, so at(0) is not asked of an empty text.
            for (size_t i = 0; i < g.boxes.size(); ++i)
                if (inOrder[i]
                    && !(i < texts.size() && texts[i].size() == 1
                         && decl.keys.accepted.contains(texts[i].at(0))))
                    failed.push_back({{g.number, int(i)}, BoxFault::NotAnAnswer});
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
