#pragma once

#include "net/SubnetRule.h"

#include <vector>

namespace gui
{

// The PC's own IPv4 addresses, which the device page compares the device's address with. The window
// is given one; tests hand in a list of their own.
class LocalInterfaces
{
public:
    virtual ~LocalInterfaces() = default;

    virtual std::vector<net::LocalIpv4Address> ipv4Addresses() const = 0;
};

} // namespace gui
