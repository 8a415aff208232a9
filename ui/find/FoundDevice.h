#pragma once

#include "core/text/Text.h"
#include "net/Ipv4Address.h"
#include "net/MacAddress.h"

#include <QDateTime>

#include <chrono>
#include <optional>

namespace gui
{

// One box that answered a sweep, as the find-devices page lists it.
struct FoundDevice {
    net::Ipv4Address address = 0;
    // Nothing for a box reached through a gateway, and for the PC's own address.
    std::optional<net::MacAddress> mac;
    core::Text maker;
    // Nothing for a box that answered ARP only.
    std::optional<std::chrono::milliseconds> roundTrip;
    bool ownAddress = false;
    // Another MAC answered at this address before, in this sweep or an earlier one of this window.
    bool macChanged = false;
    core::Text status;
    QDateTime foundAt;
};

} // namespace gui
