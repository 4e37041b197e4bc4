#include "core/check.h"

#include <set>
#include <utility>

namespace tala {

std::vector<FailedBox> failedBoxes(const EntryWindowDecl &decl, const AnswerSheet &answers)
{
    std::vector<FailedBox> failed;
    if (decl.check == Check::MarkEmpty)
        return failed;
    std::set<std::pair<int, int>> inOrder;
    for (const BoxRef &b : decl.entryOrder)
        inOrder.insert({b.grid, b.index});
    for (const GridDecl &g : decl.grids) {
        for (int i = 0; i < int(g.boxes.size()); ++i) {
            const BoxRef box{g.number, i};
            const QString text = answers.text(box);
            if (decl.check == Check::Completeness) {
                if (text.isEmpty())
                    failed.push_back({box, BoxFault::Empty});
            } else if (inOrder.count({g.number, i})
                       && !(text.size() == 1 && decl.keys.accepted.contains(text.at(0)))) {
                failed.push_back({box, BoxFault::NotAnAnswer});
            }
        }
    }
    return failed;
}

} // namespace tala
