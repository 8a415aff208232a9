#include "net/SweepRange.h"

#include "net/HostAddress.h"

namespace net
{

std::variant<SweepRange, SweepRangeFault> ParseSweepRange(std::string_view first, std::string_view last)
{
    const auto from = parseDottedQuad(first);
    if (!from)
        return SweepRangeFault::StartNoAddress;
    const auto to = parseDottedQuad(last);
    if (!to)
        return SweepRangeFault::EndNoAddress;
    if (*from > *to)
        return SweepRangeFault::StartAfterEnd;
    if (std::uint64_t { *to } - *from + 1 > MaxSweepAddresses)
        return SweepRangeFault::OverTheLimit;
    return SweepRange { *from, *to };
}

SweepRange DefaultSweepRange(Ipv4Address address)
{
    const Ipv4Address network = address & 0xFFFFFF00;
    return { network | 1, network | 254 };
}

std::vector<Ipv4Address> SweptAddresses(const SweepRange& range, std::span<const LocalIpv4Address> localAddresses)
{
    std::vector<Ipv4Address> addresses;
    // Counted wide: a range may end at 255.255.255.255.
    for (std::uint64_t address = range.first; address <= range.last; ++address) {
        const auto candidate = static_cast<Ipv4Address>(address);
        const bool swept = IsLoopbackAddress(candidate) ? !IsNetworkOrBroadcastAddress(candidate, localAddresses)
                                                        : IsSingleDeviceAddress(candidate, localAddresses);
        if (swept)
            addresses.push_back(candidate);
    }
    return addresses;
}

} // namespace net
