#pragma once

#include "net/Ipv4Address.h"
#include "net/MacAddress.h"

#include <vector>

// The system's IPv4 neighbour table: netlink on Linux (NeighbourTableLinux.cpp), GetIpNetTable2 on Windows
// (NeighbourTableWindows.cpp).
namespace net::system
{

struct Neighbour {
    Ipv4Address address = 0;
    MacAddress mac {};
    // The system heard from the address lately. Else it only keeps the MAC it last heard (stale), which a box that
    // has left or changed its address leaves behind for minutes.
    bool confirmed = false;
};

// The entries whose link-layer address is known: resolved, never an all-zero one; on Linux those of the calling
// thread's network namespace (netlink, which also tells whether an entry is confirmed). Empty where the table
// cannot be read.
std::vector<Neighbour> ResolvedNeighbours();

} // namespace net::system
