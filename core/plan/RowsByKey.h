#pragma once

#include "core/plan/PlanRow.h"

#include <QHash>
#include <QString>

#include <vector>

namespace core
{

// The rows of a plan by one of their keys (PlanRow::newIpKey, PlanRow::macKey), each key's rows in their order. It is
// kept as a row's key changes, so that the rows sharing a key are found without looking at every row. An empty key
// names nothing to share: its rows are in no list.
class RowsByKey
{
public:
    RowsByKey() = default;
    RowsByKey(const std::vector<PlanRow>& rows, QString PlanRow::*key);

    // The rows whose key this is, in order; none for a key no row has, or the empty one.
    const std::vector<int>& rowsOf(const QString& key) const;
    // The row at index now has the key to instead of from.
    void move(int index, const QString& from, const QString& to);

private:
    QHash<QString, std::vector<int>> m_rows;
};

// The keys of a plan's rows that no two rows may share: the address a row's 更新后设备IP stands for and the box its
// 设备MAC names.
struct PlanKeys {
    PlanKeys() = default;
    explicit PlanKeys(const std::vector<PlanRow>& rows)
        : newAddress(rows, &PlanRow::newIpKey)
        , deviceMac(rows, &PlanRow::macKey)
    {
    }

    RowsByKey newAddress;
    RowsByKey deviceMac;
};

} // namespace core
