// The wait before a download for the box a plan row names, and for a box other than one already configured: the
// rules, with a probe that sends nothing.
#include "tests/support/FakeEchoProbe.h"
#include "tests/support/QStringPrinting.h"
#include "ui/PendingDownload.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace
{

using namespace std::chrono_literals;

constexpr net::Ipv4Address Factory = 0xC0A801C8; // 192.168.1.200
constexpr net::Ipv4Address NewAddress = 0xC0A801C9; // 192.168.1.201
constexpr net::MacAddress First { 0x02, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E };
// Differs from First in the last byte only, 5F against 5E.
constexpr net::MacAddress Second { 0x02, 0x1A, 0x2B, 0x3C, 0x4D, 0x5F };

// Each test sets up the probe, the configured boxes and the timing, builds a PendingDownload from
// them, and lets run() collect its signals in answered, shown and gaveUp.
class BoxWait : public testing::Test
{
protected:
    // An empty wantedBox names no box, so the wait goes by the configured boxes alone; a MAC makes
    // it a wait for that very box.
    gui::Download download(const QString& wantedBox = {}) const
    {
        gui::Download download;
        download.sentTo = Factory;
        download.newAddress = NewAddress;
        download.asksCurrent = true;
        download.wantedBox = wantedBox;
        return download;
    }

    // Runs the wait until it answers or gives up; the texts it showed meanwhile.
    void run(gui::PendingDownload& pending)
    {
        QObject::connect(&pending, &gui::PendingDownload::answered, [this] { answered = true; });
        QObject::connect(
            &pending, &gui::PendingDownload::waiting, [this](const core::Text& text) { shown << text.shown(); });
        QObject::connect(
            &pending, &gui::PendingDownload::gaveUp, [this](const core::Text& text) { gaveUp = text.shown(); });
        QElapsedTimer guard;
        guard.start();
        // The guard of 10 s stops a wait that neither answers nor gives up, so that the
        // expectations fail instead of the test hanging.
        while (!answered && gaveUp.isEmpty() && guard.elapsed() < 10000) {
            // Called on every turn before the events, so a test can count the requests so far and
            // change the probe's answers in mid-wait.
            if (whileWaiting)
                whileWaiting();
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        }
    }

    FakeEchoProbe probe;
    gui::ConfiguredBoxes configured;
    // Short, so that a give-up comes at once; no result depends on how long a step takes.
    gui::IdentityTiming timing { .askEvery = 5ms, .giveUpAfter = 200ms };
    std::function<void()> whileWaiting;
    bool answered = false;
    QStringList shown;
    QString gaveUp;
};

TEST_F(BoxWait, ANewBoxAndARetryGoAheadAtOnce)
{
    probe.answers[Factory] = FakeEchoProbe::answer(First);
    gui::PendingDownload fresh(download(), probe, configured, timing);
    run(fresh);
    EXPECT_TRUE(answered);
    EXPECT_TRUE(shown.isEmpty());

    // Left true from the first run, this would end the loop in run() before the retry had done
    // anything.
    answered = false;
    configured[First] = NewAddress; // the same new address to the same box again
    gui::PendingDownload retry(download(), probe, configured, timing);
    run(retry);
    EXPECT_TRUE(answered);
    EXPECT_TRUE(shown.isEmpty()) << "a retry is no stale entry";
}

TEST_F(BoxWait, AConfiguredBoxAtTheCurrentAddressHoldsItBackUntilANewOneAnswers)
{
    configured[First] = NewAddress + 1;
    probe.answers[Factory] = FakeEchoProbe::answer(First);
    // Well beyond the 10 s guard in run(), so a give-up cannot get in before the new box answers.
    timing.giveUpAfter = 60s;
    gui::PendingDownload pending(download(), probe, configured, timing);
    whileWaiting = [&] {
        // The old box goes on answering until three requests have gone out, which proves that the
        // wait asks repeatedly and does not settle on its first answer.
        if (probe.requestsTo(Factory, 1) >= 3)
            probe.answers[Factory] = FakeEchoProbe::silence(Second); // the new box answers ARP
    };
    run(pending);
    EXPECT_TRUE(answered);
    // A list of exactly one text: the notice appears once, however often the probe is asked.
    EXPECT_EQ(shown,
        QStringList { QStringLiteral("当前设备IP 192.168.1.200 仍指向已配置的设备（MAC 02-1A-2B-3C-4D-5E，已下载为 "
                                     "192.168.1.202），正在等待新设备应答 …") });
    EXPECT_EQ(pending.download().identity(), Second) << "the box the command goes to";
    EXPECT_GE(probe.requestsTo(Factory, 1), 3) << "asked again while it waited";
}

TEST_F(BoxWait, NoNewBoxGivesUpWithNothingSent)
{
    configured[First] = NewAddress + 1;
    probe.answers[Factory] = FakeEchoProbe::answer(First);
    gui::PendingDownload pending(download(), probe, configured, timing);
    run(pending);
    EXPECT_FALSE(answered);
    // The limit of 200 ms shows as 0 because the text counts whole seconds.
    EXPECT_EQ(gaveUp, QStringLiteral("当前设备IP 192.168.1.200 0 秒内没有新设备应答，未下载"));
}

TEST_F(BoxWait, ANamedBoxIsWaitedForWhateverElseAnswers)
{
    // First is not in configured, so a download with no named box would go ahead with it; here the
    // name alone holds it back.
    probe.answers[Factory] = FakeEchoProbe::answer(First);
    timing.giveUpAfter = 60s;
    gui::PendingDownload pending(download(QStringLiteral("02-1A-2B-3C-4D-5F")), probe, configured, timing);
    whileWaiting = [&] {
        // After two requests the named box takes over the address, and the wait has to notice the
        // change.
        if (probe.requestsTo(Factory, 1) >= 2)
            probe.answers[Factory] = FakeEchoProbe::answer(Second);
    };
    run(pending);
    EXPECT_TRUE(answered);
    EXPECT_EQ(shown,
        QStringList {
            QStringLiteral("当前设备IP 192.168.1.200 上没有设备MAC 02-1A-2B-3C-4D-5F，正在等待该设备应答 …") });
    EXPECT_EQ(pending.download().identity(), Second);
}

TEST_F(BoxWait, ANamedBoxAlreadyGivenAnotherAddressIsNotConfiguredTwice)
{
    configured[Second] = NewAddress + 1;
    probe.answers[Factory] = FakeEchoProbe::answer(Second);
    gui::PendingDownload pending(download(QStringLiteral("02-1A-2B-3C-4D-5F")), probe, configured, timing);
    run(pending);
    EXPECT_FALSE(answered);
    EXPECT_EQ(gaveUp, QStringLiteral("设备MAC 02-1A-2B-3C-4D-5F 已下载为 192.168.1.202，未再下载"));
}

TEST_F(BoxWait, ANamedBoxThatNeverAnswersGivesUp)
{
    // The probe is given no answer for the address, so the named box is not seen before the 200 ms
    // are over.
    gui::PendingDownload pending(download(QStringLiteral("02-1A-2B-3C-4D-5F")), probe, configured, timing);
    run(pending);
    EXPECT_FALSE(answered);
    EXPECT_FALSE(pending.download().nothingAtCurrent()) << "waited for, not asked about";
    EXPECT_EQ(gaveUp, QStringLiteral("0 秒内未见设备MAC 02-1A-2B-3C-4D-5F，未下载"));
}

TEST_F(BoxWait, AProbeThatCannotRunGoesAheadWithNoIdentity)
{
    // A failure of the probe itself says nothing about which box is there, so it must not block
    // the download: the wait answers, but without an identity.
    probe.answers[Factory] = FakeEchoProbe::failure("Operation not permitted");
    gui::PendingDownload pending(download(), probe, configured, timing);
    run(pending);
    EXPECT_TRUE(answered);
    EXPECT_FALSE(pending.download().identity());
    EXPECT_FALSE(pending.download().nothingAtCurrent()) << "a probe that cannot run finds nothing missing";
}

} // namespace
