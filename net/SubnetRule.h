#pragma once

#include "net/Ipv4Address.h"

#include <span>
#include <string_view>

namespace net
{

// One IPv4 address of a local interface, with its netmask.
struct LocalIpv4Address {
    Ipv4Address address = 0;
    Ipv4Address netmask = 0;
    bool up = false;
};

// True when destination is a dotted unicast address that no local address of an interface that is up
// holds in its subnet: a command sent there may not reach its device. Broadcast, multicast, loopback and
// texts that are not four dotted numbers never count as outside.
bool OutsideLocalSubnets(std::string_view destination, std::span<const LocalIpv4Address> localAddresses);

// Whether the text is four dotted numbers 0 to 255, an address itself rather than a name.
bool IsDottedAddress(std::string_view text);

// False for an address that no single device can hold: 0.0.0.0/8, loopback, multicast, 240.0.0.0/4 with the
// limited broadcast, and the network and broadcast address of a subnet of any local interface (up or not: a
// cable plugged in later makes it one again). Subnets of /31 and /32 have neither, so they exclude nothing.
bool IsSingleDeviceAddress(Ipv4Address address, std::span<const LocalIpv4Address> localAddresses);

// 127.0.0.0/8: the PC's own, on every system.
bool IsLoopbackAddress(Ipv4Address address);

// True for the network or the broadcast address of a subnet of any local interface, up or not; subnets of /31 and
// /32 have neither.
bool IsNetworkOrBroadcastAddress(Ipv4Address address, std::span<const LocalIpv4Address> localAddresses);

} // namespace net
