#pragma once

#include "bench/ProcessMeters.h"
#include "net/UdpSocket.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <thread>

namespace bench
{

// The baseline of a receiving thread: a socket with the endpoint's receive buffer, on a thread of its own that
// sleeps in the system until datagrams are there, takes them in the endpoint's batches and only counts them.
class PlainReceiver
{
public:
    using Clock = std::chrono::steady_clock;

    PlainReceiver();
    // Stops the thread.
    ~PlainReceiver();
    PlainReceiver(const PlainReceiver&) = delete;
    PlainReceiver& operator=(const PlainReceiver&) = delete;

    std::uint16_t port() const { return m_socket.localPort(); }
    int received() const { return m_received; }
    Clock::time_point lastArrival() const { return Clock::time_point(Clock::duration(m_lastArrival.load())); }
    // The receiving thread's CPU time so far.
    std::optional<double> cpuMilliseconds() const { return ThreadCpuMilliseconds(m_thread.load()); }

private:
    void receive();

    net::UdpSocket m_socket { 0 };
    std::atomic<int> m_received = 0;
    std::atomic<Clock::rep> m_lastArrival = 0;
    std::atomic<ThreadId> m_thread = 0;
    std::atomic<bool> m_started = false;
    std::thread m_receiving;
};

} // namespace bench
