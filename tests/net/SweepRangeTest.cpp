#include "net/SweepRange.h"
#include "net/HostAddress.h"
#include "tests/support/RowNames.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace
{

using net::LocalIpv4Address;
using rows::PrintTo;

std::string rangeText(const std::variant<net::SweepRange, net::SweepRangeFault>& parsed)
{
    if (const auto* fault = std::get_if<net::SweepRangeFault>(&parsed)) {
        switch (*fault) {
        case net::SweepRangeFault::StartNoAddress:
            return "start no address";
        case net::SweepRangeFault::EndNoAddress:
            return "end no address";
        case net::SweepRangeFault::StartAfterEnd:
            return "start after end";
        case net::SweepRangeFault::OverTheLimit:
            return "over the limit";
        }
    }
    const auto& range = std::get<net::SweepRange>(parsed);
    return net::dottedText(range.first) + " - " + net::dottedText(range.last);
}

struct ParseCase {
    const char* name;
    const char* first;
    const char* last;
    const char* expected;
};

class SweepRangeParse : public testing::TestWithParam<ParseCase>
{
};

TEST_P(SweepRangeParse, GivesTheRangeOrWhyNot)
{
    EXPECT_EQ(rangeText(net::ParseSweepRange(GetParam().first, GetParam().last)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, SweepRangeParse,
    testing::Values(ParseCase { "OneSubnet", "192.168.1.1", "192.168.1.254", "192.168.1.1 - 192.168.1.254" },
        ParseCase { "OneAddress", "10.0.0.7", "10.0.0.7", "10.0.0.7 - 10.0.0.7" },
        // As numbers, .9 comes before .10; as texts it would not.
        ParseCase { "ComparedAsNumbers", "192.168.1.9", "192.168.1.10", "192.168.1.9 - 192.168.1.10" },
        ParseCase { "AcrossOctets", "192.168.1.250", "192.168.2.5", "192.168.1.250 - 192.168.2.5" },
        ParseCase { "ExactlyTheLimit", "10.0.0.0", "10.0.15.255", "10.0.0.0 - 10.0.15.255" },
        ParseCase { "OneOverTheLimit", "10.0.0.0", "10.0.16.0", "over the limit" },
        ParseCase { "EveryAddress", "0.0.0.0", "255.255.255.255", "over the limit" },
        ParseCase { "StartAfterEnd", "192.168.1.20", "192.168.1.10", "start after end" },
        ParseCase { "StartAfterEndInAnEarlierOctet", "192.168.2.1", "192.168.1.255", "start after end" },
        ParseCase { "StartEmpty", "", "192.168.1.254", "start no address" },
        ParseCase { "StartThreeParts", "192.168.1", "192.168.1.254", "start no address" },
        ParseCase { "StartPartOver255", "192.168.1.256", "192.168.1.254", "start no address" },
        ParseCase { "StartWithSpace", " 192.168.1.1", "192.168.1.254", "start no address" },
        ParseCase { "StartFiveParts", "192.168.1.1.1", "192.168.1.254", "start no address" },
        ParseCase { "StartName", "localhost", "192.168.1.254", "start no address" },
        ParseCase { "BothInvalidNamesTheStart", "x", "y", "start no address" },
        ParseCase { "EndTrailingDot", "192.168.1.1", "192.168.1.254.", "end no address" },
        ParseCase { "EndNegative", "192.168.1.1", "192.168.1.-1", "end no address" }),
    rows::rowName);

TEST(DefaultSweepRange, IsOneToTwoHundredFiftyFourOfTheAddresss24)
{
    const net::SweepRange range = net::DefaultSweepRange(*net::parseDottedQuad("192.168.1.200"));
    EXPECT_EQ(net::dottedText(range.first), "192.168.1.1");
    EXPECT_EQ(net::dottedText(range.last), "192.168.1.254");
}

LocalIpv4Address local(const char* address, int prefixLength, bool up = true)
{
    return { *net::parseDottedQuad(address), prefixLength == 0 ? 0 : ~0U << (32 - prefixLength), up };
}

std::string sweptText(const char* first, const char* last, const std::vector<LocalIpv4Address>& locals)
{
    const auto range = std::get<net::SweepRange>(net::ParseSweepRange(first, last));
    std::string text;
    for (const net::Ipv4Address address : net::SweptAddresses(range, locals)) {
        if (!text.empty())
            text += ' ';
        text += net::dottedText(address);
    }
    return text;
}

struct SweptCase {
    const char* name;
    const char* first;
    const char* last;
    std::vector<LocalIpv4Address> locals;
    const char* expected;
};

class SweptAddresses : public testing::TestWithParam<SweptCase>
{
};

TEST_P(SweptAddresses, LeaveOutWhatNoSingleBoxHolds)
{
    EXPECT_EQ(sweptText(GetParam().first, GetParam().last, GetParam().locals), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Ranges, SweptAddresses,
    testing::Values(SweptCase { "NetworkAndBroadcastOfThePcsSubnet", "192.168.1.0", "192.168.1.3",
                        { local("192.168.1.10", 24) }, "192.168.1.1 192.168.1.2 192.168.1.3" },
        SweptCase { "BroadcastAtTheEnd", "192.168.1.253", "192.168.2.1", { local("192.168.1.10", 24) },
            "192.168.1.253 192.168.1.254 192.168.2.0 192.168.2.1" },
        SweptCase { "InsideAWiderSubnetEveryAddressCounts", "10.1.1.254", "10.1.2.0", { local("10.1.0.1", 16) },
            "10.1.1.254 10.1.1.255 10.1.2.0" },
        SweptCase { "ASmallSubnetOfThePc", "10.0.0.3", "10.0.0.8", { local("10.0.0.5", 30) },
            "10.0.0.3 10.0.0.5 10.0.0.6 10.0.0.8" },
        SweptCase {
            "ATwoAddressSubnetHasNeither", "10.0.0.4", "10.0.0.5", { local("10.0.0.4", 31) }, "10.0.0.4 10.0.0.5" },
        SweptCase { "SubnetOfAnInterfaceThatIsDown", "192.168.5.254", "192.168.6.0",
            { local("192.168.5.9", 24, false) }, "192.168.5.254 192.168.6.0" },
        SweptCase { "OutsideEverySubnet", "172.16.5.0", "172.16.5.2", { local("192.168.1.10", 24) },
            "172.16.5.0 172.16.5.1 172.16.5.2" },
        SweptCase { "Multicast", "223.255.255.254", "224.0.0.1", {}, "223.255.255.254 223.255.255.255" },
        SweptCase { "ThisNetwork", "0.0.0.0", "0.0.0.2", {}, "" },
        SweptCase { "UpToTheLimitedBroadcast", "255.255.240.0", "255.255.255.255", {}, "" },
        SweptCase {
            "LoopbackIsThePcsOwn", "127.0.0.0", "127.0.0.2", { local("127.0.0.1", 8) }, "127.0.0.1 127.0.0.2" }),
    rows::rowName);

} // namespace
