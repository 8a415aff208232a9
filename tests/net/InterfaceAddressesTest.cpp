#include "net/InterfaceAddresses.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

// Every PC has its loopback interface, up, as 127.0.0.1/8: read with the address and netmask in the right order.
TEST(InterfaceAddresses, TheLoopbackIsListedUpWithItsNetmask)
{
    const std::vector<net::LocalIpv4Address> addresses = net::system::InterfaceAddresses();
    const auto loopback = std::find_if(addresses.begin(), addresses.end(),
        [](const net::LocalIpv4Address& entry) { return entry.address == net::LoopbackAddress; });
    ASSERT_NE(loopback, addresses.end());
    EXPECT_EQ(loopback->netmask, 0xFF000000u);
    EXPECT_TRUE(loopback->up);
}

} // namespace
