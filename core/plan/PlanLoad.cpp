/*
 * Loads a plan in three stages: read and map the file, test each row alone, then compare the rows
 * with one another. Progress goes out and cancelling comes in through the shared PlanLoadControl.
 */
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
    std::variant<ImportedPlan, PlanImportFailure> read = ReadPlanFile(path, pageSettings);
    if (const auto* failure = std::get_if<PlanImportFailure>(&read))
        return PlanImportMessage(*failure);
    ImportedPlan& imported = std::get<ImportedPlan>(read);
    control.done = ReadSteps;

    LoadedPlan plan;
    plan.rows = std::move(imported.rows);
    plan.ownColumns = std::move(imported.ownColumns);
    for (std::size_t tested = 0; tested < plan.rows.size(); ++tested) {
        if (control.cancelled)
            return LoadedPlan {};
        TestRow(plan.rows[tested]);
        // Multiplied before dividing, so whole numbers lose little: with four rows the first gives
        // 50 + 1 * 50 / 4 = 62, the last 100.
        control.done = ReadSteps + static_cast<int>((tested + 1) * (PlanLoadSteps - ReadSteps) / plan.rows.size());
    }
    // Compares the keys TestRow left in the rows, so every row must be tested first.
    plan.keys = FindDuplicates(plan.rows);
    control.done = PlanLoadSteps;
    return plan;
}

} // namespace core
