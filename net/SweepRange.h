#pragma once

#include "net/Ipv4Address.h"
#include "net/SubnetRule.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

namespace net
{

// The addresses from first to last, both included.
struct SweepRange {
    Ipv4Address first = 0;
    Ipv4Address last = 0;
};

// A /20: as many as a site's subnet holds, and a sweep of it still ends within a minute.
inline constexpr std::uint32_t MaxSweepAddresses = 4096;

// Why two texts are no range to sweep; the window words it.
enum class SweepRangeFault {
    StartNoAddress,
    EndNoAddress,
    StartAfterEnd,
    OverTheLimit, // more than MaxSweepAddresses
};

// The range from the texts of 起始IP and 结束IP, each four dotted numbers 0 to 255 and nothing else, or why it
// cannot be swept; the start is looked at first.
std::variant<SweepRange, SweepRangeFault> ParseSweepRange(std::string_view first, std::string_view last);

// .1 to .254 of the /24 that holds address.
SweepRange DefaultSweepRange(Ipv4Address address);

// The addresses of range that an echo is sent to, in order: all but the network and broadcast addresses of the
// subnets of localAddresses (up or not), 0.x, multicast and 240.0.0.0/4. Loopback addresses stay: they are the
// PC's own.
std::vector<Ipv4Address> SweptAddresses(const SweepRange& range, std::span<const LocalIpv4Address> localAddresses);

} // namespace net
