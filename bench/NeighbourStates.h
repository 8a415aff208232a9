#pragma once

#include <atomic>
#include <thread>

namespace bench
{

// Watches the neighbour table of the calling thread's network namespace from a thread of its own, every few
// milliseconds, through netlink: the most entries it held at once that the system was resolving, and that Linux's
// clean-up could not have dropped (resolving, or changed within the last 5 s and not failed). Linux only.
class NeighbourStates
{
public:
    NeighbourStates();
    ~NeighbourStates();

    int peakResolving() const { return m_peakResolving; }
    int peakPinned() const { return m_peakPinned; }
    void reset();

private:
    void watch();

    std::atomic<bool> m_stopping = false;
    std::atomic<int> m_peakResolving = 0;
    std::atomic<int> m_peakPinned = 0;
    std::thread m_thread;
};

// How often, since the system started, its neighbour tables (one for every namespace) had no room for a new entry.
long TableFulls();

} // namespace bench
