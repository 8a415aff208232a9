#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <thread>
#include <vector>

namespace bench
{

// Datagrams of 53 bytes (what a device sends and the monitor shows by default) to 127.0.0.1, from sender threads
// that each have a socket of their own and start together, paced or as fast as they can. A datagram carries its
// sender's number in byte 0 and its sequence number within that sender in bytes 1 to 4, most significant first.
class LoopbackFlood
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::size_t DatagramSize = 53;

    struct Plan {
        int senders = 1;
        int datagramsPerSender = 0;
        int perSecond = 0; // each sender's pace; 0: unpaced
    };

    LoopbackFlood(std::uint16_t port, Plan plan);
    // Waits for the senders to stop.
    ~LoopbackFlood();
    LoopbackFlood(const LoopbackFlood&) = delete;
    LoopbackFlood& operator=(const LoopbackFlood&) = delete;

    bool done() const { return m_running == 0; }
    int sent() const { return m_sent; }
    Clock::time_point start() const { return m_start; }
    // When the last sender stopped; valid once done().
    Clock::time_point end() const;
    // Datagrams per second, all senders together; valid once done().
    double offeredPerSecond() const;

    static int senderOf(std::span<const std::uint8_t> datagram) { return datagram[0]; }
    static std::uint32_t sequenceOf(std::span<const std::uint8_t> datagram);

private:
    void send(std::uint16_t port, int sender, const Plan& plan);

    std::atomic<int> m_ready = 0;
    std::atomic<int> m_running = 0;
    std::atomic<bool> m_go = false;
    std::atomic<int> m_sent = 0;
    Clock::time_point m_start;
    std::atomic<Clock::rep> m_lastEnd = 0; // since m_start
    std::vector<std::thread> m_threads;
};

} // namespace bench
