#pragma once

#include "net/EchoChannel.h"
#include "net/EchoProbe.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

namespace net
{

// One thread that runs every probe at once: it sends each echo when due, waits on all their replies in one
// wait, and reads the neighbour table when a probe ends. Standard C++ and the system's calls only.
class EchoWorker
{
public:
    // Runs on the worker's thread.
    using Finished = std::function<void(const EchoOutcome&)>;

    EchoWorker();
    // Returns once the thread has ended; probes under way end with nothing reported.
    ~EchoWorker();
    EchoWorker(const EchoWorker&) = delete;
    EchoWorker& operator=(const EchoWorker&) = delete;

    // Safe from any thread; see EchoProbe::probe.
    void probe(Ipv4Address address, int echoes, std::chrono::milliseconds within, Finished finished);

private:
    using Clock = system::EchoChannel::Clock;

    struct Probe {
        Ipv4Address address = 0;
        int echoes = 0;
        std::chrono::milliseconds within { 0 };
        Clock::time_point start;
        Finished finished;
        int sent = 0;
        std::vector<std::uint16_t> sequences;
        std::optional<EchoOutcome> outcome;
    };
    struct Sent {
        Probe* probe = nullptr;
        Clock::time_point at;
    };

    void run();
    void takeReplies(const std::vector<system::EchoChannel::Reply>& replies);
    void sendDue(Probe& probe, Clock::time_point now);
    std::uint16_t nextSequence();
    // Ends the probes that have their outcome, with the neighbour table of this moment.
    void finishEnded();
    std::optional<Clock::time_point> nextDeadline() const;

    system::EchoChannel m_channel;
    std::mutex m_mutex;
    bool m_stopping = false;
    std::vector<Probe> m_arrived;
    // Only the worker's thread touches these.
    std::list<Probe> m_probes;
    // The requests under way by sequence number: one counter for all probes, so no two share one.
    std::unordered_map<std::uint16_t, Sent> m_sent;
    std::uint16_t m_lastSequence = 0;
    // Last: the thread starts once everything it uses is there.
    std::thread m_thread;
};

} // namespace net
