#pragma once

#include "core/text/Text.h"
#include "ui/find/FoundDevice.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>

#include <vector>

namespace gui
{

// The boxes a sweep found, one row per address, in the order they came; the view sorts them through a proxy by
// SortRole (the address as a number, the round trip in ms).
class FoundModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { IpColumn, MacColumn, MakerColumn, RoundTripColumn, StatusColumn, ColumnCount };
    static constexpr int SortRole = Qt::UserRole;

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void clear();
    // A new row, or the row of its address brought up to date.
    void add(const FoundDevice& device);
    // Every row's 状态 anew, in one change of the table.
    void setStatuses(const std::vector<core::Text>& statuses);
    const std::vector<FoundDevice>& rows() const { return m_rows; }
    const FoundDevice& row(int index) const { return m_rows[static_cast<std::size_t>(index)]; }

private:
    std::vector<FoundDevice> m_rows;
    QHash<net::Ipv4Address, int> m_byAddress;
};

// A cell's text, shown in the table and written in the list's export; a round trip in ms, "仅ARP" for a box that
// answered ARP only.
core::Text FoundCellText(const FoundDevice& device, int column);

// The list as 导出列表 writes it, in Chinese whatever the window's language, as the tool's other files: 序号, IP地址,
// MAC, 厂商, 应答时间, 状态 and 查找时间, then a line per box in the order given.
std::vector<QStringList> FoundList(const std::vector<const FoundDevice*>& devices);

} // namespace gui
