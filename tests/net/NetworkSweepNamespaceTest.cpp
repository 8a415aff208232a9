#include "net/HostAddress.h"
#include "net/NetworkSweep.h"
#include "tests/net/SweepRecorder.h"
#include "tests/support/SweepRig.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace
{

net::Ipv4Address address(const char* text)
{
    return *net::parseDottedQuad(text);
}

// The tool side is 192.168.1.10/24 with its default route through the gateway box, which also holds 172.16.5.5,
// outside every subnet of the tool side.
enum Box : std::size_t { Gateway, Answers, DropsEcho, LocallyAdministered, Registered };

const std::vector<SweepRig::Box> Boxes = {
    { { "192.168.1.1/24", "172.16.5.5/32" }, "", false },
    { { "192.168.1.20/24" }, "", false },
    { { "192.168.1.21/24" }, "", true },
    { { "192.168.1.22/24" }, "02:00:00:00:00:22", false },
    { { "192.168.1.23/24" }, "00:50:c2:ed:a0:01", false },
};
const net::LocalIpv4Address ToolSide { address("192.168.1.10"), 0xFFFFFF00, true };

// A finding as one line: the address, whether it answered echo, its MAC, and whether it is the PC's own.
std::string lineOf(const net::SweepFinding& finding)
{
    return net::dottedText(finding.address) + (finding.roundTrip ? " echo " : " arp ")
        + (finding.mac ? net::MacText(*finding.mac) : "-") + (finding.ownAddress ? " own" : "");
}

std::multiset<std::string> linesOf(const std::vector<net::SweepFinding>& found)
{
    std::multiset<std::string> lines;
    for (const net::SweepFinding& finding : found)
        lines.insert(lineOf(finding));
    return lines;
}

// The destinations of the echo requests that have reached a raw ICMP socket.
std::set<std::string> echoDestinations(int socket)
{
    const std::vector<std::string> seen = SweepRig::echoRequestsSeen(socket);
    return { seen.begin(), seen.end() };
}

class NetworkSweepInNamespaces : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string whyNot;
        rig = SweepRig::create("192.168.1.10/24", "192.168.1.1", Boxes, whyNot);
        if (!rig)
            GTEST_SKIP() << whyNot;
    }

    std::unique_ptr<SweepRig> rig;
};

TEST_F(NetworkSweepInNamespaces, FindsEveryBoxOfTheSubnetWithItsMacAndArpOnlyBoxesToo)
{
    const int seen = rig->openBoxSocket(Answers, SOCK_RAW, IPPROTO_ICMP);
    ASSERT_GE(seen, 0);
    net::NetworkSweep sweep;
    SweepRecorder recorder(sweep);
    sweep.start({ address("192.168.1.0"), address("192.168.1.255") }, { &ToolSide, 1 });
    ASSERT_TRUE(recorder.waitFinished(20000));
    EXPECT_EQ(*recorder.finished, "");

    const std::multiset<std::string> expected = {
        "192.168.1.10 arp - own",
        "192.168.1.1 echo " + rig->boxMac(Gateway),
        "192.168.1.20 echo " + rig->boxMac(Answers),
        "192.168.1.21 arp " + rig->boxMac(DropsEcho),
        "192.168.1.22 echo 02-00-00-00-00-22",
        "192.168.1.23 echo 00-50-C2-ED-A0-01",
    };
    EXPECT_EQ(linesOf(recorder.found), expected);
    // The subnet's network and broadcast addresses are left out, and the PC's own is not asked.
    EXPECT_EQ(recorder.progress.back(), std::make_pair(254, 254));
    const std::set<std::string> destinations = echoDestinations(seen);
    EXPECT_TRUE(destinations.contains("192.168.1.20"));
    EXPECT_FALSE(destinations.contains("192.168.1.0"));
    EXPECT_FALSE(destinations.contains("192.168.1.255"));
    EXPECT_FALSE(destinations.contains("192.168.1.10"));
}

// A box that has left, or taken another address, leaves its MAC in the PC's table as stale for minutes.
TEST_F(NetworkSweepInNamespaces, AddressWhoseMacTheTableOnlyRemembersIsNotFound)
{
    ASSERT_EQ(std::system((
                  "ip -n " + rig->toolNamespace() + " neigh add 192.168.1.30 lladdr 02:00:00:00:00:30 nud stale dev t0")
                              .c_str()),
        0);
    net::NetworkSweep sweep;
    SweepRecorder recorder(sweep);
    sweep.start({ address("192.168.1.19"), address("192.168.1.30") }, { &ToolSide, 1 });
    ASSERT_TRUE(recorder.waitFinished(20000));
    const std::multiset<std::string> expected = {
        "192.168.1.20 echo " + rig->boxMac(Answers),
        "192.168.1.21 arp " + rig->boxMac(DropsEcho),
        "192.168.1.22 echo 02-00-00-00-00-22",
        "192.168.1.23 echo 00-50-C2-ED-A0-01",
    };
    EXPECT_EQ(linesOf(recorder.found), expected);
}

TEST_F(NetworkSweepInNamespaces, RangeOutsideEverySubnetIsSweptThroughTheGatewayWithoutMacs)
{
    net::NetworkSweep sweep;
    SweepRecorder recorder(sweep);
    sweep.start({ address("172.16.5.1"), address("172.16.5.10") }, { &ToolSide, 1 });
    ASSERT_TRUE(recorder.waitFinished(20000));
    EXPECT_EQ(*recorder.finished, "");
    EXPECT_EQ(linesOf(recorder.found), std::multiset<std::string> { "172.16.5.5 echo -" });
    EXPECT_EQ(recorder.progress.back(), std::make_pair(10, 10));
}

TEST_F(NetworkSweepInNamespaces, StopEndsTheSweepAtOnce)
{
    // The gateway box sees every echo that leaves the tool side for 172.16.6.x; none of them is answered.
    const int seen = rig->openBoxSocket(Gateway, SOCK_RAW, IPPROTO_ICMP);
    ASSERT_GE(seen, 0);
    net::NetworkSweep sweep;
    net::SweepTiming timing;
    timing.echoes = 1;
    timing.window = 300ms;
    timing.atOnce = 2;
    sweep.setTiming(timing);
    SweepRecorder recorder(sweep);
    sweep.start({ address("172.16.6.1"), address("172.16.6.100") }, { &ToolSide, 1 });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.progress.empty(); }, 10000));
    sweep.stop();
    const std::set<std::string> before = echoDestinations(seen);
    const int signals = recorder.signals;
    // Long enough for several more pairs of addresses, had the thread gone on.
    QTest::qWait(1000);
    EXPECT_EQ(echoDestinations(seen), std::set<std::string> {});
    EXPECT_EQ(recorder.signals, signals);
    EXPECT_FALSE(recorder.finished);
    EXPECT_LT(before.size(), 100u);
}

TEST_F(NetworkSweepInNamespaces, ReasonOfTheSystemWhenItRefusesTheEchoes)
{
    // Without a route, the tool side cannot send to 10.x at all.
    ASSERT_EQ(std::system(("ip -n " + rig->toolNamespace() + " route del default").c_str()), 0);
    net::NetworkSweep sweep;
    SweepRecorder recorder(sweep);
    sweep.start({ address("10.9.9.1"), address("10.9.9.5") }, { &ToolSide, 1 });
    ASSERT_TRUE(recorder.waitFinished(10000));
    EXPECT_EQ(*recorder.finished, "Network is unreachable");
    EXPECT_TRUE(recorder.found.empty());
}

} // namespace
