/*
 * Runs a plan's load, and later the freeing of the plan it replaced, on a worker thread, one after
 * the other. The worker reports its end through a queued call, so m_finished is read and written
 * only on the job's own thread.
 */
#include "ui/plan/PlanImportJob.h"

#include <QMetaObject>

#include <utility>

namespace gui
{

PlanImportJob::PlanImportJob(const QString& path, const core::DeviceSettings& pageSettings, QObject* parent)
    : QObject(parent)
    , m_thread([this, path, pageSettings] {
        m_result = core::LoadPlan(path, pageSettings, m_control);
        finish();
    })
{
}

PlanImportJob::~PlanImportJob()
{
    m_control.cancelled = true;
    if (m_thread.joinable())
        m_thread.join();
}

std::variant<core::LoadedPlan, QString> PlanImportJob::take()
{
    // The end is reported just before the thread function returns, so a short join is still due.
    if (m_thread.joinable())
        m_thread.join();
    return std::move(m_result);
}

void PlanImportJob::abandon()
{
    m_control.cancelled = true;
    // After finished() has been sent, a connection to it would wait for good.
    if (m_finished)
        deleteLater();
    else
        connect(this, &PlanImportJob::finished, this, &QObject::deleteLater);
}

void PlanImportJob::discard(core::LoadedPlan replaced)
{
    if (m_thread.joinable())
        m_thread.join();
    m_finished = false;
    connect(this, &PlanImportJob::finished, this, &QObject::deleteLater);
    m_thread = std::thread([this, replaced = std::move(replaced)]() mutable {
        // Freed here, before the end is reported.
        replaced = {};
        finish();
    });
}

// Called on the job's thread; queued, so that what the thread wrote is read on the window's thread after it.
void PlanImportJob::finish()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_finished = true;
            Q_EMIT finished();
        },
        Qt::QueuedConnection);
}

} // namespace gui
