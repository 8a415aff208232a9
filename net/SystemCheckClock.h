#pragma once

#include "net/CheckClock.h"

namespace net
{

// The system's steady clock, and a precise timer of the receiver's event loop for each wake-up.
class SystemCheckClock final : public CheckClock
{
public:
    TimePoint now() const override;
    void wakeAt(TimePoint when, QObject* receiver, std::function<void()> wake) override;
};

} // namespace net
