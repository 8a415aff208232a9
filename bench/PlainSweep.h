#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

namespace bench
{

struct PlainSweepResult {
    double seconds = 0;
    int answered = 0;
    int withMac = 0;
};

// The sweep a benchmark compares with: one raw ICMP socket on the calling thread with the echo channel's send buffer,
// at most inFlight addresses in their window at once, echoes spread over it, then one read of the neighbour table.
// Linux, as root.
PlainSweepResult PlainSweep(
    const std::vector<std::uint32_t>& addresses, int inFlight, int echoes, std::chrono::milliseconds window);

} // namespace bench
