// The demo cycle's clock: the first lift at once, then 1, 2, 3, 4, 1, ... every
// 8 s of frames; a grab holds the next lift until 8 s after the release; a lift
// by the user waits the whole 8 s again; a long stall lifts once, not a burst.
#include "toy/DemoCycle.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// Runs frames of dt seconds for `seconds`; returns the lifts in order with the
// frame time they came at.
struct TLift {
    double At;
    int Count;
};

std::vector<TLift> RunFrames(TDemoCycle& cycle, double& clock, double seconds, float dt,
                             bool grabbing = false) {
    std::vector<TLift> lifts;
    for (double end = clock + seconds; clock < end - 1e-9; clock += dt)
        if (const int count = cycle.Advance(dt, grabbing))
            lifts.push_back({clock, count});
    return lifts;
}

TEST(DemoCycleTest, LiftsOneToFourInTurnEveryEightSeconds) {
    TDemoCycle cycle;
    double clock = 0;
    const std::vector<TLift> lifts = RunFrames(cycle, clock, 41, 0.02f);
    ASSERT_EQ(lifts.size(), 6u);
    const int expected[] = {1, 2, 3, 4, 1, 2};
    for (std::size_t i = 0; i < lifts.size(); ++i) {
        EXPECT_EQ(lifts[i].Count, expected[i]) << i;
        EXPECT_NEAR(lifts[i].At, 8.0 * double(i), 0.05) << i;
    }
}

TEST(DemoCycleTest, GrabbingPausesUntilEightSecondsAfterTheRelease) {
    TDemoCycle cycle;
    double clock = 0;
    EXPECT_EQ(RunFrames(cycle, clock, 1, 0.02f).size(), 1u); // the first lift, at once
    EXPECT_TRUE(RunFrames(cycle, clock, 20, 0.02f, true).empty()) << "held for 20 s";
    EXPECT_TRUE(RunFrames(cycle, clock, 7.9, 0.02f).empty());
    const std::vector<TLift> after = RunFrames(cycle, clock, 0.2, 0.02f);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].Count, 2);
}

TEST(DemoCycleTest, AUserLiftWaitsTheWholeIntervalAgain) {
    TDemoCycle cycle;
    double clock = 0;
    RunFrames(cycle, clock, 5, 0.02f);
    cycle.Restart();
    EXPECT_TRUE(RunFrames(cycle, clock, 7.9, 0.02f).empty());
    EXPECT_EQ(RunFrames(cycle, clock, 0.2, 0.02f).size(), 1u);
}

TEST(DemoCycleTest, StallsAndBadFrameTimesNeverBurst) {
    TDemoCycle cycle;
    EXPECT_EQ(cycle.Advance(0, false), 1);
    EXPECT_EQ(cycle.Advance(100, false), 2) << "a 100 s stall: one lift";
    EXPECT_EQ(cycle.Advance(0.01f, false), 0);
    EXPECT_EQ(cycle.Advance(std::numeric_limits<float>::quiet_NaN(), false), 0);
    EXPECT_EQ(cycle.Advance(-5, false), 0);
}

} // namespace
