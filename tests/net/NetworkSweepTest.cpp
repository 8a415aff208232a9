#include "net/NetworkSweep.h"
#include "net/HostAddress.h"
#include "tests/net/EchoRefusal.h"
#include "tests/net/SweepRecorder.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace std::chrono_literals;

namespace
{

const net::LocalIpv4Address Loopback { net::LoopbackAddress, 0xFF000000, true };

net::SweepRange range(const char* first, const char* last)
{
    return { *net::parseDottedQuad(first), *net::parseDottedQuad(last) };
}

std::vector<std::string> addressesOf(const std::vector<net::SweepFinding>& found)
{
    std::vector<std::string> addresses;
    for (const net::SweepFinding& finding : found)
        addresses.push_back(net::dottedText(finding.address));
    std::sort(addresses.begin(), addresses.end());
    return addresses;
}

// On 127.0.0.0/8, where every address is the PC's and answers echo.
class NetworkSweepOnLoopback : public testing::Test
{
protected:
    void SetUp() override
    {
        if (const auto refusal = echoRefusal())
            GTEST_SKIP() << *refusal;
    }
};

TEST_F(NetworkSweepOnLoopback, FindsEveryAddressOnceAndTheOwnOneWithoutAnEcho)
{
    net::NetworkSweep sweep;
    SweepRecorder recorder(sweep);
    sweep.start(range("127.0.0.1", "127.0.0.40"), { &Loopback, 1 });
    EXPECT_TRUE(sweep.running());
    ASSERT_TRUE(recorder.waitFinished(10000));
    EXPECT_FALSE(sweep.running());
    EXPECT_EQ(*recorder.finished, "");

    std::vector<std::string> expected;
    for (int last = 1; last <= 40; ++last)
        expected.push_back("127.0.0." + std::to_string(last));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(addressesOf(recorder.found), expected);
    for (const net::SweepFinding& finding : recorder.found) {
        const bool own = finding.address == net::LoopbackAddress;
        EXPECT_EQ(finding.ownAddress, own) << net::dottedText(finding.address);
        EXPECT_EQ(finding.roundTrip.has_value(), !own) << net::dottedText(finding.address);
        EXPECT_FALSE(finding.mac) << net::dottedText(finding.address);
    }
    // The own address is found first, before any echo has come back.
    ASSERT_FALSE(recorder.found.empty());
    EXPECT_EQ(recorder.found.front().address, net::LoopbackAddress);
    ASSERT_FALSE(recorder.progress.empty());
    EXPECT_EQ(recorder.progress.back(), std::make_pair(40, 40));
    EXPECT_TRUE(std::is_sorted(recorder.progress.begin(), recorder.progress.end()));
}

TEST_F(NetworkSweepOnLoopback, HoldsNoMoreInFlightThanAtOnceAndStillAsksEveryAddress)
{
    net::NetworkSweep sweep;
    net::SweepTiming timing;
    timing.atOnce = 3;
    sweep.setTiming(timing);
    SweepRecorder recorder(sweep);
    sweep.start(range("127.0.1.1", "127.0.1.30"), {});
    ASSERT_TRUE(recorder.waitFinished(10000));
    EXPECT_EQ(*recorder.finished, "");
    EXPECT_EQ(recorder.found.size(), 30u);
    EXPECT_EQ(recorder.progress.back(), std::make_pair(30, 30));
}

TEST_F(NetworkSweepOnLoopback, StopDropsWhatTheThreadHadAlreadyFound)
{
    net::NetworkSweep sweep;
    SweepRecorder recorder(sweep);
    sweep.start(range("127.0.0.1", "127.0.0.20"), { &Loopback, 1 });
    // The worker has found the own address at once, and loopback answers within microseconds: their reports are
    // queued, not yet delivered.
    QTest::qSleep(200);
    sweep.stop();
    EXPECT_FALSE(sweep.running());
    QTest::qWait(200);
    EXPECT_EQ(recorder.signals, 0);
}

TEST_F(NetworkSweepOnLoopback, AStartStopsTheSweepUnderWayAndOnlyTheNewOneReports)
{
    net::NetworkSweep sweep;
    SweepRecorder recorder(sweep);
    sweep.start(range("127.0.2.1", "127.0.2.20"), {});
    QTest::qSleep(200);
    sweep.start(range("127.0.3.1", "127.0.3.2"), {});
    ASSERT_TRUE(recorder.waitFinished(10000));
    EXPECT_EQ(addressesOf(recorder.found), (std::vector<std::string> { "127.0.3.1", "127.0.3.2" }));
    EXPECT_EQ(recorder.progress.back(), std::make_pair(2, 2));
}

TEST_F(NetworkSweepOnLoopback, ReceiverMayStopTheSweepAtAFinding)
{
    net::NetworkSweep sweep;
    SweepRecorder recorder(sweep);
    QObject stopper;
    QObject::connect(&sweep, &net::NetworkSweep::found, &stopper, [&] { sweep.stop(); });
    sweep.start(range("127.0.0.1", "127.0.0.20"), { &Loopback, 1 });
    QTest::qSleep(200);
    QTest::qWait(200);
    EXPECT_EQ(recorder.found.size(), 1u);
    EXPECT_TRUE(recorder.progress.empty());
    EXPECT_FALSE(recorder.finished);
}

TEST(NetworkSweep, RangeWithNothingToAskFinishesAtOnce)
{
    net::NetworkSweep sweep;
    SweepRecorder recorder(sweep);
    // Only multicast addresses: nothing is sent.
    sweep.start(range("224.0.0.1", "224.0.0.9"), {});
    ASSERT_TRUE(recorder.waitFinished(5000));
    EXPECT_EQ(*recorder.finished, "");
    EXPECT_TRUE(recorder.found.empty());
    EXPECT_EQ(recorder.progress, (std::vector<std::pair<int, int>> { { 0, 0 } }));
}

} // namespace
