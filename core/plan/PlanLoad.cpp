#include "core/plan/PlanLoad.h"

#include "core/plan/PlanFaults.h"
#include "core/plan/PlanImport.h"

#include <utility>

namespace core
{

namespace
{

// Reading and mapping the file take about as long as testing its rows.
constexpr int ReadSteps = PlanLoadSteps / 2;

} // namespace

std::variant<LoadedPlan, QString> LoadPlan(
    const QString& path, const DeviceSettings& pageSettings, PlanLoadControl& control)
{
    std::variant<std::vector<DeviceSettings>, PlanImportFailure> read = ReadPlanFile(path, pageSettings);
    if (const auto* failure = std::get_if<PlanImportFailure>(&read))
        return PlanImportMessage(*failure);
    std::vector<DeviceSettings>& devices = std::get<std::vector<DeviceSettings>>(read);
    control.done = ReadSteps;

    LoadedPlan plan;
    plan.rows.reserve(devices.size());
    for (DeviceSettings& settings : devices) {
        if (control.cancelled)
            return plan;
        PlanRow row;
        row.settings = std::move(settings);
        TestRow(row);
        plan.rows.push_back(std::move(row));
        control.done = ReadSteps + static_cast<int>(plan.rows.size() * (PlanLoadSteps - ReadSteps) / devices.size());
    }
    plan.byNewAddress = FindDuplicates(plan.rows);
    control.done = PlanLoadSteps;
    return plan;
}

} // namespace core
