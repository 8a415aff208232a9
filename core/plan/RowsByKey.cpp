#include "core/plan/RowsByKey.h"

#include <algorithm>

namespace core
{

RowsByKey::RowsByKey(const std::vector<PlanRow>& rows, QString PlanRow::*key)
{
    m_rows.reserve(static_cast<qsizetype>(rows.size()));
    for (int index = 0; index < static_cast<int>(rows.size()); ++index) {
        const QString& rowKey = rows[static_cast<std::size_t>(index)].*key;
        if (!rowKey.isEmpty())
            m_rows[rowKey].push_back(index);
    }
}

const std::vector<int>& RowsByKey::rowsOf(const QString& key) const
{
    static const std::vector<int> none;
    const auto found = m_rows.constFind(key);
    return found == m_rows.cend() ? none : *found;
}

void RowsByKey::move(int index, const QString& from, const QString& to)
{
    if (from == to)
        return;
    const auto left = m_rows.find(from);
    if (left != m_rows.end()) {
        std::vector<int>& rows = *left;
        const auto at = std::lower_bound(rows.begin(), rows.end(), index);
        if (at != rows.end() && *at == index)
            rows.erase(at);
        if (rows.empty())
            m_rows.erase(left);
    }
    if (to.isEmpty())
        return;
    std::vector<int>& rows = m_rows[to];
    rows.insert(std::lower_bound(rows.begin(), rows.end(), index), index);
}

} // namespace core
