#include "net/SubnetRule.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using net::LocalIpv4Address;

namespace
{

constexpr LocalIpv4Address Up(net::Ipv4Address address, net::Ipv4Address netmask)
{
    return { address, netmask, true };
}

const LocalIpv4Address Loopback = Up(0x7F000001, 0xFF000000);
const LocalIpv4Address Office = Up(0xC0A8010A, 0xFFFFFF00); // 192.168.1.10/24

struct SubnetCase {
    std::string name;
    const char* destination;
    std::vector<LocalIpv4Address> local;
    bool outside;
};

void PrintTo(const SubnetCase& row, std::ostream* out)
{
    *out << row.name;
}

class SubnetRule : public testing::TestWithParam<SubnetCase>
{
};

TEST_P(SubnetRule, TellsWhetherNoInterfaceThatIsUpHoldsTheDestination)
{
    EXPECT_EQ(net::OutsideLocalSubnets(GetParam().destination, GetParam().local), GetParam().outside);
}

INSTANTIATE_TEST_SUITE_P(Destinations, SubnetRule,
    testing::Values(SubnetCase { "SameSlash24", "192.168.1.200", { Loopback, Office }, false },
        SubnetCase { "OwnAddress", "192.168.1.10", { Office }, false },
        SubnetCase { "OtherSubnet", "192.168.2.200", { Loopback, Office }, true },
        SubnetCase { "Slash16HoldsTheNeighbouringSlash24", "192.168.2.200", { Up(0xC0A8010A, 0xFFFF0000) }, false },
        SubnetCase { "Slash32HoldsOnlyItself", "192.168.1.200", { Up(0xC0A8010A, 0xFFFFFFFF) }, true },
        SubnetCase { "SecondInterfaceHoldsIt", "10.0.0.7", { Office, Up(0x0A000001, 0xFF000000) }, false },
        SubnetCase { "InterfaceThatIsDown", "192.168.1.200", { Loopback, { 0xC0A8010A, 0xFFFFFF00, false } }, true },
        SubnetCase { "NoInterfaceAtAll", "192.168.1.200", {}, true },
        SubnetCase { "LimitedBroadcast", "255.255.255.255", { Office }, false },
        SubnetCase { "BroadcastOfTheOwnSubnet", "192.168.1.255", { Office }, false },
        SubnetCase { "Multicast", "224.0.1.48", { Office }, false },
        SubnetCase { "MulticastTopOfRange", "239.255.255.255", {}, false },
        SubnetCase { "JustAboveMulticast", "240.0.0.1", { Office }, true },
        SubnetCase { "Loopback", "127.0.0.1", {}, false },
        SubnetCase { "LoopbackElsewhereInItsRange", "127.1.2.3", { Office }, false },
        SubnetCase { "AName", "device.example", { Office }, false }, SubnetCase { "Localhost", "LOCALHOST", {}, false },
        SubnetCase { "ThreeParts", "192.168.1", { Office }, false },
        SubnetCase { "LeadingBlank", " 192.168.2.200", { Office }, false },
        SubnetCase { "PartAbove255", "192.168.2.256", { Office }, false },
        SubnetCase { "Empty", "", { Office }, false }),
    [](const testing::TestParamInfo<SubnetCase>& info) { return info.param.name; });

} // namespace
