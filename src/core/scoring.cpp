// The scoring contract: the box texts a scoring step reads, the label texts it writes.
#include "core/scoring.h"

#include <algorithm>

namespace tala {

// text() and field() return references, so their answer for a missing box has to be an object that
// outlives the call.
const QString AnswerSheet::s_noText;

AnswerSheet::AnswerSheet(std::map<int, std::vector<QString>> grids, std::map<QString, QString> fields)
{
    size_t total = 0;
    for (const auto &[number, texts] : grids)
        total += texts.size();
    m_grids.reserve(grids.size());
    m_texts.reserve(total);
    for (auto &[number, texts] : grids) {
        // The offset is taken before the grid's texts are appended. Grids 1 and 2 with 3 and 2
        // texts become {1, 0, 3} and {2, 3, 2}.
        m_grids.push_back({number, m_texts.size(), texts.size()});
        for (QString &t : texts)
            m_texts.push_back(std::move(t));
    }
    // The map hands its names over in ascending order, which the binary search in setField relies
    // on.
    m_fields.reserve(fields.size());
    for (auto &[name, text] : fields)
        m_fields.emplace_back(name, std::move(text));
}

const QString &AnswerSheet::field(const QString &name) const
{
    for (const auto &[n, text] : m_fields)
        if (n == name)
            return text;
    return s_noText;
}

QString *AnswerSheet::box(BoxRef box)
{
    // A negative index turns into a huge size_t and fails the same bounds test as one too large.
    for (const Grid &g : m_grids)
        if (g.number == box.grid)
            return size_t(box.index) < g.size ? &m_texts[g.first + size_t(box.index)] : nullptr;
    return nullptr;
}

void AnswerSheet::setField(const QString &name, QString text)
{
    // Inserting at the lower bound keeps m_fields sorted and each name single.
    const auto at = std::lower_bound(m_fields.begin(), m_fields.end(), name,
                                     [](const auto &f, const QString &n) { return f.first < n; });
    if (at != m_fields.end() && at->first == name)
        at->second = std::move(text);
    else
        m_fields.emplace(at, name, std::move(text));
}

} // namespace tala
