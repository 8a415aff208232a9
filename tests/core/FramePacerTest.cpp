#include "core/FramePacer.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace core
{

namespace
{

using std::chrono::milliseconds;

// A pacer whose runs are the milliseconds at which they came.
struct RecordedPacer {
    explicit RecordedPacer(milliseconds frame)
        : pacer(frame, [this] { runs.push_back(clock.elapsed()); })
    {
        clock.start();
    }

    void processEventsFor(
        milliseconds duration, const std::function<void()>& eachTurn = [] {})
    {
        QElapsedTimer spent;
        spent.start();
        while (spent.elapsed() < duration.count()) {
            eachTurn();
            QCoreApplication::processEvents();
        }
    }

    QElapsedTimer clock;
    std::vector<qint64> runs;
    FramePacer pacer;
};

TEST(FramePacer, RunsAtOnceAfterAQuietFrameAndOnceAtTheEndOfABusyOne)
{
    RecordedPacer paced(milliseconds(40));
    paced.pacer.request();
    ASSERT_EQ(paced.runs.size(), 1u) << "the first request runs at once";

    paced.pacer.request();
    paced.pacer.request();
    EXPECT_EQ(paced.runs.size(), 1u) << "requests within the frame wait for its end";
    paced.processEventsFor(milliseconds(100));
    ASSERT_EQ(paced.runs.size(), 2u) << "both served by one run";
    EXPECT_GE(paced.runs[1] - paced.runs[0], 39);

    std::this_thread::sleep_for(milliseconds(50));
    paced.pacer.request();
    EXPECT_EQ(paced.runs.size(), 3u) << "a frame after the last run, a request runs at once";
    paced.processEventsFor(milliseconds(100));
    EXPECT_EQ(paced.runs.size(), 3u) << "nothing was requested since";
}

class FramePacerStream : public testing::TestWithParam<int>
{
};

TEST_P(FramePacerStream, RunsAtMostOncePerFrameAndServesTheLastRequest)
{
    const milliseconds frame(GetParam());
    RecordedPacer paced(frame);
    qint64 lastRequest = 0;
    paced.processEventsFor(milliseconds(150), [&] {
        paced.pacer.request();
        lastRequest = paced.clock.elapsed();
    });
    paced.processEventsFor(frame * 3);

    ASSERT_GE(paced.runs.size(), 2u);
    for (std::size_t i = 1; i < paced.runs.size(); ++i)
        EXPECT_GE(paced.runs[i] - paced.runs[i - 1], frame.count() - 1) << "run " << i;
    EXPECT_GE(paced.runs.back(), lastRequest);
}

INSTANTIATE_TEST_SUITE_P(Frames, FramePacerStream, testing::Values(1, 5, 16, 40),
    [](const testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "ms"; });

} // namespace

} // namespace core
