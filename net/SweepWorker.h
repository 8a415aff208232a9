#pragma once

#include "net/EchoChannel.h"
#include "net/MacAddress.h"
#include "net/SweepFinding.h"
#include "net/SweepSchedule.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace net
{

// What a sweep found since its last report, and how far it has come.
struct SweepReport {
    std::vector<SweepFinding> found;
    // Addresses done, found or not.
    int done = 0;
    bool ended = false;
    // Once ended: empty when every address was asked, else the system's words (UTF-8) for the echo it refused.
    std::string reason;
};

// One thread that sweeps a list of addresses through one echo channel: it sends each echo when the schedule says,
// waits on every reply in one wait, and reads the neighbour table once for all the addresses that end together.
// Standard C++ and the system's calls only.
class SweepWorker
{
public:
    struct Address {
        Ipv4Address address = 0;
        // The system resolves the address before its echo leaves.
        bool onLink = false;
        bool own = false;
    };
    // Runs on the worker's thread, never after the destructor has returned.
    using Report = std::function<void(SweepReport)>;

    // Starts at once, in the network namespace of the calling thread.
    SweepWorker(const std::vector<Address>& addresses, const SweepTiming& timing, Report report);
    // Returns once the thread has ended; see EchoChannel::close for Windows under Wine.
    ~SweepWorker();
    SweepWorker(const SweepWorker&) = delete;
    SweepWorker& operator=(const SweepWorker&) = delete;

private:
    using Clock = system::EchoChannel::Clock;

    struct Sent {
        std::size_t target = 0;
        Clock::time_point at;
    };

    void run();
    // Ends the targets that answered or whose window passed, with the neighbour table of this moment.
    void endTargets(Clock::time_point now, SweepReport& report);
    // The system's reason when it refused an echo.
    std::optional<std::string> sendDue(Clock::time_point now);
    std::uint16_t nextSequence();

    system::EchoChannel m_channel;
    SweepSchedule m_schedule;
    std::vector<SweepFinding> m_own;
    Report m_report;
    std::atomic<bool> m_stopping = false;
    // Only the worker's thread touches these.
    std::vector<system::EchoChannel::Reply> m_replies;
    std::unordered_map<std::uint16_t, Sent> m_sent;
    // The sequence numbers of each target's echoes.
    std::vector<std::vector<std::uint16_t>> m_sequences;
    std::uint16_t m_lastSequence = 0;
    int m_done = 0;
    // Last: the thread starts once everything it uses is there.
    std::thread m_thread;
};

} // namespace net
