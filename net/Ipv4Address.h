#pragma once

#include <array>
#include <cstdint>

namespace net
{

// An IPv4 address with its first octet in the most significant byte.
using Ipv4Address = std::uint32_t;

inline constexpr Ipv4Address LoopbackAddress = 0x7F000001;

// The address of four octets, first octet first, as a command or a dialog carries them.
constexpr Ipv4Address AddressOfOctets(const std::array<std::uint8_t, 4>& octets)
{
    return (Ipv4Address(octets[0]) << 24) | (Ipv4Address(octets[1]) << 16) | (Ipv4Address(octets[2]) << 8) | octets[3];
}

// The address's octets, first octet first.
constexpr std::array<std::uint8_t, 4> OctetsOf(Ipv4Address address)
{
    return { std::uint8_t(address >> 24), std::uint8_t(address >> 16), std::uint8_t(address >> 8),
        std::uint8_t(address) };
}

struct Ipv4Endpoint {
    Ipv4Address address = 0;
    std::uint16_t port = 0;
};

} // namespace net
