#pragma once

#include "core/plan/PlanRow.h"

#include <QHash>
#include <QString>

#include <vector>

namespace core
{

// The rows of a plan by the address their 更新后设备IP stands for (PlanRow::newIpKey), each address's rows in their
// order. It is kept as a row's address changes, so that the rows sharing an address are found without looking at
// every row.
class NewAddressRows
{
public:
    NewAddressRows() = default;
    explicit NewAddressRows(const std::vector<PlanRow>& rows);

    // The rows whose key this is, in order; none for a key no row has.
    const std::vector<int>& rowsOf(const QString& key) const;
    // The row at index now stands for to instead of from.
    void move(int index, const QString& from, const QString& to);

private:
    QHash<QString, std::vector<int>> m_rows;
};

} // namespace core
