#pragma once

#include "core/monitor/FrameClock.h"

#include <QTimer>

namespace core
{

// The system's steady clock, and a timer of the thread's event loop for the wake-up.
class SystemFrameClock final : public FrameClock
{
public:
    SystemFrameClock();

    TimePoint now() const override;
    void wakeAt(TimePoint when, std::function<void()> wake) override;
    bool waiting() const override;

private:
    void startTimer();

    QTimer m_timer;
    TimePoint m_when;
    std::function<void()> m_wake;
};

} // namespace core
