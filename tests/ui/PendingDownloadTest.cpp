#include "ui/PendingDownload.h"
#include "tests/support/FakeEchoProbe.h"
#include "tests/support/QStringPrinting.h"
#include "tests/support/RowNames.h"
#include "tests/support/WindowDriver.h"

#include <QObject>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace
{

using namespace std::chrono_literals;
using rows::PrintTo;
using rows::rowName;

constexpr net::Ipv4Address Factory = 0xC0A801C8; // 192.168.1.200
constexpr net::Ipv4Address FirstNew = 0xC0A801C9; // 192.168.1.201
constexpr net::Ipv4Address SecondNew = 0xC0A801CA; // 192.168.1.202
constexpr net::MacAddress FirstBox { 0x02, 0x1A, 0x2B, 0x3C, 0x4D, 0x01 };
constexpr net::MacAddress SecondBox { 0x02, 0x1A, 0x2B, 0x3C, 0x4D, 0x02 };

const QString Waiting = QStringLiteral("当前设备IP 192.168.1.200 仍指向已配置的设备（MAC 02-1A-2B-3C-4D-01，已下载为 "
                                       "192.168.1.201），正在等待新设备应答 …");

bool runUntil(const std::function<bool()>& done, int timeoutMs = 5000)
{
    return WindowDriver::processEventsUntil(done, timeoutMs);
}

// The questions before a download from the factory address to newAddress, on the fake probe, with what each signal
// said.
class PendingDownloadTest : public testing::Test
{
protected:
    void start(net::Ipv4Address newAddress)
    {
        gui::Download download;
        download.host = QStringLiteral("192.168.1.200");
        download.port = 7500;
        download.sentTo = Factory;
        download.newAddress = newAddress;
        download.asksCurrent = true;
        download.singleDevice = true;
        pending = std::make_unique<gui::PendingDownload>(download, probe, configured, timing);
        gui::PendingDownload* said = pending.get();
        QObject::connect(said, &gui::PendingDownload::answered, said, [this] { ++answered; });
        QObject::connect(said, &gui::PendingDownload::waiting, said,
            [this](const core::Text& text) { waiting.push_back(text.shown()); });
        QObject::connect(said, &gui::PendingDownload::gaveUp, said,
            [this](const core::Text& text) { gaveUp.push_back(text.shown()); });
    }
    // The questions of the wait: one echo each.
    int waitAsks() const { return probe.requestsTo(Factory, 1); }

    FakeEchoProbe probe;
    gui::ConfiguredBoxes configured;
    gui::IdentityTiming timing { .askEvery = 20ms, .giveUpAfter = 60s };
    std::unique_ptr<gui::PendingDownload> pending;
    int answered = 0;
    QStringList waiting;
    QStringList gaveUp;
};

// --- Which box at the current address holds the download back ---

struct AtCurrentCase {
    std::string name;
    gui::ConfiguredBoxes configured;
    net::Ipv4Address newAddress;
    net::EchoOutcome atCurrent;
    bool waits;
    std::optional<net::MacAddress> identity; // of the download that goes ahead
    bool nothingThere = false;
};

using AtCurrent = testing::WithParamInterface<AtCurrentCase>;
class BoxAtCurrentAddress : public PendingDownloadTest, public AtCurrent
{
};

TEST_P(BoxAtCurrentAddress, WaitsOnlyForABoxThisWindowGaveAnotherAddress)
{
    const AtCurrentCase& row = GetParam();
    configured = row.configured;
    probe.answers[Factory] = row.atCurrent;
    start(row.newAddress);
    ASSERT_TRUE(runUntil([&] { return answered > 0 || !waiting.isEmpty(); }));
    EXPECT_EQ(probe.requestsTo(Factory, 3), 1) << "asked once, with the question about the new address";
    EXPECT_EQ(probe.requestsTo(row.newAddress, 3), 1);
    if (row.waits) {
        EXPECT_EQ(answered, 0);
        EXPECT_EQ(waiting, QStringList { Waiting });
        return;
    }
    EXPECT_EQ(answered, 1);
    EXPECT_TRUE(waiting.isEmpty());
    EXPECT_EQ(pending->download().identity(), row.identity);
    EXPECT_EQ(pending->download().nothingAtCurrent(), row.nothingThere);
    WindowDriver::processEventsUntil([] { return false; }, 100);
    EXPECT_EQ(waitAsks(), 0) << "no wait, no further question";
}

INSTANTIATE_TEST_SUITE_P(Boxes, BoxAtCurrentAddress,
    testing::Values(
        AtCurrentCase { "NoneConfiguredYet", {}, SecondNew, FakeEchoProbe::answer(FirstBox), false, FirstBox },
        AtCurrentCase { "RetryOfTheSameAddress", { { FirstBox, SecondNew } }, SecondNew,
            FakeEchoProbe::answer(FirstBox), false, FirstBox },
        AtCurrentCase { "AnotherBoxThanTheOneConfigured", { { FirstBox, FirstNew } }, SecondNew,
            FakeEchoProbe::answer(SecondBox), false, SecondBox },
        AtCurrentCase { "ConfiguredBoxAnswers", { { FirstBox, FirstNew } }, SecondNew, FakeEchoProbe::answer(FirstBox),
            true, std::nullopt },
        // The PC's stale entry: no echo comes back, but the table still names the box.
        AtCurrentCase { "ConfiguredBoxInTheTableOnly", { { FirstBox, FirstNew } }, SecondNew,
            FakeEchoProbe::silence(FirstBox), true, std::nullopt },
        AtCurrentCase { "NothingThere", { { FirstBox, FirstNew } }, SecondNew, FakeEchoProbe::silence(), false,
            std::nullopt, true },
        AtCurrentCase { "ProbeCannotRun", { { FirstBox, FirstNew } }, SecondNew,
            FakeEchoProbe::failure("Operation not permitted"), false, std::nullopt },
        AtCurrentCase { "AnsweredWithNoMacKnown", { { FirstBox, FirstNew } }, SecondNew,
            FakeEchoProbe::answer(std::nullopt), false, std::nullopt }),
    rowName);

// --- The wait ---

TEST_F(PendingDownloadTest, TheWaitAsksOneEchoAtATimeUntilAnotherBoxAnswers)
{
    configured = { { FirstBox, FirstNew } };
    probe.answers[Factory] = FakeEchoProbe::silence(FirstBox);
    probe.answers[SecondNew] = FakeEchoProbe::silence();
    timing.askEvery = 200ms;
    start(SecondNew);
    ASSERT_TRUE(runUntil([&] { return !waiting.isEmpty(); }));
    EXPECT_EQ(waitAsks(), 0) << "the first question of the wait comes a while later";
    ASSERT_TRUE(runUntil([&] { return waitAsks() == 1; }));
    ASSERT_TRUE(runUntil([&] { return waitAsks() == 2; })) << "asks again while the configured box is named";
    EXPECT_EQ(probe.requests.back().within, 200ms);

    probe.holding = true;
    ASSERT_TRUE(runUntil([&] { return waitAsks() == 3; }));
    WindowDriver::processEventsUntil([] { return false; }, 500);
    EXPECT_EQ(waitAsks(), 3) << "no question while one is unanswered";

    probe.answers[Factory] = FakeEchoProbe::answer(SecondBox);
    probe.release(); // the third question was asked while the first box was named
    probe.holding = false;
    ASSERT_TRUE(runUntil([&] { return answered == 1; }));
    EXPECT_EQ(waiting.size(), 1) << "said once";
    EXPECT_TRUE(gaveUp.isEmpty());
    EXPECT_EQ(pending->download().identity(), SecondBox);
    EXPECT_EQ(probe.requestsTo(SecondNew, 3), 1) << "the new address is not asked again";
    WindowDriver::processEventsUntil([] { return false; }, 500);
    EXPECT_EQ(waitAsks(), 4) << "nothing asked once answered";
}

// Between the stale entry failing and the next echo resolving the address afresh, the table names nobody at the
// current address: the wait goes on until a box answers there.
TEST_F(PendingDownloadTest, AnEntryThatFailedWhileWaitingIsNoBoxToSendTo)
{
    configured = { { FirstBox, FirstNew } };
    probe.answers[Factory] = FakeEchoProbe::silence(FirstBox);
    start(SecondNew);
    ASSERT_TRUE(runUntil([&] { return !waiting.isEmpty(); }));
    ASSERT_TRUE(runUntil([&] { return waitAsks() >= 1; }));

    probe.answers[Factory] = FakeEchoProbe::silence();
    const int asked = waitAsks();
    ASSERT_TRUE(runUntil([&] { return waitAsks() >= asked + 3 || answered > 0; }));
    EXPECT_EQ(answered, 0) << "went ahead with nobody known at the current address";

    probe.answers[Factory] = FakeEchoProbe::answer(SecondBox);
    ASSERT_TRUE(runUntil([&] { return answered > 0; }));
    EXPECT_EQ(pending->download().identity(), SecondBox);
}

struct GiveUpCase {
    std::string name;
    std::chrono::milliseconds giveUpAfter;
    const char* said;
};

class WaitGivesUp : public PendingDownloadTest, public testing::WithParamInterface<GiveUpCase>
{
};

TEST_P(WaitGivesUp, WhenNoOtherBoxAnswersInTimeAndAsksNoMore)
{
    configured = { { FirstBox, FirstNew } };
    probe.answers[Factory] = FakeEchoProbe::answer(FirstBox);
    timing.giveUpAfter = GetParam().giveUpAfter;
    start(SecondNew);
    ASSERT_TRUE(runUntil([&] { return !gaveUp.isEmpty(); }, 20000));
    EXPECT_EQ(gaveUp, QStringList { QString::fromUtf8(GetParam().said) });
    EXPECT_EQ(answered, 0);
    EXPECT_GE(waitAsks(), 1);
    const int asked = waitAsks();
    WindowDriver::processEventsUntil([] { return false; }, 200);
    EXPECT_EQ(waitAsks(), asked);
}

INSTANTIATE_TEST_SUITE_P(Timings, WaitGivesUp,
    testing::Values(GiveUpCase { "OneSecond", 1000ms, "当前设备IP 192.168.1.200 1 秒内没有新设备应答，未下载" },
        GiveUpCase { "TwoSeconds", 2000ms, "当前设备IP 192.168.1.200 2 秒内没有新设备应答，未下载" }),
    rowName);

TEST_F(PendingDownloadTest, DeletedWhileWaitingItSaysNothingMore)
{
    configured = { { FirstBox, FirstNew } };
    probe.answers[Factory] = FakeEchoProbe::answer(FirstBox);
    start(SecondNew);
    ASSERT_TRUE(runUntil([&] { return !waiting.isEmpty(); }));
    probe.holding = true;
    ASSERT_TRUE(runUntil([&] { return probe.requestsTo(Factory, 1) == 1; }));
    pending.reset();
    probe.answers[Factory] = FakeEchoProbe::answer(SecondBox);
    probe.release();
    WindowDriver::processEventsUntil([] { return false; }, 100);
    EXPECT_EQ(answered, 0);
    EXPECT_TRUE(gaveUp.isEmpty());
}

} // namespace
