#pragma once

#include "net/SubnetRule.h"

#include <vector>

// The PC's own IPv4 addresses as the system reports them now, with each one's netmask and whether its interface is
// up: getifaddrs on POSIX (InterfaceAddressesPosix.cpp), GetAdaptersAddresses on Windows
// (InterfaceAddressesWindows.cpp). Only reads: nothing is sent. Empty where the system cannot say.
namespace net::system
{

std::vector<LocalIpv4Address> InterfaceAddresses();

} // namespace net::system
