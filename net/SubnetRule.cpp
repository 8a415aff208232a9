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

bool IsLoopback(Ipv4Address address)
{
    return (address >> 24) == 0x7F;
}

} // namespace

bool OutsideLocalSubnets(std::string_view destination, std::span<const LocalIpv4Address> localAddresses)
{
    const auto address = parseDottedQuad(destination);
    if (!address || *address == LimitedBroadcast || IsMulticast(*address) || IsLoopback(*address))
        return false;
    return std::ranges::none_of(localAddresses, [&](const LocalIpv4Address& local) {
        return local.up && (local.address & local.netmask) == (*address & local.netmask);
    });
}

} // namespace net
