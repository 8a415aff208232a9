#pragma once

#include "net/Ipv4Address.h"
#include "net/MacAddress.h"

#include <vector>

// The system's IPv4 neighbour table: /proc on Linux (NeighbourTableLinux.cpp), GetIpNetTable2 on Windows
// (NeighbourTableWindows.cpp).
namespace net::system
{

struct Neighbour {
    Ipv4Address address = 0;
    MacAddress mac {};
};

// The entries whose link-layer address is known: resolved, never an all-zero one; on Linux those of the calling
// thread's network namespace. Empty where the table cannot be read.
std::vector<Neighbour> ResolvedNeighbours();

} // namespace net::system
