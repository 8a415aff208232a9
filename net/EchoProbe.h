#pragma once

#include "net/Ipv4Address.h"
#include "net/MacAddress.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

class QObject;

namespace net
{

// What one probe of an address found.
struct EchoOutcome {
    enum class Kind {
        Answered, // an echo reply came from the address
        Silent, // no reply within the time given
        Failed, // the system would not let the echo be sent: reason says why
    };
    Kind kind = Kind::Silent;
    // From the request that was answered to its reply.
    std::chrono::milliseconds roundTrip { 0 };
    // What the system's neighbour table holds for the address once the echoes are done; nothing for an
    // address reached through a gateway. A PC that drops echo still answers ARP, so Silent may come with one.
    std::optional<MacAddress> mac;
    // The system's own words, UTF-8, for Failed.
    std::string reason;
    // Whether the system heard from that MAC lately: an entry kept from earlier may name a box that has since left
    // the address, or that still restarts.
    bool macConfirmed = false;
};

// ICMP echo to one IPv4 address at a time, and the neighbour table's MAC for it. The window is handed one:
// the real one (SystemEchoProbe) sends echoes, tests hand in a fake so that nothing leaves the machine.
class EchoProbe
{
public:
    using Done = std::function<void(const EchoOutcome&)>;

    virtual ~EchoProbe() = default;

    // Sends up to echoes requests to address, spread evenly over within, and stops at the first reply; then
    // reads the neighbour table. With echoes 0 it only reads the table. Never blocks: done runs later on the
    // thread of receiver, and not at all once receiver is gone. Any number of probes may run at once.
    virtual void probe(Ipv4Address address, int echoes, std::chrono::milliseconds within, QObject* receiver, Done done)
        = 0;
};

} // namespace net
