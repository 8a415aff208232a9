#pragma once

#include "net/Ipv4Address.h"
#include "net/MacAddress.h"

#include <chrono>
#include <optional>

namespace net
{

// A box that a sweep found.
struct SweepFinding {
    Ipv4Address address = 0;
    // From the echo that was answered to its reply; nothing for a box that answered ARP only, or for the PC's
    // own address.
    std::optional<std::chrono::milliseconds> roundTrip;
    // What the neighbour table holds for it; nothing for a box reached through a gateway or the PC's own address.
    std::optional<MacAddress> mac;
    // An address of the PC's own interfaces: not asked, listed as found.
    bool ownAddress = false;
};

} // namespace net
