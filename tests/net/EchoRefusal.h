#pragma once

#include <optional>
#include <string>

// Why this process may send no ICMP echo at all, or nothing where it may: Linux needs the process's group in
// net.ipv4.ping_group_range, or CAP_NET_RAW; Windows needs nothing. Asked of the system, not of the probe, so
// that a probe which fails for no reason fails its tests instead of skipping them.
std::optional<std::string> echoRefusal();
