/*
 * Holds the plan's rows for the view and announces what changes in them. Edits come in through
 * setData(), which stores the new settings, puts the row back to pending and has the rows it bears
 * on tested again; results of downloads and checks come in through the setters, by the model's row
 * number and not the view's. The two counts of answers are adjusted wherever a check is set, so a
 * check written past setCheck(), setEveryCheck() or setPlan() would leave them wrong.
 */
#include "ui/plan/PlanModel.h"

#include "core/device/DeviceTypeNames.h"
#include "core/plan/PlanFaults.h"
#include "core/plan/PlanTable.h"

#include <QColor>
#include <QCoreApplication>

#include <algorithm>
#include <iterator>
#include <utility>

namespace gui
{

namespace
{

const QColor FaultColour = Qt::red;
// The device page's LbVerify shows an answer in the same dark green.
const QColor AnswerColour(0, 100, 0);

// The names of short values' columns in two lines, so that their columns need be no wider than the values.
struct TwoLines {
    const char* name;
    const char* lines;
};
// QT_TRANSLATE_NOOP only marks the text for translation; HeaderText() translates it when the
// header is drawn.
constexpr TwoLines TwoLineNames[] = {
    { "当前设备命令端口", QT_TRANSLATE_NOOP("PlanModel", "当前设备\n命令端口") },
    { "命令端口", QT_TRANSLATE_NOOP("PlanModel", "命令\n端口") },
    { "数据端口", QT_TRANSLATE_NOOP("PlanModel", "数据\n端口") },
    { "服务器端口", QT_TRANSLATE_NOOP("PlanModel", "服务器\n端口") },
    { "设备地址", QT_TRANSLATE_NOOP("PlanModel", "设备\n地址") },
    { "一键报警主机一地址", QT_TRANSLATE_NOOP("PlanModel", "一键报警\n主机一地址") },
    { "一键报警主机二地址", QT_TRANSLATE_NOOP("PlanModel", "一键报警\n主机二地址") },
};

// The match is made on the written Chinese name, so it holds in whatever language the window is. A
// name not in the list is shown as it is.
QString HeaderText(int column)
{
    const core::Text name = core::PlanColumnName(column);
    const QString chinese = name.written();
    for (const TwoLines& twoLines : TwoLineNames) {
        if (chinese == QString::fromUtf8(twoLines.name))
            return QCoreApplication::translate("PlanModel", twoLines.lines);
    }
    return name.shown();
}

// The columns from 下载 on hold results, and the number column is before the first plan column;
// neither can be edited.
bool IsPlanColumn(int column)
{
    return column >= core::PlanTypeColumn && column < core::PlanDownloadColumn;
}

bool IsAnswered(const core::PlanRow& planRow)
{
    return planRow.check.state == core::RowCheck::State::Answered;
}

bool AnotherDeviceAnswered(const core::PlanRow& planRow)
{
    return planRow.check.state == core::RowCheck::State::AnotherDevice;
}

} // namespace

int PlanModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int PlanModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : core::PlanColumnCount;
}

QVariant PlanModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const core::PlanRow& planRow = row(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return core::PlanCellText(planRow, index.row(), index.column()).shown();
    case Qt::ToolTipRole:
        // 下载 and 核对 may hold a whole message, more than their column shows.
        if (index.column() == core::PlanDownloadColumn || index.column() == core::PlanCheckColumn)
            return core::PlanCellText(planRow, index.row(), index.column()).shown();
        return {};
    case Qt::ForegroundRole:
        if (index.column() == core::PlanDownloadColumn && core::DownloadFailed(planRow))
            return FaultColour;
        // A check that is still running or was not made falls through and keeps the view's usual
        // colour.
        if (index.column() == core::PlanCheckColumn
            && (planRow.check.state == core::RowCheck::State::NotAnswered
                || planRow.check.state == core::RowCheck::State::AnotherDevice))
            return FaultColour;
        if (index.column() == core::PlanCheckColumn && planRow.check.state == core::RowCheck::State::Answered)
            return AnswerColour;
        return {};
    default:
        return {};
    }
}

QVariant PlanModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= core::PlanColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    return HeaderText(section);
}

Qt::ItemFlags PlanModel::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    return IsPlanColumn(index.column()) ? flags | Qt::ItemIsEditable : flags;
}

bool PlanModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !IsPlanColumn(index.column()))
        return false;
    // Worked on as a copy, so that a type the tool does not know leaves the row as it was.
    core::DeviceSettings settings = row(index.row()).settings;
    const QString text = value.toString();
    if (index.column() == core::PlanTypeColumn) {
        const std::optional<protocol::DeviceType> type = core::DeviceTypeOfText(text);
        if (!type)
            return false;
        settings.deviceType = *type;
    } else {
        settings.*core::PlanSettingsText(index.column()) = text;
    }
    // Closing an editor without a change must not put a row already sent back to pending.
    if (settings == row(index.row()).settings)
        return true;

    core::PlanRow& edited = mutableRow(index.row());
    edited.settings = settings;
    edited.download = core::RowDownload::Pending;
    edited.statement = {};
    edited.recordFailure = {};
    // Runs after the new settings are in m_rows, which it tests from. The row's check and MAC are
    // not reset here, as they tell of an earlier answer.
    const std::vector<int> retested = core::RetestRow(m_rows, m_keys, index.row());
    Q_EMIT dataChanged(index, index);
    // One signal spans the lowest to the highest row tested: rows 7, 2 and 4 announce 2 to 7. This
    // needs at least one row in the list.
    const auto [first, last] = std::minmax_element(retested.cbegin(), retested.cend());
    Q_EMIT dataChanged(this->index(*first, core::PlanDownloadColumn), this->index(*last, core::PlanDownloadColumn));
    return true;
}

core::LoadedPlan PlanModel::setPlan(core::LoadedPlan plan)
{
    beginResetModel();
    // Swapped rather than copied: the old plan leaves in the argument, and the caller decides
    // where it is freed.
    std::swap(m_rows, plan.rows);
    std::swap(m_ownColumns, plan.ownColumns);
    std::swap(m_keys, plan.keys);
    // Counted, and the plan number raised, before endResetModel(), because the page's label reads
    // the count as soon as the reset is announced.
    m_answered = static_cast<int>(std::count_if(m_rows.cbegin(), m_rows.cend(), IsAnswered));
    m_anotherDevice = static_cast<int>(std::count_if(m_rows.cbegin(), m_rows.cend(), AnotherDeviceAnswered));
    ++m_plan;
    endResetModel();
    return plan;
}

void PlanModel::appendRows(std::vector<core::PlanRow> rows)
{
    if (rows.empty())
        return;
    const int first = rowCount();
    // The last row is inclusive: 3 rows added to 10 are 10 to 12. The counts are not touched, so
    // the rows must come without an answered check.
    beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    std::move(rows.begin(), rows.end(), std::back_inserter(m_rows));
    endInsertRows();
    // Testing a new row can test older ones again; those above the added block have their 下载 cell
    // announced.
    for (int index = first; index < rowCount(); ++index) {
        for (const int retested : core::RetestRow(m_rows, m_keys, index)) {
            if (retested < first)
                cellsChanged(retested, core::PlanDownloadColumn, core::PlanDownloadColumn);
        }
    }
}

void PlanModel::setDownload(int index, core::RowDownload download, const core::Text& recordFailure)
{
    core::PlanRow& planRow = mutableRow(index);
    planRow.download = download;
    planRow.recordFailure = recordFailure;
    // A result takes the place of the reason the row was waiting for.
    planRow.statement = {};
    cellsChanged(index, core::PlanDownloadColumn, core::PlanDownloadColumn);
}

void PlanModel::setStatement(int index, const core::Text& statement)
{
    core::PlanRow& planRow = mutableRow(index);
    // Set back to pending, so that the row is picked up by the next download of the plan.
    planRow.download = core::RowDownload::Pending;
    planRow.statement = statement;
    cellsChanged(index, core::PlanDownloadColumn, core::PlanDownloadColumn);
}

void PlanModel::setIdentity(int index, const QString& mac)
{
    mutableRow(index).identity = mac;
}

void PlanModel::setCheck(int index, const core::RowCheck& check, const QString& mac)
{
    core::PlanRow& planRow = mutableRow(index);
    // The old check is taken out of the counts before it is overwritten, then the new one added.
    // With 5 answered, a row going from answered to silent gives 4, and one answered again goes 5,
    // 4, 5.
    m_answered -= IsAnswered(planRow) ? 1 : 0;
    m_anotherDevice -= AnotherDeviceAnswered(planRow) ? 1 : 0;
    planRow.check = check;
    m_answered += IsAnswered(planRow) ? 1 : 0;
    m_anotherDevice += AnotherDeviceAnswered(planRow) ? 1 : 0;
    planRow.mac = mac;
    // A later check without an answer leaves this time alone, so it stays that of the last answer.
    if (check.state == core::RowCheck::State::Answered)
        planRow.answeredAt = QDateTime::currentDateTime();
    cellsChanged(index, core::PlanCheckColumn, core::PlanMacColumn);
}

void PlanModel::setEveryCheck(const core::RowCheck& check)
{
    if (m_rows.empty())
        return;
    for (core::PlanRow& planRow : m_rows) {
        planRow.check = check;
        planRow.mac.clear();
    }
    // With one check for the whole table, each count is either the number of rows or 0.
    m_answered = check.state == core::RowCheck::State::Answered ? rowCount() : 0;
    m_anotherDevice = check.state == core::RowCheck::State::AnotherDevice ? rowCount() : 0;
    // A signal per row would make the page work out its labels again for each of them.
    Q_EMIT dataChanged(index(0, core::PlanCheckColumn), index(rowCount() - 1, core::PlanMacColumn));
}

void PlanModel::cellsChanged(int index, int firstColumn, int lastColumn)
{
    // this-> is needed because the parameter index hides the model's index().
    Q_EMIT dataChanged(this->index(index, firstColumn), this->index(index, lastColumn));
}

} // namespace gui
