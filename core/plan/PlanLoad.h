#pragma once

#include "core/device/DeviceSettings.h"
#include "core/plan/PlanRow.h"
#include "core/plan/RowsByKey.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <variant>
#include <vector>

namespace core
{

// A plan read from its file and every row tested, as the table takes it.
struct LoadedPlan {
    std::vector<PlanRow> rows;
    // The names of the file's own columns, which its rows' ownCells hold.
    QStringList ownColumns;
    // The rows by the keys no two may share, for core::RetestRow.
    PlanKeys keys;
};

// How far a load has got, in PlanLoadSteps, and whether it has been cancelled: the load runs on a thread of its
// own, the window reads and cancels.
struct PlanLoadControl {
    std::atomic<int> done = 0;
    std::atomic<bool> cancelled = false;
};
inline constexpr int PlanLoadSteps = 100;

// ReadPlanFile, then every row tested as FindFaults tests them; otherwise the notice that refuses the file. Once
// cancelled it stops at its next row, and what it returns then is of no use.
std::variant<LoadedPlan, QString> LoadPlan(
    const QString& path, const DeviceSettings& pageSettings, PlanLoadControl& control);

} // namespace core
