#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace net
{

// A link-layer address, as the system's neighbour table holds it.
using MacAddress = std::array<std::uint8_t, 6>;

// Six upper-case hex pairs joined by "-" (02-1A-2B-3C-4D-5E), as Windows shows them.
std::string MacText(const MacAddress& mac);

} // namespace net
