#include "core/monitor/FramePacer.h"
#include "core/monitor/SystemFrameClock.h"
#include "tests/support/RowNames.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace core
{

namespace
{

using namespace std::chrono_literals;
using rows::PrintTo;
using std::chrono::milliseconds;

// Time that moves only when the test says, a millisecond at a time, waking what waits when its time comes.
class DrivenClock final : public FrameClock
{
public:
    TimePoint now() const override { return m_now; }
    void wakeAt(TimePoint when, std::function<void()> wake) override
    {
        m_when = when;
        m_wake = std::move(wake);
    }
    bool waiting() const override { return static_cast<bool>(m_wake); }

    // Calls eachMillisecond after every step, once the wake-up due by then has run.
    void advance(
        milliseconds by, const std::function<void()>& eachMillisecond = [] {})
    {
        for (milliseconds step(0); step < by; ++step) {
            m_now += 1ms;
            if (m_wake && m_now >= m_when)
                std::exchange(m_wake, {})();
            eachMillisecond();
        }
    }

private:
    TimePoint m_now;
    TimePoint m_when;
    std::function<void()> m_wake;
};

// A pacer on a driven clock whose runs are the milliseconds at which they came.
struct RecordedPacer {
    explicit RecordedPacer(milliseconds frame)
        : clock(new DrivenClock)
        , pacer(
              frame, [this] { runs.push_back(elapsed()); }, std::unique_ptr<FrameClock>(clock))
    {
    }

    long elapsed() const { return static_cast<long>((clock->now() - FrameClock::TimePoint()) / 1ms); }

    DrivenClock* clock;
    std::vector<long> runs;
    FramePacer pacer;
};

TEST(FramePacer, RunsAtOnceAfterAQuietFrameAndOnceAtTheEndOfABusyOne)
{
    RecordedPacer paced(40ms);
    paced.pacer.request();
    EXPECT_EQ(paced.runs, (std::vector<long> { 0 })) << "the first request runs at once";

    paced.pacer.request();
    paced.clock->advance(10ms);
    paced.pacer.request();
    paced.clock->advance(29ms);
    EXPECT_EQ(paced.runs, (std::vector<long> { 0 })) << "requests within the frame wait for its end";
    paced.clock->advance(1ms);
    EXPECT_EQ(paced.runs, (std::vector<long> { 0, 40 })) << "both served by one run at the frame's end";

    paced.clock->advance(50ms);
    paced.pacer.request();
    EXPECT_EQ(paced.runs, (std::vector<long> { 0, 40, 90 })) << "a frame after the last run, a request runs at once";
    paced.clock->advance(100ms);
    EXPECT_EQ(paced.runs.size(), 3u) << "nothing was requested since";
}

struct StreamCase {
    const char* name;
    int frame;
    std::size_t runs;
    long lastRun;
};

class FramePacerStream : public testing::TestWithParam<StreamCase>
{
};

// A request every millisecond for 150 ms: one run at the end of every frame, the last one after the last request.
TEST_P(FramePacerStream, RunsOncePerFrameAndServesTheLastRequest)
{
    const milliseconds frame(GetParam().frame);
    RecordedPacer paced(frame);
    paced.pacer.request();
    paced.clock->advance(149ms, [&] { paced.pacer.request(); });
    paced.clock->advance(frame * 3);

    ASSERT_EQ(paced.runs.size(), GetParam().runs);
    for (std::size_t i = 1; i < paced.runs.size(); ++i)
        EXPECT_EQ(paced.runs[i] - paced.runs[i - 1], frame.count()) << "run " << i;
    EXPECT_EQ(paced.runs.back(), GetParam().lastRun);
}

INSTANTIATE_TEST_SUITE_P(Frames, FramePacerStream,
    testing::Values(StreamCase { "1ms", 1, 150, 149 }, StreamCase { "5ms", 5, 31, 150 },
        StreamCase { "16ms", 16, 11, 160 }, StreamCase { "40ms", 40, 5, 160 }),
    rows::rowName);

// The tool's clock: the one place where the pacer meets real time.
TEST(SystemFrameClock, WakesOnceAndNeverBeforeTheTimeAsked)
{
    SystemFrameClock clock;
    int wakes = 0;
    FrameClock::TimePoint wokenAt;
    const FrameClock::TimePoint when = clock.now() + 30ms;
    clock.wakeAt(when, [&] {
        ++wakes;
        wokenAt = clock.now();
    });
    EXPECT_TRUE(clock.waiting());
    QElapsedTimer patience;
    patience.start();
    while (wakes == 0 && !patience.hasExpired(10'000))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    ASSERT_EQ(wakes, 1);
    EXPECT_GE(wokenAt, when);
    EXPECT_FALSE(clock.waiting());
}

} // namespace

} // namespace core
