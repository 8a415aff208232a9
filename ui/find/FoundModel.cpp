/*
 * Keeps the list of found boxes for the view and turns them into text and export lines. add()
 * looks an address up in a hash of row numbers and either overwrites that row or appends one. Rows
 * are appended at the end and removed only together by clear(), so a stored row number stays right
 * in between. The table, the sort by text and the export take their cells from the same function,
 * so a change to a cell's text shows in each of them.
 */
#include "ui/find/FoundModel.h"

#include "ui/CheckTexts.h"

#include <limits>

namespace gui
{

namespace
{

// Shown in the header and written in the list's export.
std::vector<core::Text> Columns()
{
    // The order must match FoundModel::Column: headerData() picks a name by its section number,
    // and FoundList() writes the cells in the enum's order under these names.
    return { core::Text::translate("FoundModel", "IP地址"), core::Text::translate("FoundModel", "MAC"),
        core::Text::translate("FoundModel", "厂商"), core::Text::translate("FoundModel", "应答时间"),
        core::Text::translate("FoundModel", "状态") };
}

QVariant SortKey(const FoundDevice& device, int column)
{
    switch (column) {
    case FoundModel::IpColumn:
        return device.address;
    case FoundModel::RoundTripColumn:
        // The PC itself first, boxes that answered ARP only last.
        if (device.ownAddress)
            return -1LL;
        return device.roundTrip ? static_cast<qlonglong>(device.roundTrip->count())
                                : std::numeric_limits<qlonglong>::max();
    default:
        return FoundCellText(device, column).shown();
    }
}

} // namespace

core::Text FoundCellText(const FoundDevice& device, int column)
{
    switch (column) {
    case FoundModel::IpColumn:
        return core::Text::plain(DottedText(device.address));
    case FoundModel::MacColumn:
        return core::Text::plain(MacOf(device.mac));
    case FoundModel::MakerColumn:
        return device.maker;
    case FoundModel::RoundTripColumn:
        // Tested before the round trip, or the PC's own row would read 仅ARP when it has none.
        if (device.ownAddress)
            return {};
        return device.roundTrip ? core::Text::plain(QStringLiteral("%1 ms").arg(device.roundTrip->count()))
                                : core::Text::translate("FoundModel", "仅ARP");
    case FoundModel::StatusColumn:
        return device.status;
    default:
        return {};
    }
}

int FoundModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int FoundModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FoundModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return FoundCellText(row(index.row()), index.column()).shown();
    case Qt::ToolTipRole:
        if (index.column() == StatusColumn || index.column() == MakerColumn)
            return FoundCellText(row(index.row()), index.column()).shown();
        return {};
    case SortRole:
        return SortKey(row(index.row()), index.column());
    default:
        return {};
    }
}

QVariant FoundModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    const std::vector<core::Text> columns = Columns();
    if (section < 0 || section >= static_cast<int>(columns.size()))
        return {};
    return columns[static_cast<std::size_t>(section)].shown();
}

void FoundModel::clear()
{
    // The rows and their index are emptied within one reset, so that no address is left pointing
    // at a row that is gone.
    beginResetModel();
    m_rows.clear();
    m_byAddress.clear();
    endResetModel();
}

void FoundModel::add(const FoundDevice& device)
{
    // An address seen before keeps its place: if it is in row 3, row 3 is replaced whole, its
    // status included, and only a change of cells is announced.
    if (const auto known = m_byAddress.constFind(device.address); known != m_byAddress.cend()) {
        m_rows[static_cast<std::size_t>(*known)] = device;
        Q_EMIT dataChanged(index(*known, 0), index(*known, ColumnCount - 1));
        return;
    }
    // The count before the append is the new row's number: with 3 rows it is 3. beginInsertRows()
    // takes the first and the last new row, here the same one.
    const int added = rowCount();
    beginInsertRows({}, added, added);
    m_rows.push_back(device);
    m_byAddress.insert(device.address, added);
    endInsertRows();
}

// Needs a text for each row, in the order of rows(); the loop reads by row number without looking
// at the length of the list.
void FoundModel::setStatuses(const std::vector<core::Text>& statuses)
{
    if (m_rows.empty())
        return;
    // Within the loop the name index hides the model's index(), which the signal below it calls.
    for (std::size_t index = 0; index < m_rows.size(); ++index)
        m_rows[index].status = statuses[index];
    Q_EMIT dataChanged(index(0, StatusColumn), index(rowCount() - 1, StatusColumn));
}

std::vector<QStringList> FoundList(const std::vector<const FoundDevice*>& devices)
{
    QStringList header { QStringLiteral("序号") };
    for (const core::Text& column : Columns())
        header << column.written();
    header << QStringLiteral("查找时间");
    std::vector<QStringList> lines { header };
    int number = 0;
    for (const FoundDevice* device : devices) {
        // 序号 takes place 0, so a model column stands one place further on: 应答时间, column 3, is
        // line[4]. A box without a round trip keeps its cell's text there.
        QStringList line { QString::number(++number) };
        for (int column = 0; column < FoundModel::ColumnCount; ++column)
            line << FoundCellText(*device, column).written();
        // In ms without the unit, so that a spreadsheet takes it as a number.
        if (device->roundTrip)
            line[FoundModel::RoundTripColumn + 1] = QString::number(device->roundTrip->count());
        line << device->foundAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        lines.push_back(line);
    }
    return lines;
}

} // namespace gui
