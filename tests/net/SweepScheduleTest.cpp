#include "net/SweepSchedule.h"
#include "tests/support/RowNames.h"

#include <gtest/gtest.h>

#include <vector>

using namespace std::chrono_literals;
using net::SweepSchedule;

namespace
{

using rows::PrintTo;
using Clock = SweepSchedule::Clock;
using Indexes = std::vector<std::size_t>;

const Clock::time_point T0 = Clock::time_point {} + 1h;

net::SweepTiming timing(int atOnce)
{
    net::SweepTiming timing;
    timing.echoes = 2;
    timing.window = 1000ms;
    timing.resolving = 3000ms;
    timing.resolvedKept = 5000ms;
    timing.atOnce = atOnce;
    return timing;
}

std::vector<SweepSchedule::Target> targets(std::size_t count, bool resolvedBySystem)
{
    return std::vector<SweepSchedule::Target>(count, { 0, resolvedBySystem });
}

Indexes due(SweepSchedule& schedule, Clock::time_point now)
{
    Indexes echoes;
    schedule.takeDue(now, echoes);
    return echoes;
}

Indexes expired(SweepSchedule& schedule, Clock::time_point now)
{
    Indexes ended;
    schedule.takeExpired(now, ended);
    return ended;
}

TEST(SweepSchedule, StartsNoMoreThanAtOnceAndEachWithItsFirstEcho)
{
    SweepSchedule schedule(targets(5, false), timing(3));
    EXPECT_EQ(due(schedule, T0), (Indexes { 0, 1, 2 }));
    EXPECT_EQ(due(schedule, T0 + 10ms), Indexes {});
}

TEST(SweepSchedule, SpreadsTheEchoesOverTheWindowThenExpires)
{
    SweepSchedule schedule(targets(1, false), timing(4));
    EXPECT_EQ(due(schedule, T0), Indexes { 0 });
    EXPECT_EQ(schedule.nextDeadline(), T0 + 500ms);
    EXPECT_EQ(due(schedule, T0 + 499ms), Indexes {});
    EXPECT_EQ(due(schedule, T0 + 500ms), Indexes { 0 });
    EXPECT_EQ(schedule.nextDeadline(), T0 + 1000ms);
    EXPECT_EQ(expired(schedule, T0 + 999ms), Indexes {});
    EXPECT_EQ(expired(schedule, T0 + 1000ms), Indexes { 0 });
    // Expired, it sends nothing more, and is not done until released.
    EXPECT_EQ(due(schedule, T0 + 2000ms), Indexes {});
    EXPECT_FALSE(schedule.done());
    schedule.release(0, T0 + 1000ms, false);
    EXPECT_TRUE(schedule.done());
    EXPECT_EQ(schedule.nextDeadline(), std::nullopt);
}

TEST(SweepSchedule, AnsweredTargetGetsNoMoreEchoesAndNeverExpires)
{
    SweepSchedule schedule(targets(2, false), timing(4));
    EXPECT_EQ(due(schedule, T0), (Indexes { 0, 1 }));
    schedule.release(0, T0 + 3ms, true);
    EXPECT_FALSE(schedule.active(0));
    EXPECT_EQ(due(schedule, T0 + 500ms), Indexes { 1 });
    EXPECT_EQ(expired(schedule, T0 + 1000ms), Indexes { 1 });
    // A second reply to the answered one changes nothing.
    schedule.release(0, T0 + 1000ms, true);
    schedule.release(1, T0 + 1000ms, false);
    EXPECT_TRUE(schedule.done());
}

TEST(SweepSchedule, WindowsEndInTheOrderTheTargetsStarted)
{
    SweepSchedule schedule(targets(3, false), timing(2));
    EXPECT_EQ(due(schedule, T0), (Indexes { 0, 1 }));
    schedule.release(0, T0 + 100ms, true);
    EXPECT_EQ(due(schedule, T0 + 100ms), Indexes { 2 });
    EXPECT_EQ(expired(schedule, T0 + 1000ms), Indexes { 1 });
    EXPECT_EQ(expired(schedule, T0 + 1099ms), Indexes {});
    EXPECT_EQ(expired(schedule, T0 + 1100ms), Indexes { 2 });
}

// Two targets, one place: when the second may start after the first ended at 1 s.
struct PlaceCase {
    const char* name;
    bool resolvedBySystem;
    bool answered;
    bool resolved;
    std::chrono::milliseconds secondStarts;
};

class SweepPlace : public testing::TestWithParam<PlaceCase>
{
};

TEST_P(SweepPlace, ComesFreeWhenTheSystemCanDropTheTargetsEntry)
{
    const PlaceCase& place = GetParam();
    SweepSchedule schedule(targets(2, place.resolvedBySystem), timing(1));
    EXPECT_EQ(due(schedule, T0), Indexes { 0 });
    Clock::time_point releasedAt = T0 + 100ms;
    if (!place.answered) {
        EXPECT_EQ(due(schedule, T0 + 500ms), Indexes { 0 });
        releasedAt = T0 + 1000ms;
        EXPECT_EQ(expired(schedule, releasedAt), Indexes { 0 });
    }
    schedule.release(0, releasedAt, place.resolved);
    if (T0 + place.secondStarts > releasedAt) {
        EXPECT_EQ(due(schedule, releasedAt), Indexes {});
        EXPECT_EQ(schedule.nextDeadline(), T0 + place.secondStarts);
        EXPECT_EQ(due(schedule, T0 + place.secondStarts - 1ms), Indexes {});
    } else {
        EXPECT_LE(schedule.nextDeadline(), releasedAt);
    }
    EXPECT_EQ(due(schedule, T0 + place.secondStarts), Indexes { 1 });
}

INSTANTIATE_TEST_SUITE_P(Targets, SweepPlace,
    testing::Values(PlaceCase { "ThroughAGatewayAnswered", false, true, false, 100ms },
        PlaceCase { "ThroughAGatewaySilent", false, false, false, 1000ms },
        PlaceCase { "OnTheLinkAnswered", true, true, true, 5000ms },
        PlaceCase { "OnTheLinkAnsweredArpOnly", true, false, true, 5000ms },
        PlaceCase { "OnTheLinkUnresolved", true, false, false, 3000ms }),
    rows::rowName);

TEST(SweepSchedule, NeverHoldsMorePlacesThanAtOnce)
{
    // Every third answers at once, the others wait out their windows; all on the link.
    constexpr int AtOnce = 7;
    std::vector<SweepSchedule::Target> all = targets(60, true);
    SweepSchedule schedule(all, timing(AtOnce));
    std::vector<Clock::time_point> started(all.size());
    std::vector<Clock::time_point> freeAt(all.size(), Clock::time_point::max());
    std::vector<bool> seen(all.size());
    Clock::time_point now = T0;
    for (int step = 0; !schedule.done() && step < 10000; ++step) {
        for (const std::size_t target : expired(schedule, now)) {
            schedule.release(target, now, false);
            freeAt[target] = started[target] + 3000ms;
        }
        for (const std::size_t target : due(schedule, now)) {
            if (seen[target])
                continue;
            seen[target] = true;
            started[target] = now;
            if (target % 3 == 0) {
                schedule.release(target, now, true);
                freeAt[target] = now + 5000ms;
            }
        }
        int held = 0;
        for (std::size_t target = 0; target < all.size(); ++target)
            held += seen[target] && freeAt[target] > now;
        ASSERT_LE(held, AtOnce) << "at step " << step;
        if (schedule.done())
            break;
        const auto next = schedule.nextDeadline();
        ASSERT_TRUE(next) << "at step " << step;
        now = std::max(now, *next);
    }
    EXPECT_TRUE(schedule.done());
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 60);
}

} // namespace
