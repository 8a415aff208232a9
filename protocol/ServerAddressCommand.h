#pragma once

#include "protocol/AddressEncoding.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace protocol
{

inline constexpr std::uint8_t ServerAddressCommandCode = 0xD7;
inline constexpr std::size_t ServerAddressCommandLength = 18;

using ServerAddressCommand = std::array<std::uint8_t, ServerAddressCommandLength>;

// The command that moves the server: code, address, mask, gateway (each octet 1 first), then the
// build's trailer byte five times. It checks nothing; refusing values is the page's job.
ServerAddressCommand BuildServerAddressCommand(const Octets& address, const Octets& mask, const Octets& gateway);

} // namespace protocol
