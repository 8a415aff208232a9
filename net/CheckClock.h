#pragma once

#include <chrono>
#include <functional>

class QObject;

namespace net
{

// What an address check needs of time: the time now and its wake-ups. The tool's is the system's steady clock
// with precise timers (SystemCheckClock); tests drive one of their own, so that they count echoes and seconds
// exactly instead of racing real timers.
class CheckClock
{
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~CheckClock() = default;

    virtual TimePoint now() const = 0;
    // Calls wake once on the thread of receiver, at when or later; not at all once receiver is gone.
    virtual void wakeAt(TimePoint when, QObject* receiver, std::function<void()> wake) = 0;
};

} // namespace net
