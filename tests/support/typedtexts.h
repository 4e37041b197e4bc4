#pragma once

// Every text the operator can leave in an answer box, found by trying the keystroke decision
// itself: for tests that hold a rule of what a box can hold (core/boxtext.h) against the keys.

#include "core/keystroke.h"

#include <QString>

#include <set>
#include <vector>

namespace typedtexts {

// Every text the operator can leave in a box from an empty one, up to `limit` characters: every
// key of the alphabet (and Backspace and the clearing key) at every caret position and over
// every selection, in the first box and in a later one; Delete over every selection; and, in a
// window that marks its empty boxes when it scores, the mark written into an empty box.
inline std::set<QString> reachable(const tala::KeyScheme &keys, const QString &alphabet, int limit,
                                   const QString &mark = {})
{
    using namespace tala;
    std::vector<char32_t> codes{Code::Backspace, keys.clearKey};
    for (QChar c : alphabet)
        codes.push_back(c.unicode());
    std::set<QString> seen{QString()};
    std::vector<QString> todo{QString()};
    auto reach = [&](const QString &t) {
        if (t.size() <= limit && seen.insert(t).second)
            todo.push_back(t);
    };
    while (!todo.empty()) {
        const QString text = todo.back();
        todo.pop_back();
        if (text.isEmpty() && !mark.isEmpty())
            reach(mark); // "Результат"
        const int n = int(text.size());
        std::vector<BoxState> states;
        for (int caret = 0; caret <= n; ++caret)
            states.push_back({text, caret, -1, 0});
        for (int start = 0; start < n; ++start)
            for (int length = 1; start + length <= n; ++length) {
                states.push_back({text, start + length, start, length});
                reach(QString(text).remove(start, length)); // Delete, or cutting
            }
        for (const BoxState &state : states)
            for (bool hasPrevious : {false, true})
                for (char32_t code : codes) {
                    const KeyOutcome o = decideAnswerKey(keys, state, {hasPrevious, false}, code);
                    if (o.text)
                        reach(*o.text);
                }
    }
    return seen;
}

} // namespace typedtexts
