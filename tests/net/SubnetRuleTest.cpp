/*
 * Two tables of cases check address rules that work from an address and a list of local
 * interfaces. The first gives a destination as text and expects whether it lies outside the
 * subnets of the interfaces that are up; the second gives an address as a number, first part in
 * the top byte, and expects whether one device could hold it. Each row brings its own interface
 * list in place of the machine's. The row's name ends up as the test's name and, through PrintTo,
 * in the failure text.
 */
#include "net/SubnetRule.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using net::LocalIpv4Address;

namespace
{

// Shorthand for the common case; a row that needs an interface that is down spells out all three
// fields.
constexpr LocalIpv4Address Up(net::Ipv4Address address, net::Ipv4Address netmask)
{
    return { address, netmask, true };
}

const LocalIpv4Address Loopback = Up(0x7F000001, 0xFF000000);
const LocalIpv4Address Office = Up(0xC0A8010A, 0xFFFFFF00); // 192.168.1.10/24

struct SubnetCase {
    std::string name;
    // Text, because names and malformed addresses are cases too.
    const char* destination;
    std::vector<LocalIpv4Address> local;
    bool outside;
};

// GoogleTest finds this by the row's type; without it a failing row would print as raw bytes.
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

struct AddressCase {
    std::string name;
    net::Ipv4Address address;
    std::vector<LocalIpv4Address> local;
    bool singleDevice;
};

void PrintTo(const AddressCase& row, std::ostream* out)
{
    *out << row.name;
}

class SingleDeviceAddress : public testing::TestWithParam<AddressCase>
{
};

TEST_P(SingleDeviceAddress, LeavesOutWhatNoOneDeviceCanHold)
{
    EXPECT_EQ(net::IsSingleDeviceAddress(GetParam().address, GetParam().local), GetParam().singleDevice);
}

// Office's address and mask again: its broadcast address stays refused even while the interface is
// down.
const LocalIpv4Address OfficeDown { 0xC0A8010A, 0xFFFFFF00, false };

// Address and mask give the two refused ends of a subnet: 0xC0A8010A with 0xFFFFFF00 gives
// 0xC0A80100 and 0xC0A801FF. With 0xFFFF0000 the latter is an ordinary host, and 0xC0A8FFFF is
// refused instead. A /31 or /32 has no address to spare, so its ends stay devices. The fixed
// ranges are tried on both sides of an edge, such as 0xDFFFFFFF and 0xE0000000.
INSTANTIATE_TEST_SUITE_P(Addresses, SingleDeviceAddress,
    testing::Values(AddressCase { "DeviceOnTheOwnSubnet", 0xC0A801C8, { Loopback, Office }, true },
        AddressCase { "DeviceBehindAGateway", 0x0A141E28, { Office }, true },
        AddressCase { "NoInterfaceAtAll", 0xC0A801C8, {}, true },
        AddressCase { "ThePcsOwnAddress", 0xC0A8010A, { Office }, true },
        AddressCase { "ThisNetworkZero", 0x00000000, {}, false },
        AddressCase { "ThisNetworkTopOfRange", 0x00FFFFFF, {}, false },
        AddressCase { "JustAboveThisNetwork", 0x01000000, {}, true }, AddressCase { "Loopback", 0x7F000001, {}, false },
        AddressCase { "LoopbackTopOfRange", 0x7FFFFFFF, {}, false },
        AddressCase { "JustBelowLoopback", 0x7EFFFFFF, {}, true },
        AddressCase { "MulticastStart", 0xE0000000, {}, false },
        AddressCase { "MulticastOfTheForm", 0xE0000130, { Office }, false },
        AddressCase { "JustBelowMulticast", 0xDFFFFFFF, {}, true }, AddressCase { "Reserved", 0xF0000000, {}, false },
        AddressCase { "LimitedBroadcast", 0xFFFFFFFF, {}, false },
        AddressCase { "NetworkOfTheOwnSubnet", 0xC0A80100, { Office }, false },
        AddressCase { "BroadcastOfTheOwnSubnet", 0xC0A801FF, { Office }, false },
        AddressCase { "BroadcastOfAnInterfaceThatIsDown", 0xC0A801FF, { OfficeDown }, false },
        AddressCase { "BroadcastOfAnotherSubnet", 0xC0A802FF, { Office }, true },
        AddressCase { "Slash16KeepsTheSlash24Broadcast", 0xC0A801FF, { Up(0xC0A8010A, 0xFFFF0000) }, true },
        AddressCase { "Slash16Broadcast", 0xC0A8FFFF, { Up(0xC0A8010A, 0xFFFF0000) }, false },
        AddressCase { "Slash30Broadcast", 0x0A000003, { Up(0x0A000001, 0xFFFFFFFC) }, false },
        AddressCase { "Slash31HasNoBroadcast", 0x0A000001, { Up(0x0A000000, 0xFFFFFFFE) }, true },
        AddressCase { "Slash31HasNoNetwork", 0x0A000000, { Up(0x0A000001, 0xFFFFFFFE) }, true },
        AddressCase { "Slash32", 0x0A000001, { Up(0x0A000001, 0xFFFFFFFF) }, true },
        AddressCase { "SecondInterfacesBroadcast", 0x0AFFFFFF, { Office, Up(0x0A000001, 0xFF000000) }, false }),
    [](const testing::TestParamInfo<AddressCase>& info) { return info.param.name; });

} // namespace
