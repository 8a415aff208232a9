#include "ui/SystemInterfaces.h"

#include "net/InterfaceAddresses.h"

namespace gui
{

std::vector<net::LocalIpv4Address> SystemInterfaces::ipv4Addresses() const
{
    return net::system::InterfaceAddresses();
}

} // namespace gui
