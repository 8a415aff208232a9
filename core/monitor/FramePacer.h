#pragma once

#include "core/monitor/FrameClock.h"
#include "core/monitor/SystemFrameClock.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace core
{

// Runs an action at most once per frame: at once when its last run is a frame or more ago, otherwise
// when that frame ends. Every request made meanwhile is served by that one run.
class FramePacer
{
public:
    FramePacer(std::chrono::milliseconds frame, std::function<void()> action,
        std::unique_ptr<FrameClock> clock = std::make_unique<SystemFrameClock>());

    void request();

private:
    void run();

    const std::chrono::milliseconds m_frame;
    const std::function<void()> m_action;
    const std::unique_ptr<FrameClock> m_clock;
    std::optional<FrameClock::TimePoint> m_lastRun;
};

} // namespace core
