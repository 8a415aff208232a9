#pragma once

#include "net/EchoProbe.h"

#include <QString>

#include <chrono>

namespace gui
{

// Whether a new address is in use, asked before a command gives it to a device: a few echoes, quick enough that
// the installer barely waits.
inline constexpr int InUseEchoes = 3;
inline constexpr std::chrono::milliseconds InUseWithin(1000);

// In use when it answers, or when the neighbour table has lately heard a MAC for it: a PC that drops echo still
// answers ARP, while an entry kept from earlier may be a box that has left the address.
// A probe that cannot run finds nothing in use.
bool AddressInUse(const net::EchoOutcome& outcome);

// The confirmation before a download gives a device an address in use.
QString AddressInUseQuestion(net::Ipv4Address address, const net::EchoOutcome& outcome);

} // namespace gui
