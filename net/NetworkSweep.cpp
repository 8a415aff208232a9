/*
 * Flags the addresses of a range for a worker and brings its reports back as signals on this
 * object's thread. Each start takes a new sweep number, which every report carries through the
 * event queue; take compares it with the current one before each step that a receiver could have
 * overtaken.
 */
#include "net/NetworkSweep.h"

#include "net/SweepWorker.h"

#include <QMetaObject>

#include <algorithm>
#include <vector>

namespace net
{

namespace
{

std::vector<SweepWorker::Address> WorkerAddresses(
    const SweepRange& range, std::span<const LocalIpv4Address> localAddresses)
{
    std::vector<SweepWorker::Address> addresses;
    for (const Ipv4Address address : SweptAddresses(range, localAddresses)) {
        const bool own = std::ranges::any_of(
            localAddresses, [&](const LocalIpv4Address& local) { return local.address == address; });
        // Loopback has no neighbour table to fill.
        const bool onLink
            = !IsLoopbackAddress(address) && std::ranges::any_of(localAddresses, [&](const LocalIpv4Address& local) {
                  return local.up && (local.address & local.netmask) == (address & local.netmask);
              });
        addresses.push_back({ address, onLink, own });
    }
    return addresses;
}

} // namespace

NetworkSweep::NetworkSweep(QObject* parent)
    : QObject(parent)
{
}

NetworkSweep::~NetworkSweep()
{
    stop();
}

void NetworkSweep::start(const SweepRange& range, std::span<const LocalIpv4Address> localAddresses)
{
    stop();
    const std::vector<SweepWorker::Address> addresses = WorkerAddresses(range, localAddresses);
    m_total = static_cast<int>(addresses.size());
    m_running = true;
    const std::uint64_t sweep = ++m_sweep;
    m_worker = std::make_unique<SweepWorker>(addresses, m_timing, [this, sweep](SweepReport report) {
        QMetaObject::invokeMethod(
            this, [this, sweep, report = std::move(report)] { take(sweep, report); }, Qt::QueuedConnection);
    });
}

void NetworkSweep::stop()
{
    m_worker.reset();
    m_running = false;
    ++m_sweep;
}

void NetworkSweep::take(std::uint64_t sweep, const SweepReport& report)
{
    if (sweep != m_sweep)
        return;
    for (const SweepFinding& finding : report.found) {
        Q_EMIT found(finding);
        // A receiver may have stopped the sweep, or started another.
        if (sweep != m_sweep)
            return;
    }
    Q_EMIT progress(report.done, m_total);
    // A receiver of progress may also have stopped or restarted the sweep; going on would mark the
    // new one as no longer running.
    if (sweep != m_sweep || !report.ended)
        return;
    // Cleared before the signal, so a receiver of finished sees running() false and may start the
    // next sweep.
    m_running = false;
    Q_EMIT finished(report.reason);
}

} // namespace net
