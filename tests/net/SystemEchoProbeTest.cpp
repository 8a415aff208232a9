#include "net/SystemEchoProbe.h"
#include "tests/net/EchoRefusal.h"
#include "tests/net/ProbeAll.h"
#include "tests/support/ProcessResources.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

using namespace std::chrono_literals;
using net::EchoOutcome;
using net::LoopbackAddress;
using net::SystemEchoProbe;

namespace
{

// A window no busy machine outlasts: the first reply ends a probe, so an answered one never waits for it.
constexpr std::chrono::milliseconds Patient = 10s;

class SystemEchoProbeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (const auto refusal = echoRefusal())
            GTEST_SKIP() << *refusal;
    }
};

TEST_F(SystemEchoProbeTest, LoopbackAnswersWithinTheWindowWithNoMac)
{
    SystemEchoProbe probe;
    const auto asked = std::chrono::steady_clock::now();
    const auto outcomes = probeAll(probe, { { LoopbackAddress, 3, Patient } });
    const auto came = std::chrono::steady_clock::now();
    ASSERT_TRUE(outcomes[0]);
    const EchoOutcome& outcome = *outcomes[0];
    EXPECT_EQ(outcome.kind, EchoOutcome::Kind::Answered) << outcome.reason;
    EXPECT_GE(outcome.roundTrip, 0ms);
    EXPECT_LE(outcome.roundTrip, came - asked) << "the round trip lies within the probe";
    EXPECT_FALSE(outcome.mac);
    EXPECT_TRUE(outcome.reason.empty());
}

TEST_F(SystemEchoProbeTest, ManyProbesAtOnceEachGetTheirAnswer)
{
    SystemEchoProbe probe;
    // As many as the site plan runs at a time.
    const std::vector<ProbeRequest> requests(64, { LoopbackAddress, 3, Patient });
    const auto outcomes = probeAll(probe, requests);
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        ASSERT_TRUE(outcomes[i]) << i;
        EXPECT_EQ(outcomes[i]->kind, EchoOutcome::Kind::Answered) << i << ": " << outcomes[i]->reason;
    }
}

TEST_F(SystemEchoProbeTest, OutcomeArrivesOnTheReceiversThread)
{
    SystemEchoProbe probe;
    QThread receiverThread;
    receiverThread.start();
    QObject receiver;
    // From here on the receiver's events run on receiverThread, while the test stays on its own
    // thread.
    receiver.moveToThread(&receiverThread);
    // Atomic, as the handler writes it on one thread while this one polls it.
    std::atomic<QThread*> ranOn = nullptr;
    probe.probe(LoopbackAddress, 3, 1000ms, &receiver, [&](const EchoOutcome&) { ranOn = QThread::currentThread(); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return ranOn != nullptr; }, 10000));
    EXPECT_EQ(ranOn, &receiverThread);
    receiverThread.quit();
    // The thread must have ended before its QThread object and the receiver are destroyed.
    receiverThread.wait();
}

TEST_F(SystemEchoProbeTest, ReceiverDestroyedBeforeItsOutcomeGetsNothing)
{
    SystemEchoProbe probe;
    bool destroyedGotOne = false;
    // On the heap, so that it can be destroyed while the probe lives on. The sleep below runs no
    // events and can't deliver the outcome early.
    auto destroyed = std::make_unique<QObject>();
    probe.probe(LoopbackAddress, 3, 1000ms, destroyed.get(), [&](const EchoOutcome&) { destroyedGotOne = true; });
    // Most likely posted already, but not yet delivered.
    std::this_thread::sleep_for(100ms);
    destroyed.reset();
    // A later probe's outcome comes after the first one's would have.
    const auto later = probeAll(probe, { { LoopbackAddress, 3, 1000ms } });
    QCoreApplication::processEvents();
    EXPECT_TRUE(later[0]);
    EXPECT_FALSE(destroyedGotOne);
}

TEST_F(SystemEchoProbeTest, DestroyedWithEchoesUnderWayLeavesNoThreadOrHandleAndReportsNothing)
{
    const auto threadsBefore = ThreadCount();
    const auto handlesBefore = OpenHandleCount();
    QObject receiver;
    int reported = 0;
    for (int round = 0; round < 20; ++round) {
        SystemEchoProbe probe;
        for (int i = 0; i < 8; ++i)
            probe.probe(LoopbackAddress, 3, 1000ms, &receiver, [&](const EchoOutcome&) { ++reported; });
        // Some rounds end while the echoes are on their way, some once replies have come.
        if (round % 2 == 1)
            std::this_thread::sleep_for(5ms);
    }
    QTest::qWait(100);
    EXPECT_EQ(reported, 0);
    if (threadsBefore) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return ThreadCount() == threadsBefore; }, 10000));
    }
    EXPECT_EQ(OpenHandleCount(), handlesBefore);
}

} // namespace
