#include "bench/LoopbackFlood.h"

#include "tests/support/LoopbackPeer.h"

#include <algorithm>
#include <array>

namespace bench
{

namespace
{

// A sender that cannot keep its pace gives up at this multiple of its planned time (plus a margin), so that a
// bench on a busy machine ends.
constexpr double GiveUpAfterPlannedTimes = 2;
constexpr auto GiveUpMargin = std::chrono::seconds(5);
// A paced sender that is ahead of its plan sleeps this long before it looks again.
constexpr auto PacingSleep = std::chrono::microseconds(50);

} // namespace

LoopbackFlood::LoopbackFlood(std::uint16_t port, Plan plan)
    : m_running(plan.senders)
{
    for (int s = 0; s < plan.senders; ++s)
        m_threads.emplace_back([this, port, s, plan] { send(port, s, plan); });
    while (m_ready != plan.senders)
        std::this_thread::yield();
    m_start = Clock::now();
    m_go = true;
}

LoopbackFlood::~LoopbackFlood()
{
    for (std::thread& thread : m_threads)
        thread.join();
}

LoopbackFlood::Clock::time_point LoopbackFlood::end() const
{
    return m_start + Clock::duration(m_lastEnd.load());
}

double LoopbackFlood::offeredPerSecond() const
{
    const double seconds = std::chrono::duration<double>(end() - m_start).count();
    return seconds > 0 ? m_sent / seconds : 0;
}

std::uint32_t LoopbackFlood::sequenceOf(std::span<const std::uint8_t> datagram)
{
    std::uint32_t sequence = 0;
    for (std::size_t b = 1; b <= 4; ++b)
        sequence = sequence << 8 | datagram[b];
    return sequence;
}

void LoopbackFlood::send(std::uint16_t port, int sender, const Plan& plan)
{
    LoopbackPeer socket;
    std::array<std::uint8_t, DatagramSize> payload {};
    for (std::size_t i = 5; i < payload.size(); ++i)
        payload[i] = static_cast<std::uint8_t>(i);
    payload[0] = static_cast<std::uint8_t>(sender);
    ++m_ready;
    while (!m_go)
        std::this_thread::yield();

    const int count = plan.datagramsPerSender;
    const double plannedSeconds = plan.perSecond > 0 ? double(count) / plan.perSecond : 1.0;
    const auto giveUp = m_start
        + std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(plannedSeconds * GiveUpAfterPlannedTimes) + GiveUpMargin);
    int sent = 0;
    while (sent < count && Clock::now() < giveUp) {
        int due = count;
        if (plan.perSecond > 0) {
            const double elapsed = std::chrono::duration<double>(Clock::now() - m_start).count();
            due = std::min(count, static_cast<int>(elapsed * plan.perSecond));
            if (sent >= due) {
                std::this_thread::sleep_for(PacingSleep);
                continue;
            }
        }
        for (; sent < due; ++sent) {
            for (int b = 0; b < 4; ++b)
                payload[1 + b] = static_cast<std::uint8_t>(sent >> (24 - 8 * b));
            socket.sendTo(port, payload);
        }
    }
    m_sent += sent;
    const Clock::rep since = (Clock::now() - m_start).count();
    Clock::rep last = m_lastEnd;
    while (since > last && !m_lastEnd.compare_exchange_weak(last, since)) { }
    --m_running;
}

} // namespace bench
