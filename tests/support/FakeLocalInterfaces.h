#pragma once

#include "net/Ipv4Address.h"
#include "ui/LocalInterfaces.h"

#include <utility>
#include <vector>

// A PC whose interfaces are what the test says, loopback alone unless it says otherwise; it counts how often the
// window looks at them.
class FakeLocalInterfaces final : public gui::LocalInterfaces
{
public:
    FakeLocalInterfaces() = default;
    explicit FakeLocalInterfaces(std::vector<net::LocalIpv4Address> given)
        : addresses(std::move(given))
    {
    }

    std::vector<net::LocalIpv4Address> ipv4Addresses() const override
    {
        ++lookedAt;
        return addresses;
    }

    std::vector<net::LocalIpv4Address> addresses = { { net::LoopbackAddress, 0xFF000000, true } };
    mutable int lookedAt = 0;
};
