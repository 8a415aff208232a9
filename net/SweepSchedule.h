#pragma once

#include "net/Ipv4Address.h"
#include "net/SweepTiming.h"

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <queue>
#include <vector>

namespace net
{

// When each address of a sweep gets its echoes. Addresses start in order, each with its first echo, while fewer
// than atOnce hold a place; an address holds one from its first echo until the neighbour table can drop what the
// system made for it. No clock of its own: the caller says what time it is.
class SweepSchedule
{
public:
    using Clock = std::chrono::steady_clock;

    struct Target {
        Ipv4Address address = 0;
        // On a subnet of the PC's: the system resolves it before the echo leaves.
        bool resolvedBySystem = false;
    };

    SweepSchedule(std::vector<Target> targets, const SweepTiming& timing);

    const std::vector<Target>& targets() const { return m_targets; }

    // Adds the indexes of the targets due an echo by now, one entry per echo.
    void takeDue(Clock::time_point now, std::vector<std::size_t>& echoes);
    // Adds the targets whose window has passed by now; each still holds its place until release.
    void takeExpired(Clock::time_point now, std::vector<std::size_t>& expired);
    // Target is done, answered or expired; resolved says whether the neighbour table holds its MAC.
    void release(std::size_t target, Clock::time_point now, bool resolved);

    bool active(std::size_t target) const { return m_states[target].phase == Phase::InWindow; }
    Clock::time_point windowEnd(std::size_t target) const { return m_states[target].start + m_timing.window; }
    // When takeDue or takeExpired next has something (the latest time given where that is now), or nothing once
    // every target is done.
    std::optional<Clock::time_point> nextDeadline() const;
    bool done() const { return m_next == m_targets.size() && m_started == 0; }

private:
    enum class Phase { Waiting, InWindow, Expired, Released };
    struct State {
        Phase phase = Phase::Waiting;
        Clock::time_point start;
        int sent = 0;
    };

    Clock::time_point echoDue(const State& state) const;
    int placesHeld(Clock::time_point now);

    const std::vector<Target> m_targets;
    const SweepTiming m_timing;
    std::vector<State> m_states;
    std::size_t m_next = 0;
    // Started and not yet released.
    int m_started = 0;
    // In the order they started, which is the order their windows end; released ones are passed over.
    std::deque<std::size_t> m_inWindow;
    // When the released targets' entries may go, soonest first.
    std::priority_queue<Clock::time_point, std::vector<Clock::time_point>, std::greater<>> m_kept;
    // The latest time the caller gave.
    Clock::time_point m_lastNow;
};

} // namespace net
