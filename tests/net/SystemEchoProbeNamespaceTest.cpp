#include "net/SystemEchoProbe.h"
#include "tests/net/ProbeAll.h"
#include "tests/support/NamespaceRig.h"
#include "tests/support/RowNames.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <QObject>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using net::EchoOutcome;

namespace
{

using rows::PrintTo;

// A window no busy machine outlasts: the first reply ends a probe, so an answered one never waits for it.
constexpr std::chrono::milliseconds Patient = 10s;

// The device side holds .200 and .248; nobody holds .77 or .78, on the same link.
constexpr net::Ipv4Address ToolSide = 0xC0A8010A; // 192.168.1.10
constexpr net::Ipv4Address Held = 0xC0A801C8; // 192.168.1.200
constexpr net::Ipv4Address AlsoHeld = 0xC0A801F8; // 192.168.1.248
constexpr net::Ipv4Address Unheld = 0xC0A8014D; // 192.168.1.77
constexpr net::Ipv4Address AlsoUnheld = 0xC0A8014E; // 192.168.1.78

// "02:1a:2b:3c:4d:5e\n" as the MAC text shows it: "02-1A-2B-3C-4D-5E".
std::string macTextOf(const std::string& sysfsAddress)
{
    // The newline that ends the sysfs text has to go, or no comparison with MacText's result would
    // hold. The cast to unsigned char keeps toupper's argument in its permitted range.
    std::string text;
    for (const char c : sysfsAddress)
        if (c != '\n')
            text += c == ':' ? '-' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string macOf(const EchoOutcome& outcome)
{
    // A word for the missing MAC lets both cases compare, and print, as plain text.
    return outcome.mac ? net::MacText(*outcome.mac) : "none";
}

// An ICMP echo request as it reached the device side, from its ICMP header on.
struct EchoRequest {
    // Holds at least the 8 bytes of an ICMP header: nextEchoRequestTo checks that before it builds
    // one, and the two readers below index without a check.
    std::vector<std::uint8_t> message;
    // High byte first, as on the wire: 0x12 and 0x34 give 0x1234.
    std::uint16_t identifier() const { return static_cast<std::uint16_t>(message[4] << 8 | message[5]); }
    std::uint16_t sequence() const { return static_cast<std::uint16_t>(message[6] << 8 | message[7]); }
};

// The next echo request for address that reaches a raw socket on the device side, within timeoutMs.
std::optional<EchoRequest> nextEchoRequestTo(int deviceSocket, net::Ipv4Address address, int timeoutMs)
{
    pollfd ready { deviceSocket, POLLIN, 0 };
    // The wait starts afresh after each packet that is passed over.
    while (poll(&ready, 1, timeoutMs) == 1) {
        std::array<std::uint8_t, 2048> packet;
        const ssize_t size = recv(deviceSocket, packet.data(), packet.size(), 0);
        // A raw IPv4 socket hands over the IP header as well, which has at least 20 bytes.
        // Anything shorter, and the -1 of an error, ends the search.
        if (size < 20)
            break;
        // The low four bits count the IP header in 32-bit words: 0x45 gives 5 * 4 = 20, so the
        // ICMP message starts at byte 20.
        const std::size_t header = (packet[0] & 0x0F) * 4u;
        // Bytes 16 to 19 of the IP header are the destination.
        const net::Ipv4Address destination
            = static_cast<net::Ipv4Address>(packet[16] << 24 | packet[17] << 16 | packet[18] << 8 | packet[19]);
        // ICMP type 8 is an echo request, so other ICMP traffic is passed over.
        if (static_cast<std::size_t>(size) >= header + 8 && destination == address && packet[header] == 8)
            return EchoRequest { { packet.begin() + header, packet.begin() + size } };
    }
    return std::nullopt;
}

// The sequence numbers of every echo request for address that has reached the device side.
std::vector<std::uint16_t> echoRequestsTo(int deviceSocket, net::Ipv4Address address)
{
    std::vector<std::uint16_t> sequences;
    // Reading uses the requests up, those for other addresses included, until 100 ms pass without
    // a packet. A later call sees just what came since.
    while (const auto request = nextEchoRequestTo(deviceSocket, address, 100))
        sequences.push_back(request->sequence());
    return sequences;
}

std::uint16_t checksumOf(const std::vector<std::uint8_t>& message)
{
    // The Internet checksum: big-endian 16-bit words are summed, carries are added back in, and
    // the result is inverted. The bytes 00 00 00 00 12 34 00 01 sum to 0x1235 and give 0xEDCA. An
    // odd last byte counts as the high half of a word.
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < message.size(); i += 2)
        sum += static_cast<std::uint32_t>(message[i] << 8 | (i + 1 < message.size() ? message[i + 1] : 0));
    // One fold can carry again: 0x1FFFF becomes 0x10000, and then 1.
    while (sum > 0xFFFF)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint16_t>(~sum);
}

class EchoProbeInNamespaces : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string whyNot;
        rig = NamespaceRig::create(whyNot);
        if (!rig)
            GTEST_SKIP() << whyNot;
        const auto address = Namespaces::output(
            "ip netns exec " + rig->deviceNamespace() + " cat /sys/class/net/" + rig->deviceLink() + "/address");
        ASSERT_TRUE(address);
        deviceMac = macTextOf(*address);
        deviceEchoes = rig->openDeviceSocket(SOCK_RAW, IPPROTO_ICMP);
        ASSERT_GE(deviceEchoes, 0);
    }

    void inDevice(const std::string& command)
    {
        ASSERT_TRUE(Namespaces::run("ip netns exec " + rig->deviceNamespace() + " " + command)) << command;
    }

    std::unique_ptr<NamespaceRig> rig;
    // In the form MacText gives, so that it compares directly with macOf.
    std::string deviceMac;
    // Sees every echo request that reaches the device side.
    int deviceEchoes = -1;
};

// As root, in a new namespace: its ping_group_range is closed, so these take the raw socket.
TEST_F(EchoProbeInNamespaces, AddressOnTheLinkAnswersWithTheDeviceSidesMac)
{
    net::SystemEchoProbe probe;
    const auto asked = std::chrono::steady_clock::now();
    const auto outcomes = probeAll(probe, { { Held, 3, Patient } });
    const auto came = std::chrono::steady_clock::now();
    ASSERT_TRUE(outcomes[0]);
    EXPECT_EQ(outcomes[0]->kind, EchoOutcome::Kind::Answered) << outcomes[0]->reason;
    EXPECT_LE(outcomes[0]->roundTrip, came - asked) << "the round trip lies within the probe";
    EXPECT_EQ(macOf(*outcomes[0]), deviceMac);
}

TEST_F(EchoProbeInNamespaces, HeldAndUnheldAddressesProbedAtOnceGetExactlyTheirOwnOutcomes)
{
    net::SystemEchoProbe probe;
    const auto outcomes = probeAll(probe,
        { { Held, 3, Patient }, { Unheld, 3, 600ms }, { AlsoHeld, 3, Patient }, { AlsoUnheld, 3, 600ms },
            { Held, 3, Patient } });
    const EchoOutcome::Kind expected[] = { EchoOutcome::Kind::Answered, EchoOutcome::Kind::Silent,
        EchoOutcome::Kind::Answered, EchoOutcome::Kind::Silent, EchoOutcome::Kind::Answered };
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        ASSERT_TRUE(outcomes[i]) << i;
        EXPECT_EQ(outcomes[i]->kind, expected[i]) << i << ": " << outcomes[i]->reason;
        EXPECT_EQ(macOf(*outcomes[i]), expected[i] == EchoOutcome::Kind::Answered ? deviceMac : "none") << i;
    }
}

TEST_F(EchoProbeInNamespaces, AnsweredProbeSendsNoEchoAfterTheFirstReply)
{
    net::SystemEchoProbe probe;
    // The reply comes long before the second echo is due, a third of the window later.
    constexpr auto window = 3s;
    const auto asked = std::chrono::steady_clock::now();
    const auto outcomes = probeAll(probe, { { Held, 3, window } });
    ASSERT_TRUE(outcomes[0]);
    EXPECT_EQ(outcomes[0]->kind, EchoOutcome::Kind::Answered);
    // Past the window, when every echo would have gone.
    std::this_thread::sleep_until(asked + window);
    EXPECT_EQ(echoRequestsTo(deviceEchoes, Held).size(), 1u);
}

// A PC that drops echo still answers ARP.
TEST_F(EchoProbeInNamespaces, DeviceThatDropsEchoGetsEveryEchoAndIsSilentWithItsMac)
{
    inDevice("sysctl -q -w net.ipv4.icmp_echo_ignore_all=1");
    net::SystemEchoProbe probe;
    // Room for a late probe thread to send the last echo, two thirds of the way in, before the window ends.
    const auto outcomes = probeAll(probe, { { Held, 3, 3s } });
    ASSERT_TRUE(outcomes[0]);
    EXPECT_EQ(outcomes[0]->kind, EchoOutcome::Kind::Silent) << outcomes[0]->reason;
    EXPECT_EQ(macOf(*outcomes[0]), deviceMac);
    const auto sequences = echoRequestsTo(deviceEchoes, Held);
    EXPECT_EQ(sequences.size(), 3u);
    EXPECT_EQ(std::set(sequences.begin(), sequences.end()).size(), sequences.size());
}

TEST_F(EchoProbeInNamespaces, NoEchoesSendNothingAndGiveWhatTheTableHolds)
{
    net::SystemEchoProbe probe;
    // The first probe puts the device side's MAC in the table.
    const auto first = probeAll(probe, { { Held, 1, Patient } });
    ASSERT_TRUE(first[0]);
    ASSERT_EQ(first[0]->kind, EchoOutcome::Kind::Answered);
    echoRequestsTo(deviceEchoes, Held);

    const auto outcomes = probeAll(probe, { { Held, 0, 1000ms }, { Unheld, 0, 1000ms } });
    ASSERT_TRUE(outcomes[0]);
    ASSERT_TRUE(outcomes[1]);
    EXPECT_EQ(outcomes[0]->kind, EchoOutcome::Kind::Silent);
    EXPECT_EQ(macOf(*outcomes[0]), deviceMac);
    EXPECT_EQ(outcomes[1]->kind, EchoOutcome::Kind::Silent);
    EXPECT_EQ(macOf(*outcomes[1]), "none");
    EXPECT_TRUE(echoRequestsTo(deviceEchoes, Held).empty());
}

// The device side ignores echo and sends a reply of its own making to the first request it sees.
struct ForgedReplyCase {
    const char* name;
    net::Ipv4Address from;
    // Added to the request's own number: 0 keeps it, 1 gives the next one.
    std::uint16_t identifierChange;
    std::uint16_t sequenceChange;
    EchoOutcome::Kind kind;
};

class ForgedReply : public EchoProbeInNamespaces, public testing::WithParamInterface<ForgedReplyCase>
{
};

TEST_P(ForgedReply, CountsOnlyFromTheAddressWithTheRequestsNumbers)
{
    const ForgedReplyCase& forged = GetParam();
    inDevice("sysctl -q -w net.ipv4.icmp_echo_ignore_all=1");
    const int sender = rig->openDeviceSocket(SOCK_RAW, IPPROTO_ICMP);
    sockaddr_in source {};
    source.sin_family = AF_INET;
    source.sin_addr.s_addr = htonl(forged.from);
    ASSERT_EQ(bind(sender, reinterpret_cast<const sockaddr*>(&source), sizeof source), 0);

    net::SystemEchoProbe probe;
    QObject receiver;
    std::optional<EchoOutcome> outcome;
    // The forged reply has to be made and sent within the window: time for a busy machine.
    probe.probe(Held, 1, 3s, &receiver, [&](const EchoOutcome& arrived) { outcome = arrived; });
    auto request = nextEchoRequestTo(deviceEchoes, Held, 3000);
    ASSERT_TRUE(request);
    std::vector<std::uint8_t>& reply = request->message;
    const std::uint16_t identifier = request->identifier() + forged.identifierChange;
    const std::uint16_t sequence = request->sequence() + forged.sequenceChange;
    reply[0] = 0;
    reply[2] = reply[3] = 0;
    reply[4] = static_cast<std::uint8_t>(identifier >> 8);
    reply[5] = static_cast<std::uint8_t>(identifier);
    reply[6] = static_cast<std::uint8_t>(sequence >> 8);
    reply[7] = static_cast<std::uint8_t>(sequence);
    const std::uint16_t checksum = checksumOf(reply);
    reply[2] = static_cast<std::uint8_t>(checksum >> 8);
    reply[3] = static_cast<std::uint8_t>(checksum);
    sockaddr_in tool {};
    tool.sin_family = AF_INET;
    tool.sin_addr.s_addr = htonl(ToolSide);
    ASSERT_EQ(sendto(sender, reply.data(), reply.size(), 0, reinterpret_cast<const sockaddr*>(&tool), sizeof tool),
        static_cast<ssize_t>(reply.size()));

    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 10000));
    EXPECT_EQ(outcome->kind, forged.kind) << outcome->reason;
}

// As root in the tool namespace: the raw socket, which sees every reply the tool side gets.
INSTANTIATE_TEST_SUITE_P(Replies, ForgedReply,
    testing::Values(ForgedReplyCase { "FromTheAddressWithItsNumbers", Held, 0, 0, EchoOutcome::Kind::Answered },
        ForgedReplyCase { "FromAnotherAddress", AlsoHeld, 0, 0, EchoOutcome::Kind::Silent },
        ForgedReplyCase { "WithAnotherIdentifier", Held, 1, 0, EchoOutcome::Kind::Silent },
        ForgedReplyCase { "WithAnotherSequence", Held, 0, 1, EchoOutcome::Kind::Silent }),
    rows::rowName);

// Another process probes, so that its rights and its namespace's group range choose the way it can take.
struct PathCase {
    const char* name;
    // Whether the process is started without the right to open raw sockets.
    bool withoutRawRights;
    bool groupRangeOpen;
    // For a held and an unheld address; {mac} stands for the device side's MAC.
    const char* held;
    const char* unheld;
};

class EchoPath : public EchoProbeInNamespaces, public testing::WithParamInterface<PathCase>
{
};

TEST_P(EchoPath, GivesTheOutcomeOfEachAddress)
{
    const PathCase& path = GetParam();
    const std::string inTool = "ip netns exec " + rig->toolNamespace() + " ";
    if (path.groupRangeOpen) {
        ASSERT_TRUE(Namespaces::run(inTool + "sysctl -q -w net.ipv4.ping_group_range='0 2147483647'"));
    }
    const std::string rights = path.withoutRawRights ? "setpriv --inh-caps=-all --bounding-set=-net_raw " : "";
    const auto printed = Namespaces::output(inTool + rights + PROBE_ADDRESSES " 3 2000 192.168.1.200 192.168.1.77");
    ASSERT_TRUE(printed);

    std::istringstream lines(*printed);
    std::string held, unheld;
    std::getline(lines, held);
    std::getline(lines, unheld);
    std::string expectedHeld = path.held;
    if (const auto at = expectedHeld.find("{mac}"); at != std::string::npos)
        expectedHeld.replace(at, 5, deviceMac);
    EXPECT_EQ(held, expectedHeld);
    EXPECT_EQ(unheld, path.unheld);
}

// With both ways closed, even the held address must give Failed with the system's reason, and not
// Silent.
INSTANTIATE_TEST_SUITE_P(RightsAndGroupRange, EchoPath,
    testing::Values(PathCase { "RawSocketWhereTheGroupRangeIsClosed", false, false, "Answered {mac}", "Silent -" },
        PathCase { "DatagramSocketWithoutRawRights", true, true, "Answered {mac}", "Silent -" },
        PathCase { "NeitherGivesTheSystemsReason", true, false, "Failed - Operation not permitted",
            "Failed - Operation not permitted" }),
    rows::rowName);

} // namespace
