#include "net/AddressCheck.h"
#include "net/AddressChecks.h"
#include "tests/support/FakeEchoProbe.h"
#include "tests/support/RowNames.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using net::CheckResult;
using net::EchoOutcome;
using Kind = net::CheckResult::Kind;

namespace
{

using rows::PrintTo;
using rows::rowName;

constexpr net::Ipv4Address NewAddress = 0xC0A801C9; // 192.168.1.201, the address it gave
constexpr net::MacAddress Configured { 0x02, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E };
constexpr net::MacAddress Other { 0x02, 0x1A, 0x2B, 0x3C, 0x4D, 0x5F };

// Quick enough that a silent check ends within a test's patience, in steps the fake's answers fit between.
constexpr net::CheckTiming Quick { .firstEcho = 20ms, .echoEvery = 20ms, .giveUpAfter = 200ms };

bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 5s)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeout.count()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // No event loop runs here to carry out deleteLater.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return done();
}

// Every finished signal of one check.
struct Results {
    explicit Results(net::AddressCheck* check)
    {
        QObject::connect(
            check, &net::AddressCheck::finished, check, [this](const CheckResult& r) { all.push_back(r); });
    }
    std::vector<CheckResult> all;
};

class AddressCheckTest : public testing::Test
{
protected:
    FakeEchoProbe probe;
};

// --- What the answer says ---

struct AnswerCase {
    std::string name;
    std::optional<net::MacAddress> configured; // the box at the address the command went to, asked before the send
    EchoOutcome answer;
    Kind kind;
    std::chrono::seconds afterSend;
};

class Answer : public AddressCheckTest, public testing::WithParamInterface<AnswerCase>
{
};

TEST_P(Answer, ComparesTheAnsweringMacWithTheConfiguredDevices)
{
    const AnswerCase& row = GetParam();
    probe.answers[NewAddress] = row.answer;
    net::AddressCheck check(probe, NewAddress, row.configured, Quick);
    Results results(&check);

    ASSERT_TRUE(runUntil([&] { return !results.all.empty(); }));
    ASSERT_EQ(results.all.size(), 1u);
    const CheckResult& result = results.all.front();
    EXPECT_EQ(result.kind, row.kind);
    EXPECT_EQ(result.mac, row.answer.mac);
    EXPECT_EQ(result.configuredMac, row.configured);
    EXPECT_EQ(result.afterSend, row.afterSend);
    EXPECT_FALSE(check.running());
    ASSERT_EQ(probe.requests.size(), 1u) << "one echo, and no table read of the old address";
    EXPECT_EQ(probe.requests[0].address, NewAddress);
    EXPECT_EQ(probe.requests[0].echoes, 1);
    EXPECT_EQ(probe.requests[0].within, Quick.echoEvery);
}

INSTANTIATE_TEST_SUITE_P(Answers, Answer,
    testing::Values(
        AnswerCase { "FromTheConfiguredDevice", Configured, FakeEchoProbe::answer(Configured), Kind::Answered, 0s },
        AnswerCase { "FromAnotherDevice", Configured, FakeEchoProbe::answer(Other), Kind::AnotherDevice, 0s },
        AnswerCase { "ThroughAGatewayWithoutMac", Configured, FakeEchoProbe::answer(std::nullopt), Kind::Answered, 0s },
        AnswerCase { "ConfiguredDeviceUnknown", std::nullopt, FakeEchoProbe::answer(Other), Kind::Answered, 0s },
        AnswerCase {
            "SecondsCountTheRoundTrip", Configured, FakeEchoProbe::answer(Configured, 3500ms), Kind::Answered, 3s }),
    rowName);

// --- Until an answer comes ---

TEST_F(AddressCheckTest, WaitsForTheFirstEchoAfterTheSend)
{
    net::AddressCheck check(probe, NewAddress, Configured, { .firstEcho = 10s, .echoEvery = 1s, .giveUpAfter = 60s });
    runUntil([] { return false; }, 200ms);
    EXPECT_TRUE(probe.requests.empty());
    EXPECT_TRUE(check.running());
}

TEST_F(AddressCheckTest, SendsOneEchoEachStepUntilItGivesUp)
{
    net::AddressCheck check(probe, NewAddress, Configured, Quick);
    Results results(&check);
    ASSERT_TRUE(runUntil([&] { return !results.all.empty(); }));
    runUntil([] { return false; }, 100ms);

    ASSERT_EQ(results.all.size(), 1u);
    EXPECT_EQ(results.all.front().kind, Kind::Silent);
    EXPECT_FALSE(results.all.front().mac);
    // Echoes at 20, 40, ... 180 ms, however fast the fake says "silent": nine, the last given what is left.
    EXPECT_EQ(probe.requestsTo(NewAddress, 1), 9);
    EXPECT_EQ(probe.requests.size(), 9u) << "nothing else was asked";
}

TEST_F(AddressCheckTest, AnAnswerAfterSomeSilentEchoesEndsIt)
{
    net::AddressCheck check(probe, NewAddress, Configured, { .firstEcho = 20ms, .echoEvery = 20ms, .giveUpAfter = 5s });
    Results results(&check);
    ASSERT_TRUE(runUntil([&] { return probe.requestsTo(NewAddress, 1) == 3; }));
    probe.answers[NewAddress] = FakeEchoProbe::answer(Configured);
    ASSERT_TRUE(runUntil([&] { return !results.all.empty(); }));
    runUntil([] { return false; }, 100ms);

    EXPECT_EQ(results.all.front().kind, Kind::Answered);
    EXPECT_EQ(results.all.front().mac, Configured);
    EXPECT_EQ(probe.requestsTo(NewAddress, 1), 4);
}

TEST_F(AddressCheckTest, AProbeThatCannotRunEndsItWithTheReason)
{
    probe.answers[NewAddress] = FakeEchoProbe::failure("Operation not permitted");
    net::AddressCheck check(probe, NewAddress, Configured, Quick);
    Results results(&check);
    ASSERT_TRUE(runUntil([&] { return !results.all.empty(); }));
    runUntil([] { return false; }, 100ms);

    ASSERT_EQ(results.all.size(), 1u);
    EXPECT_EQ(results.all.front().kind, Kind::CannotCheck);
    EXPECT_EQ(results.all.front().reason, "Operation not permitted");
    EXPECT_EQ(probe.requestsTo(NewAddress, 1), 1) << "not tried again";
}

TEST_F(AddressCheckTest, EndedItIgnoresAnAnswerStillUnderWay)
{
    probe.answers[NewAddress] = FakeEchoProbe::answer(Configured);
    net::AddressCheck check(probe, NewAddress, Configured, Quick);
    Results results(&check);
    probe.holding = true;
    ASSERT_TRUE(runUntil([&] { return probe.requestsTo(NewAddress, 1) == 1; }));

    check.end(Kind::Cancelled);
    check.end(Kind::Superseded);
    probe.release();
    runUntil([] { return false; }, 100ms);

    ASSERT_EQ(results.all.size(), 1u);
    EXPECT_EQ(results.all.front().kind, Kind::Cancelled);
    EXPECT_EQ(probe.requestsTo(NewAddress, 1), 1);
}

// --- The window's checks ---

TEST_F(AddressCheckTest, ANewCheckOfTheSameAddressEndsTheEarlierOneOnly)
{
    net::AddressChecks checks(probe);
    checks.setTiming({ .firstEcho = 20ms, .echoEvery = 20ms, .giveUpAfter = 10s });
    QPointer<net::AddressCheck> first = checks.start(NewAddress, Configured);
    QPointer<net::AddressCheck> elsewhere = checks.start(NewAddress + 1, Configured);
    Results firstResults(first);
    Results elsewhereResults(elsewhere);
    ASSERT_TRUE(runUntil([&] { return probe.requestsTo(NewAddress, 1) >= 1; }));

    QPointer<net::AddressCheck> second = checks.start(NewAddress, Configured);
    ASSERT_EQ(firstResults.all.size(), 1u) << "ended at once";
    EXPECT_EQ(firstResults.all.front().kind, Kind::Superseded);
    EXPECT_TRUE(elsewhereResults.all.empty());
    EXPECT_TRUE(second->running());
    EXPECT_TRUE(runUntil([&] { return first.isNull(); })) << "deleted once it has finished";

    Results secondResults(second);
    checks.cancelAll();
    ASSERT_EQ(secondResults.all.size(), 1u);
    EXPECT_EQ(secondResults.all.front().kind, Kind::Cancelled);
    ASSERT_EQ(elsewhereResults.all.size(), 1u);
    EXPECT_EQ(elsewhereResults.all.front().kind, Kind::Cancelled);
    EXPECT_TRUE(runUntil([&] { return second.isNull() && elsewhere.isNull(); }));
    const std::size_t asked = probe.requests.size();
    runUntil([] { return false; }, 100ms);
    EXPECT_EQ(probe.requests.size(), asked) << "no echo after the end";
}

TEST_F(AddressCheckTest, ChecksTakeTheTimingSetBeforeTheyStart)
{
    net::AddressChecks checks(probe);
    EXPECT_EQ(checks.timing().firstEcho, 2s);
    EXPECT_EQ(checks.timing().echoEvery, 1s);
    EXPECT_EQ(checks.timing().giveUpAfter, 60s);
    checks.setTiming(Quick);
    Results results(checks.start(NewAddress, Configured));
    ASSERT_TRUE(runUntil([&] { return !results.all.empty(); }));
    EXPECT_EQ(results.all.front().kind, Kind::Silent);
}

} // namespace
