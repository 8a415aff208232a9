#pragma once

#include "net/Ipv4Address.h"

#include <optional>
#include <string>
#include <string_view>

namespace net
{

// The address a host text stands for: "LOCALHOST" in any letter case is 127.0.0.1, four dot-separated
// decimal numbers 0 to 255 are the address itself, any other text is resolved by name to its first IPv4
// address. Throws SocketError when the name cannot be resolved.
Ipv4Address resolveHost(std::string_view hostText);

// Four dot-separated decimal numbers, each 0 to 255; nothing else.
std::optional<Ipv4Address> parseDottedQuad(std::string_view text);

std::string dottedText(Ipv4Address address);

} // namespace net
