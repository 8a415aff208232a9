#include "net/SystemCheckClock.h"

#include <QTimer>

#include <algorithm>
#include <utility>

namespace net
{

namespace
{

// A coarse timer may fire 5% early, and an echo sent early finds a device that is still restarting. A precise one
// counts in whole milliseconds and may still come a little early: it then waits for the rest.
void WakeAt(CheckClock::TimePoint when, QObject* receiver, std::function<void()> wake)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(when - std::chrono::steady_clock::now());
    QTimer::singleShot(std::max(left, std::chrono::milliseconds(0)), Qt::PreciseTimer, receiver,
        [when, receiver, wake = std::move(wake)]() mutable {
            if (std::chrono::steady_clock::now() < when)
                WakeAt(when, receiver, std::move(wake));
            else
                wake();
        });
}

} // namespace

CheckClock::TimePoint SystemCheckClock::now() const
{
    return std::chrono::steady_clock::now();
}

void SystemCheckClock::wakeAt(TimePoint when, QObject* receiver, std::function<void()> wake)
{
    WakeAt(when, receiver, std::move(wake));
}

} // namespace net
