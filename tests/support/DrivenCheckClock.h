#pragma once

#include "net/CheckClock.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <utility>
#include <vector>

// A check's time that moves only when the test says, a millisecond at a time. Each step runs the wake-ups whose
// time has come, then delivers what they posted (the fake probe's answers), so a check runs on it as it would in
// real time, only exactly: its echoes go out at their times and its seconds count what the test let pass.
class DrivenCheckClock final : public net::CheckClock
{
public:
    TimePoint now() const override { return m_now; }
    void wakeAt(TimePoint when, QObject* receiver, std::function<void()> wake) override
    {
        m_wakes.push_back({ when, receiver, std::move(wake) });
    }

    // Since the clock was made.
    std::chrono::milliseconds elapsed() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(m_now - TimePoint());
    }

    void advance(std::chrono::milliseconds by)
    {
        for (std::chrono::milliseconds step(0); step < by; ++step) {
            m_now += std::chrono::milliseconds(1);
            QCoreApplication::sendPostedEvents();
            while (wakeDue())
                QCoreApplication::sendPostedEvents();
        }
    }

    // Advances until done holds, checking before each step, for at most limit; whether done holds.
    bool advanceUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
    {
        QCoreApplication::sendPostedEvents();
        for (std::chrono::milliseconds step(0); !done() && step < limit; ++step)
            advance(std::chrono::milliseconds(1));
        return done();
    }

private:
    struct Wake {
        TimePoint when;
        QPointer<QObject> receiver;
        std::function<void()> wake;
    };

    // Runs the earliest wake-up that is due, if any.
    bool wakeDue()
    {
        auto due = m_wakes.end();
        for (auto it = m_wakes.begin(); it != m_wakes.end(); ++it)
            if (it->when <= m_now && (due == m_wakes.end() || it->when < due->when))
                due = it;
        if (due == m_wakes.end())
            return false;
        Wake wake = std::move(*due);
        m_wakes.erase(due);
        if (wake.receiver)
            wake.wake();
        return true;
    }

    TimePoint m_now;
    std::vector<Wake> m_wakes;
};
