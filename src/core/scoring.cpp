#include "core/scoring.h"

namespace tala {

AnswerSheet::AnswerSheet(std::map<int, std::vector<QString>> grids, std::map<QString, QString> fields)
    : m_grids(std::move(grids))
    , m_fields(std::move(fields))
{
}

QString AnswerSheet::text(int grid, int index) const
{
    const auto it = m_grids.find(grid);
    if (it == m_grids.end() || index < 0 || size_t(index) >= it->second.size())
        return {};
    return it->second[size_t(index)];
}

QString AnswerSheet::field(const QString &name) const
{
    const auto it = m_fields.find(name);
    return it == m_fields.end() ? QString() : it->second;
}

} // namespace tala
