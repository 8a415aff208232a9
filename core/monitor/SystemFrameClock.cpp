#include "core/monitor/SystemFrameClock.h"

#include <algorithm>
#include <utility>

namespace core
{

SystemFrameClock::SystemFrameClock()
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
        // A timer counts in whole milliseconds and may come a little early: it then waits for the rest.
        if (now() < m_when)
            startTimer();
        else
            m_wake();
    });
}

FrameClock::TimePoint SystemFrameClock::now() const
{
    return std::chrono::steady_clock::now();
}

void SystemFrameClock::wakeAt(TimePoint when, std::function<void()> wake)
{
    m_when = when;
    m_wake = std::move(wake);
    startTimer();
}

bool SystemFrameClock::waiting() const
{
    return m_timer.isActive();
}

void SystemFrameClock::startTimer()
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(m_when - now());
    m_timer.start(std::max(left, std::chrono::milliseconds(0)));
}

} // namespace core
