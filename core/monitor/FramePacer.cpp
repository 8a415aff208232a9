#include "core/monitor/FramePacer.h"

#include <utility>

namespace core
{

FramePacer::FramePacer(std::chrono::milliseconds frame, std::function<void()> action, std::unique_ptr<FrameClock> clock)
    : m_frame(frame)
    , m_action(std::move(action))
    , m_clock(std::move(clock))
{
}

// Never early: a run comes a whole frame after the last one.
void FramePacer::request()
{
    if (m_clock->waiting())
        return;
    if (m_lastRun && m_clock->now() - *m_lastRun < m_frame)
        m_clock->wakeAt(*m_lastRun + m_frame, [this] { run(); });
    else
        run();
}

void FramePacer::run()
{
    m_lastRun = m_clock->now();
    m_action();
}

} // namespace core
