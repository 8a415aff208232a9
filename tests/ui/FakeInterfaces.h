#pragma once

#include "ui/LocalInterfaces.h"

// A PC whose interfaces are what the test says; loopback alone at first.
class FakeInterfaces final : public gui::LocalInterfaces
{
public:
    std::vector<net::LocalIpv4Address> ipv4Addresses() const override
    {
        ++lookedAt;
        return addresses;
    }

    std::vector<net::LocalIpv4Address> addresses = { { 0x7F000001, 0xFF000000, true } };
    mutable int lookedAt = 0;
};
