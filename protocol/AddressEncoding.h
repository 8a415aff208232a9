#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace protocol
{

using Octets = std::array<std::uint8_t, 4>;
using AddressParts = std::array<std::int32_t, 4>;
using Field16 = std::array<std::uint8_t, 2>;

// An integer cut to one byte: its low 8 bits, negative values in two's complement (-1 gives 255).
constexpr std::uint8_t LowByte(std::int32_t value)
{
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) & 0xFFu);
}

// Removes the characters of code 32 and below from both ends, as callers do to address texts.
std::string TrimControl(std::string_view text);

// Four dot-separated integer texts into b1..b4, octet 1 first. Does not trim. Returns true whenever
// it returns; a part that does not convert raises ConversionError naming that part.
bool IPstrToByte(std::string s, std::uint8_t& b1, std::uint8_t& b2, std::uint8_t& b3, std::uint8_t& b4);

// The same conversion, giving the four octets together.
Octets IPstrToOctets(std::string_view text);

// The four parts' values as IPstrToByte reads them, before they are cut to bytes, so that a part outside 0 to 255
// can be told from one that is not. Raises ConversionError as IPstrToByte does.
AddressParts IPstrToParts(std::string s);

// A 16-bit field: the low byte is value & 0xFF; the high byte is (value / 256, truncated) & 0xFF,
// so -1 gives high 0x00 and low 0xFF.
Field16 IntToHiLo(std::int32_t value);
Field16 IntToLoHi(std::int32_t value);

} // namespace protocol
