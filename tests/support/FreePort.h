#pragma once

#include <cstdint>

// A UDP port of 127.0.0.1 that was free a moment ago: the system chose it for a socket now closed.
std::uint16_t freePort();
