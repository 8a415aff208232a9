#include "core/FramePacer.h"

#include <utility>

namespace core
{

FramePacer::FramePacer(std::chrono::milliseconds frame, std::function<void()> action)
    : m_frame(frame)
    , m_action(std::move(action))
{
    // Never early: a run comes a whole frame after the last one.
    m_frameEnd.setTimerType(Qt::PreciseTimer);
    m_frameEnd.setSingleShot(true);
    QObject::connect(&m_frameEnd, &QTimer::timeout, &m_frameEnd, [this] { run(); });
}

void FramePacer::request()
{
    if (m_frameEnd.isActive())
        return;
    const std::chrono::milliseconds sinceRun(m_sinceRun.isValid() ? m_sinceRun.elapsed() : m_frame.count());
    if (sinceRun >= m_frame)
        run();
    else
        m_frameEnd.start(m_frame - sinceRun);
}

void FramePacer::run()
{
    m_sinceRun.start();
    m_action();
}

} // namespace core
