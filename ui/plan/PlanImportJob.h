#pragma once

#include "core/device/DeviceSettings.h"
#include "core/plan/PlanLoad.h"

#include <QObject>
#include <QString>

#include <thread>
#include <variant>

namespace gui
{

// 导入清单's reading and testing on a thread of its own (core::LoadPlan), so that a long plan leaves the window free;
// finished() comes on the window's thread.
class PlanImportJob final : public QObject
{
    Q_OBJECT

public:
    PlanImportJob(const QString& path, const core::DeviceSettings& pageSettings, QObject* parent);
    // Cancels the load and waits for its thread.
    ~PlanImportJob() override;

    bool isFinished() const { return m_finished; }
    // How far the load has got, of core::PlanLoadSteps.
    int done() const { return m_control.done; }
    // The load's result, once finished.
    std::variant<core::LoadedPlan, QString> take();
    // Drops the load without waiting for it: it stops at its next row, and the job deletes itself once its thread
    // has ended.
    void abandon();
    // Once taken, frees the plan the table held before on the job's thread, which a large plan would hold a good
    // part of a second, and deletes itself after.
    void discard(core::LoadedPlan replaced);

Q_SIGNALS:
    void finished();

private:
    void finish();

    core::PlanLoadControl m_control;
    std::variant<core::LoadedPlan, QString> m_result;
    bool m_finished = false;
    std::thread m_thread;
};

} // namespace gui
