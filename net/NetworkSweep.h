#pragma once

#include "net/SubnetRule.h"
#include "net/SweepFinding.h"
#include "net/SweepRange.h"
#include "net/SweepTiming.h"

#include <QObject>

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace net
{

class SweepWorker;
struct SweepReport;

// Finds the boxes of a range of addresses: an ICMP echo to each, many in flight on one thread of its own, then
// the neighbour table for the MACs, also of boxes that drop echo but answer ARP. Results come on the thread that
// made it, by queued call, as they come. Runs in the network namespace of the thread that starts it. Knows
// nothing of pages or texts.
class NetworkSweep : public QObject
{
    Q_OBJECT

public:
    explicit NetworkSweep(QObject* parent = nullptr);
    // Stops a sweep under way.
    ~NetworkSweep() override;

    // For sweeps started from now on; tests and the bench shorten or widen it.
    void setTiming(const SweepTiming& timing) { m_timing = timing; }
    const SweepTiming& timing() const { return m_timing; }

    // Sweeps SweptAddresses(range, localAddresses), after stopping a sweep under way. The addresses of
    // localAddresses are found at once, as the PC's own, without an echo; those of the subnets of interfaces that
    // are up are resolved by the system, and so paced (SweepTiming).
    void start(const SweepRange& range, std::span<const LocalIpv4Address> localAddresses);
    // Ends the sweep at once: the thread has ended when it returns, and nothing more of that sweep arrives.
    void stop();
    bool running() const { return m_running; }

Q_SIGNALS:
    void found(const net::SweepFinding& finding);
    // After each batch of addresses done, found or not, of the total that the sweep asks.
    void progress(int done, int total);
    // Once a sweep has ended by itself: reason is empty when every address was asked, else the system's words
    // (UTF-8) for the echo it refused, and the addresses after it were not asked.
    void finished(const std::string& reason);

private:
    void take(std::uint64_t sweep, const SweepReport& report);

    SweepTiming m_timing;
    std::unique_ptr<SweepWorker> m_worker;
    // Reports of a sweep that was stopped may still be queued: they carry its number and are dropped.
    std::uint64_t m_sweep = 0;
    int m_total = 0;
    bool m_running = false;
};

} // namespace net
