#include "net/SweepSchedule.h"

#include <algorithm>
#include <utility>

namespace net
{

SweepSchedule::SweepSchedule(std::vector<Target> targets, const SweepTiming& timing)
    : m_targets(std::move(targets))
    , m_timing(timing)
    , m_states(m_targets.size())
{
}

SweepSchedule::Clock::time_point SweepSchedule::echoDue(const State& state) const
{
    // Echo k of n goes k/n of the way into the window.
    return state.start + m_timing.window * state.sent / std::max(m_timing.echoes, 1);
}

int SweepSchedule::placesHeld(Clock::time_point now)
{
    while (!m_kept.empty() && m_kept.top() <= now)
        m_kept.pop();
    return m_started + static_cast<int>(m_kept.size());
}

void SweepSchedule::takeDue(Clock::time_point now, std::vector<std::size_t>& echoes)
{
    m_lastNow = std::max(m_lastNow, now);
    for (const std::size_t target : m_inWindow) {
        State& state = m_states[target];
        while (state.phase == Phase::InWindow && state.sent < m_timing.echoes && echoDue(state) <= now) {
            echoes.push_back(target);
            ++state.sent;
        }
    }
    for (int held = placesHeld(now); m_next < m_targets.size() && held < m_timing.atOnce; ++held) {
        State& state = m_states[m_next];
        state.phase = Phase::InWindow;
        state.start = now;
        state.sent = 1;
        echoes.push_back(m_next);
        m_inWindow.push_back(m_next);
        ++m_started;
        ++m_next;
    }
}

void SweepSchedule::takeExpired(Clock::time_point now, std::vector<std::size_t>& expired)
{
    m_lastNow = std::max(m_lastNow, now);
    while (!m_inWindow.empty()) {
        State& state = m_states[m_inWindow.front()];
        if (state.phase == Phase::InWindow) {
            if (state.start + m_timing.window > now)
                return;
            state.phase = Phase::Expired;
            expired.push_back(m_inWindow.front());
        }
        m_inWindow.pop_front();
    }
}

void SweepSchedule::release(std::size_t target, Clock::time_point now, bool resolved)
{
    m_lastNow = std::max(m_lastNow, now);
    State& state = m_states[target];
    if (state.phase != Phase::InWindow && state.phase != Phase::Expired)
        return;
    state.phase = Phase::Released;
    --m_started;
    if (!m_targets[target].resolvedBySystem)
        return;
    const Clock::time_point free = state.start + (resolved ? m_timing.resolvedKept : m_timing.resolving);
    if (free > now)
        m_kept.push(free);
}

std::optional<SweepSchedule::Clock::time_point> SweepSchedule::nextDeadline() const
{
    std::optional<Clock::time_point> next;
    const auto consider = [&](Clock::time_point due) {
        if (!next || due < *next)
            next = due;
    };
    for (const std::size_t target : m_inWindow) {
        const State& state = m_states[target];
        if (state.phase != Phase::InWindow)
            continue;
        consider(state.start + m_timing.window);
        if (state.sent < m_timing.echoes)
            consider(echoDue(state));
    }
    // Waiting targets start as places come free, at once where one is; those in their window free theirs at its
    // end at the latest.
    if (m_next < m_targets.size() && m_started + static_cast<int>(m_kept.size()) < m_timing.atOnce)
        consider(m_lastNow);
    else if (m_next < m_targets.size() && !m_kept.empty())
        consider(m_kept.top());
    return next;
}

} // namespace net
