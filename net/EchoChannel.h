#pragma once

#include "net/Ipv4Address.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The system's ICMP echo, for the probe's one thread: an ICMP datagram socket or else a raw one on Linux
// (EchoChannelLinux.cpp), the ICMP helper calls on Windows (EchoChannelWindows.cpp). Made and destroyed on
// any thread; send, wait and close belong to that one thread, since Windows hands the replies to the thread
// that sent the requests.
namespace net::system
{

class EchoChannel
{
public:
    using Clock = std::chrono::steady_clock;

    // An echo reply, by the sequence number of the request it answers; nothing else reaches the caller.
    struct Reply {
        std::uint16_t sequence = 0;
        Ipv4Address source = 0;
        Clock::time_point at;
    };

    // Throws std::runtime_error with the system's reason when not even the wake-up can be made.
    EchoChannel();
    ~EchoChannel();
    EchoChannel(const EchoChannel&) = delete;
    EchoChannel& operator=(const EchoChannel&) = delete;

    // One echo request, opening the system's echo first where it is not open (again after a refusal);
    // its reply is taken until the deadline. The system's reason where it refuses either.
    std::optional<std::string> send(Ipv4Address destination, std::uint16_t sequence, Clock::time_point deadline);

    // Blocks until replies have come, wake is called, or until (never, without one); adds what came.
    void wait(std::optional<Clock::time_point> until, std::vector<Reply>& replies);

    // Safe from any thread: ends the current or next wait.
    void wake();

    // Stops the system's echo; replies to the requests still under way go nowhere. Where closing does not end
    // those requests (Windows under Wine), it waits for them: each ends at its deadline at the latest.
    void close();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace net::system
