#pragma once

#include "net/EchoProbe.h"

#include <atomic>
#include <memory>

namespace net
{

class EchoWorker;

// The system's own echo and neighbour table. Linux: an ICMP datagram socket, which needs the process's group
// in net.ipv4.ping_group_range, else a raw one, which needs CAP_NET_RAW; Windows: the ICMP helper calls,
// which need no rights. Where the system refuses both, the outcome is Failed with its reason.
// One thread of its own waits on every probe at once, in the network namespace of the thread that made it.
class SystemEchoProbe final : public EchoProbe
{
public:
    SystemEchoProbe();
    // Returns once the thread has ended, at once where the system ends the echoes under way (Linux) and else
    // when they end (Windows under Wine: the rest of their window). Outcomes still to come are dropped.
    ~SystemEchoProbe() override;

    void probe(
        Ipv4Address address, int echoes, std::chrono::milliseconds within, QObject* receiver, Done done) override;

private:
    // Outcomes already on their way to a receiver check it: none arrives once the probe is gone.
    std::shared_ptr<std::atomic<bool>> m_alive;
    std::unique_ptr<EchoWorker> m_worker;
};

} // namespace net
