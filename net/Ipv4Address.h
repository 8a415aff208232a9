#pragma once

#include <cstdint>

namespace net
{

// An IPv4 address with its first octet in the most significant byte.
using Ipv4Address = std::uint32_t;

inline constexpr Ipv4Address LoopbackAddress = 0x7F000001;

struct Ipv4Endpoint {
    Ipv4Address address = 0;
    std::uint16_t port = 0;
};

} // namespace net
