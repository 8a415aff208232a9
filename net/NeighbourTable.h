#pragma once

#include "net/Ipv4Address.h"
#include "net/MacAddress.h"

#include <vector>

// The system's IPv4 neighbour table: netlink on Linux (NeighbourTableLinux.cpp), GetIpNetTable2 and
// ResolveIpNetEntry2 on Windows (NeighbourTableWindows.cpp).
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

// Asks the system to resolve the address's MAC afresh, for an entry whose box did not answer an echo: a box that has
// left the address leaves such an entry behind, still counted reachable for up to 45 s. It returns at once and
// nothing waits for the answer; a later read of the table holds what came of it. Linux gives an unprivileged program
// no such request, but the echo just sent already moves a stale entry on to a fresh one, so there it does nothing.
// On Windows ResolveIpNetEntry2, where the system has it; where it is missing or fails, the entry ages as the
// system ages it.
void RefreshNeighbour(Ipv4Address address);

} // namespace net::system
