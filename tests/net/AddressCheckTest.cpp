#include "net/AddressCheck.h"
#include "net/AddressChecks.h"
#include "net/SystemCheckClock.h"
#include "tests/support/DrivenCheckClock.h"
#include "tests/support/FakeEchoProbe.h"
#include "tests/support/RowNames.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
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
// Differs from Configured in the last byte only, so a comparison that stops short would take the
// two for one device.
constexpr net::MacAddress Other { 0x02, 0x1A, 0x2B, 0x3C, 0x4D, 0x5F };

// Short steps, so that the driven clock has little to count through.
constexpr net::CheckTiming Quick { .firstEcho = 20ms, .echoEvery = 20ms, .giveUpAfter = 200ms };

// Every finished signal of one check.
struct Results {
    // The lambda keeps a pointer to this object, so a Results must stay where it was made for as
    // long as its check can finish.
    explicit Results(net::AddressCheck* check)
    {
        QObject::connect(
            check, &net::AddressCheck::finished, check, [this](const CheckResult& r) { all.push_back(r); });
    }
    std::vector<CheckResult> all;
};

// The checks run on the driven clock: a test lets their time pass, and nothing depends on how fast the machine is.
class AddressCheckTest : public testing::Test
{
protected:
    // Check time from the start of the test; a silent check of a minute ends well within it.
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 120s)
    {
        return clock.advanceUntil(
            [&] {
                // No event loop runs here to carry out deleteLater.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return done();
            },
            limit);
    }
    void let(std::chrono::milliseconds pass) { clock.advance(pass); }

    FakeEchoProbe probe;
    DrivenCheckClock clock;
};

// --- What the answer says ---

struct AnswerCase {
    std::string name;
    std::optional<net::MacAddress> configured; // the box at the address the command went to, asked before the send
    EchoOutcome answer;
    Kind kind;
};

class Answer : public AddressCheckTest, public testing::WithParamInterface<AnswerCase>
{
};

TEST_P(Answer, ComparesTheAnsweringMacWithTheConfiguredDevices)
{
    const AnswerCase& row = GetParam();
    probe.answers[NewAddress] = row.answer;
    net::AddressCheck check(probe, clock, NewAddress, row.configured, Quick);
    Results results(&check);

    ASSERT_TRUE(runUntil([&] { return !results.all.empty(); }));
    ASSERT_EQ(results.all.size(), 1u);
    const CheckResult& result = results.all.front();
    EXPECT_EQ(result.kind, row.kind);
    EXPECT_EQ(result.mac, row.answer.mac);
    EXPECT_EQ(result.configuredMac, row.configured);
    EXPECT_EQ(result.afterSend, 0s);
    EXPECT_FALSE(check.running());
    ASSERT_EQ(probe.requests.size(), 1u) << "one echo, and no table read of the old address";
    EXPECT_EQ(probe.requests[0].address, NewAddress);
    EXPECT_EQ(probe.requests[0].echoes, 1);
    EXPECT_EQ(probe.requests[0].within, Quick.echoEvery);
}

INSTANTIATE_TEST_SUITE_P(Answers, Answer,
    testing::Values(
        AnswerCase { "FromTheConfiguredDevice", Configured, FakeEchoProbe::answer(Configured), Kind::Answered },
        AnswerCase { "FromAnotherDevice", Configured, FakeEchoProbe::answer(Other), Kind::AnotherDevice },
        AnswerCase { "ThroughAGatewayWithoutMac", Configured, FakeEchoProbe::answer(std::nullopt), Kind::Answered },
        AnswerCase { "ConfiguredDeviceUnknown", std::nullopt, FakeEchoProbe::answer(Other), Kind::Answered }),
    rowName);

struct SecondsCase {
    std::string name;
    std::chrono::milliseconds roundTrip; // what the probe measured from its request to the reply
    std::chrono::milliseconds arrives; // when the answer reaches the check, from the send
    // Whole seconds from the send to the answer.
    std::chrono::seconds afterSend;
};

class Seconds : public AddressCheckTest, public testing::WithParamInterface<SecondsCase>
{
};

// Whole seconds from the send to the reply: the later of the request's time plus its round trip and the answer's
// arrival, cut to the second below.
TEST_P(Seconds, CountFromTheSendToTheReply)
{
    const SecondsCase& row = GetParam();
    probe.answers[NewAddress] = FakeEchoProbe::answer(Configured, row.roundTrip);
    probe.holding = true;
    net::AddressCheck check(probe, clock, NewAddress, Configured, Quick);
    Results results(&check);
    ASSERT_TRUE(runUntil([&] { return probe.requestsTo(NewAddress, 1) == 1; }));
    ASSERT_EQ(clock.elapsed(), Quick.firstEcho);

    let(row.arrives - clock.elapsed());
    probe.release();
    ASSERT_EQ(results.all.size(), 1u);
    EXPECT_EQ(results.all.front().kind, Kind::Answered);
    EXPECT_EQ(results.all.front().afterSend, row.afterSend);
}

INSTANTIATE_TEST_SUITE_P(Replies, Seconds,
    testing::Values(SecondsCase { "AtOnce", 1ms, 20ms, 0s }, SecondsCase { "ALongRoundTrip", 3500ms, 20ms, 3s },
        // The probe's thread sent the request late: the round trip alone would say 0 s.
        SecondsCase { "AnAnswerThatCameLate", 1ms, 3020ms, 3s },
        SecondsCase { "JustShortOfAWholeSecond", 1ms, 2999ms, 2s }, SecondsCase { "OnAWholeSecond", 1ms, 3000ms, 3s }),
    rowName);

// --- Until an answer comes ---

TEST_F(AddressCheckTest, WaitsForTheFirstEchoAfterTheSend)
{
    net::AddressCheck check(
        probe, clock, NewAddress, Configured, { .firstEcho = 10s, .echoEvery = 1s, .giveUpAfter = 60s });
    let(10s - 1ms);
    EXPECT_TRUE(probe.requests.empty());
    EXPECT_TRUE(check.running());
    let(1ms);
    EXPECT_EQ(probe.requestsTo(NewAddress, 1), 1);
}

TEST_F(AddressCheckTest, SendsOneEchoEachStepUntilItGivesUp)
{
    net::AddressCheck check(probe, clock, NewAddress, Configured, Quick);
    Results results(&check);
    // Echoes at 20, 40, ... 180 ms, however fast the fake says "silent": nine, the last given what is left.
    for (int echo = 1; echo <= 9; ++echo) {
        ASSERT_TRUE(runUntil([&] { return probe.requestsTo(NewAddress, 1) == echo; }));
        EXPECT_EQ(clock.elapsed(), echo * Quick.echoEvery) << "echo " << echo;
    }
    ASSERT_TRUE(runUntil([&] { return !results.all.empty(); }));
    EXPECT_EQ(clock.elapsed(), Quick.giveUpAfter);
    let(1s);

    ASSERT_EQ(results.all.size(), 1u);
    EXPECT_EQ(results.all.front().kind, Kind::Silent);
    EXPECT_FALSE(results.all.front().mac);
    EXPECT_EQ(probe.requestsTo(NewAddress, 1), 9);
    EXPECT_EQ(probe.requests.size(), 9u) << "nothing else was asked";
}

TEST_F(AddressCheckTest, AnAnswerAfterSomeSilentEchoesEndsIt)
{
    net::AddressCheck check(
        probe, clock, NewAddress, Configured, { .firstEcho = 20ms, .echoEvery = 20ms, .giveUpAfter = 5s });
    Results results(&check);
    ASSERT_TRUE(runUntil([&] { return probe.requestsTo(NewAddress, 1) == 3; }));
    probe.answers[NewAddress] = FakeEchoProbe::answer(Configured);
    ASSERT_TRUE(runUntil([&] { return !results.all.empty(); }));
    let(1s);

    EXPECT_EQ(results.all.front().kind, Kind::Answered);
    EXPECT_EQ(results.all.front().mac, Configured);
    EXPECT_EQ(probe.requestsTo(NewAddress, 1), 4);
}

TEST_F(AddressCheckTest, AProbeThatCannotRunEndsItWithTheReason)
{
    probe.answers[NewAddress] = FakeEchoProbe::failure("Operation not permitted");
    net::AddressCheck check(probe, clock, NewAddress, Configured, Quick);
    Results results(&check);
    ASSERT_TRUE(runUntil([&] { return !results.all.empty(); }));
    let(1s);

    ASSERT_EQ(results.all.size(), 1u);
    EXPECT_EQ(results.all.front().kind, Kind::CannotCheck);
    EXPECT_EQ(results.all.front().reason, "Operation not permitted");
    EXPECT_EQ(probe.requestsTo(NewAddress, 1), 1) << "not tried again";
}

TEST_F(AddressCheckTest, EndedItIgnoresAnAnswerStillUnderWay)
{
    probe.answers[NewAddress] = FakeEchoProbe::answer(Configured);
    net::AddressCheck check(probe, clock, NewAddress, Configured, Quick);
    Results results(&check);
    probe.holding = true;
    ASSERT_TRUE(runUntil([&] { return probe.requestsTo(NewAddress, 1) == 1; }));

    check.end(Kind::Cancelled);
    check.end(Kind::Superseded);
    probe.release();
    let(1s);

    ASSERT_EQ(results.all.size(), 1u);
    EXPECT_EQ(results.all.front().kind, Kind::Cancelled);
    EXPECT_EQ(probe.requestsTo(NewAddress, 1), 1);
}

TEST_F(AddressCheckTest, EndedBetweenEchoesItSendsNoMore)
{
    net::AddressCheck check(probe, clock, NewAddress, Configured, Quick);
    Results results(&check);
    ASSERT_TRUE(runUntil([&] { return probe.requestsTo(NewAddress, 1) == 1; }));
    let(1ms); // the silent answer came: the next echo waits for its time
    check.end(Kind::Cancelled);
    let(1s);

    ASSERT_EQ(results.all.size(), 1u);
    EXPECT_EQ(results.all.front().kind, Kind::Cancelled);
    EXPECT_EQ(probe.requestsTo(NewAddress, 1), 1);
}

// --- The window's checks ---

TEST_F(AddressCheckTest, ANewCheckOfTheSameAddressEndsTheEarlierOneOnly)
{
    net::AddressChecks checks(probe);
    checks.setClock(clock);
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
    let(1s);
    EXPECT_EQ(probe.requests.size(), asked) << "no echo after the end";
}

TEST_F(AddressCheckTest, ChecksTakeTheTimingSetBeforeTheyStart)
{
    net::AddressChecks checks(probe);
    EXPECT_EQ(checks.timing().firstEcho, 2s);
    EXPECT_EQ(checks.timing().echoEvery, 1s);
    EXPECT_EQ(checks.timing().giveUpAfter, 60s);
    checks.setClock(clock);
    checks.setTiming(Quick);
    Results results(checks.start(NewAddress, Configured));
    ASSERT_TRUE(runUntil([&] { return !results.all.empty(); }));
    EXPECT_EQ(results.all.front().kind, Kind::Silent);
    EXPECT_EQ(clock.elapsed(), Quick.giveUpAfter);
}

// --- The tool's clock: the one place where the checks meet real time ---

TEST(SystemCheckClock, WakesOnceOnTheReceiversThreadAndNeverBeforeTheTimeAsked)
{
    net::SystemCheckClock clock;
    QObject receiver;
    int wakes = 0;
    net::CheckClock::TimePoint wokenAt;
    const net::CheckClock::TimePoint when = clock.now() + 30ms;
    clock.wakeAt(when, &receiver, [&] {
        ++wakes;
        wokenAt = clock.now();
    });
    QElapsedTimer patience;
    patience.start();
    while (wakes == 0 && !patience.hasExpired(10'000))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    ASSERT_EQ(wakes, 1);
    EXPECT_GE(wokenAt, when);
    QCoreApplication::processEvents();
    EXPECT_EQ(wakes, 1);
}

// The later wake-up runs after the earlier one's time, so had the earlier one been kept it would have run first.
TEST(SystemCheckClock, NeverWakesAReceiverThatIsGone)
{
    net::SystemCheckClock clock;
    auto gone = std::make_unique<QObject>();
    QObject kept;
    std::vector<std::string> woken;
    const net::CheckClock::TimePoint when = clock.now() + 20ms;
    clock.wakeAt(when, gone.get(), [&] { woken.push_back("gone"); });
    clock.wakeAt(when + 20ms, &kept, [&] { woken.push_back("kept"); });
    gone.reset();
    QElapsedTimer patience;
    patience.start();
    while (woken.empty() && !patience.hasExpired(10'000))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    EXPECT_EQ(woken, std::vector<std::string> { "kept" });
}

} // namespace
