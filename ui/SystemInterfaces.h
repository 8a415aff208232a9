#pragma once

#include "ui/LocalInterfaces.h"

namespace gui
{

// The interfaces the system reports now. Only reads: nothing is sent.
class SystemInterfaces final : public LocalInterfaces
{
public:
    std::vector<net::LocalIpv4Address> ipv4Addresses() const override;
};

} // namespace gui
