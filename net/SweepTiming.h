#pragma once

#include <chrono>

namespace net
{

// How a sweep paces its echoes.
struct SweepTiming {
    // Echoes to each address, at least one, spread evenly over its window: a lost one does not hide a device. To
    // an address of the PC's own network, only the first goes before the system has resolved it: the others would
    // only wait in its queue behind the first.
    int echoes = 2;
    // From an address's first echo to the end of the wait for its reply.
    std::chrono::milliseconds window { 1000 };
    // An echo to an address of the PC's own network has the system resolve it first, with an entry in its
    // neighbour table that it cannot drop while it resolves: Linux and Windows ask three times, a second apart,
    // counted from a moment a little after the first echo.
    std::chrono::milliseconds resolving { 3250 };
    // Nor for this long after the address answered ARP: Linux keeps a fresh entry from its clean-up for 5 s.
    std::chrono::milliseconds resolvedKept { 5250 };
    // Addresses at most that are in their window or hold such an entry: Linux's table holds 1,024 entries by
    // default before it drops new ones, and other programs use it too; a silent /24 still goes out at once.
    int atOnce = 384;
};

} // namespace net
