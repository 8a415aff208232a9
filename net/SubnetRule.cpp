/*
 * Judges addresses by their leading bits and by the subnets of the local addresses handed in.
 * Values are in host order, so a right shift leaves the first octet or its upper half. Being
 * inside a subnet counts only for interfaces that are up, while network and broadcast addresses
 * count for all.
 */
#include "net/SubnetRule.h"

#include "net/HostAddress.h"

#include <algorithm>

namespace net
{

namespace
{

constexpr Ipv4Address LimitedBroadcast = 0xFFFFFFFF;

bool IsMulticast(Ipv4Address address)
{
    return (address >> 28) == 0xE;
}

bool IsThisNetwork(Ipv4Address address)
{
    return (address >> 24) == 0;
}

bool IsReserved(Ipv4Address address)
{
    // First octets 240 to 255, so the limited broadcast is included.
    return (address >> 28) == 0xF;
}

// Only subnets of /30 and wider keep their first and last address for the network and its broadcast.
bool IsNetworkOrBroadcastOf(const LocalIpv4Address& local, Ipv4Address address)
{
    const Ipv4Address hostBits = ~local.netmask;
    // A /30 leaves host bits of 3 and goes on; /31 leaves 1 and /32 leaves 0.
    if (hostBits < 3)
        return false;
    if ((address & local.netmask) != (local.address & local.netmask))
        return false;
    // In a /24 the host bits are 255: an address ending in .0 gives 0, one ending in .255 gives
    // 255.
    const Ipv4Address host = address & hostBits;
    return host == 0 || host == hostBits;
}

} // namespace

bool OutsideLocalSubnets(std::string_view destination, std::span<const LocalIpv4Address> localAddresses)
{
    const auto address = parseDottedQuad(destination);
    if (!address || *address == LimitedBroadcast || IsMulticast(*address) || IsLoopbackAddress(*address))
        return false;
    // With no interface up, every address that gets here counts as outside.
    return std::ranges::none_of(localAddresses, [&](const LocalIpv4Address& local) {
        return local.up && (local.address & local.netmask) == (*address & local.netmask);
    });
}

bool IsDottedAddress(std::string_view text)
{
    return parseDottedQuad(text).has_value();
}

bool IsSingleDeviceAddress(Ipv4Address address, std::span<const LocalIpv4Address> localAddresses)
{
    if (IsThisNetwork(address) || IsLoopbackAddress(address) || IsMulticast(address) || IsReserved(address))
        return false;
    return !IsNetworkOrBroadcastAddress(address, localAddresses);
}

bool IsLoopbackAddress(Ipv4Address address)
{
    return (address >> 24) == 0x7F;
}

bool IsNetworkOrBroadcastAddress(Ipv4Address address, std::span<const LocalIpv4Address> localAddresses)
{
    return std::ranges::any_of(
        localAddresses, [&](const LocalIpv4Address& local) { return IsNetworkOrBroadcastOf(local, address); });
}

} // namespace net
