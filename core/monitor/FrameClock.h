#pragma once

#include <chrono>
#include <functional>

namespace core
{

// What a FramePacer needs of time: the time now and one wake-up at a time. The tool's is the system's steady clock
// with a timer (SystemFrameClock); tests drive one of their own, so that they count runs exactly instead of racing
// real timers.
class FrameClock
{
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~FrameClock() = default;

    virtual TimePoint now() const = 0;
    // Calls wake once, at when or later; a wake-up already waiting is replaced.
    virtual void wakeAt(TimePoint when, std::function<void()> wake) = 0;
    // Whether a wake-up is still to come.
    virtual bool waiting() const = 0;
};

} // namespace core
