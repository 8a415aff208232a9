#pragma once

#include "core/plan/PlanLoad.h"
#include "core/plan/PlanRow.h"
#include "core/plan/RowsByKey.h"
#include "core/text/Text.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace gui
{

// The site plan's table: one core::PlanRow per line of the plan, shown as core::PlanCellText gives it in the
// window's language, faults in red and answers in green. The view asks, the page sets rows' results; an edit of a plan
// cell tests again what it can change (core::RetestRow) and puts an edited row back to 待下载.
class PlanModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // Replaces the table with a plan, every row tested and waiting. Returns the plan it held, for the caller to free
    // where that does not hold the window.
    core::LoadedPlan setPlan(core::LoadedPlan plan);
    // Rows added at the end, each tested as an edit tests it; results of the rows there were still arrive.
    void appendRows(std::vector<core::PlanRow> rows);
    const std::vector<core::PlanRow>& rows() const { return m_rows; }
    const core::PlanRow& row(int index) const { return m_rows[static_cast<std::size_t>(index)]; }
    // The names of the plan's own columns, which the table does not show and the report hands back.
    const QStringList& ownColumns() const { return m_ownColumns; }
    // Counts every setPlan, so a result that comes back for a row of an earlier plan is known as such.
    std::uint64_t plan() const { return m_plan; }

    void setDownload(int index, core::RowDownload download, const core::Text& recordFailure = {});
    // The row waits, or was left unsent, for the reason given; it is still to be sent.
    void setStatement(int index, const core::Text& statement);
    // The box the row's command went to.
    void setIdentity(int index, const QString& mac);
    // The row's check and the MAC that answered it; an answer of its device is the row's last answer from now.
    void setCheck(int index, const core::RowCheck& check, const QString& mac = {});
    // The same check for every row, none of them with a MAC, in one change of the table.
    void setEveryCheck(const core::RowCheck& check);

    // Rows whose 核对 says the device answered, and rows whose address answered from another box, kept as checks
    // change: a label that shows them after each change costs nothing per row.
    int answeredCount() const { return m_answered; }
    int anotherDeviceCount() const { return m_anotherDevice; }

private:
    core::PlanRow& mutableRow(int index) { return m_rows[static_cast<std::size_t>(index)]; }
    void cellsChanged(int index, int firstColumn, int lastColumn);

    std::vector<core::PlanRow> m_rows;
    QStringList m_ownColumns;
    core::PlanKeys m_keys;
    int m_answered = 0;
    int m_anotherDevice = 0;
    std::uint64_t m_plan = 0;
};

} // namespace gui
