// The frame limiter's deadlines and the quality controller's steps, driven by
// a fake clock and given frame times: no window, no sleeping.
#include "frame/FrameClocks.h"
#include "frame/FrameQuality.h"
#include "frame/QualityController.h"
#include "render/WaterFloor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Runs frames of the given work times through a limiter on a fake clock;
// returns the times at which each frame started.
std::vector<double> FrameStarts(TFrameLimiter limiter, const std::vector<double>& work) {
    std::vector<double> starts;
    double now = 1000.0;
    for (double w : work) {
        starts.push_back(now);
        now += w;
        const double wait = FrameWaitMilliseconds(limiter, now);
        EXPECT_GE(wait, 0.0);
        now += wait;
    }
    return starts;
}

TEST(FrameLimiter, FramesStartOnAnAbsoluteGrid) {
    // Work of varying length (all within the period): every frame starts on
    // the 60 Hz grid, whatever the previous frame cost, so nothing drifts.
    std::vector<double> work;
    for (int i = 0; i < 600; ++i) {
        work.push_back(2.0 + double((i * 7) % 13)); // 2 to 14 ms
    }
    const std::vector<double> starts = FrameStarts(MakeFrameLimiter(60), work);
    const double period = 1000.0 / 60.0;
    for (std::size_t i = 2; i < starts.size(); ++i) {
        EXPECT_NEAR(starts[i] - starts[1], double(i - 1) * period, 1e-6) << i;
    }
    // 600 frames take 10 s: 60 a second, not fewer because of the sleeping.
    EXPECT_NEAR(starts.back() - starts.front(), 599 * period, period);
}

TEST(FrameLimiter, LateFramesKeepTheRateAndStallsStartANewGrid) {
    const double period = 1000.0 / 60.0;
    TFrameLimiter limiter = MakeFrameLimiter(60);
    ASSERT_DOUBLE_EQ(limiter.PeriodMilliseconds, period);
    double now = 0;
    EXPECT_DOUBLE_EQ(FrameWaitMilliseconds(limiter, now), period); // first: one period
    now = period + 20.0;                                           // 20 ms late
    EXPECT_DOUBLE_EQ(FrameWaitMilliseconds(limiter, now), 0.0);
    EXPECT_DOUBLE_EQ(limiter.NextDeadline, 3 * period); // grid kept: the next is short
    now = 3 * period - 5.0;
    EXPECT_NEAR(FrameWaitMilliseconds(limiter, now), 5.0, 1e-9);
    now = 4 * period + 500.0; // a stall: no burst of frames afterwards
    EXPECT_DOUBLE_EQ(FrameWaitMilliseconds(limiter, now), 0.0);
    EXPECT_DOUBLE_EQ(limiter.NextDeadline, now + period);
    EXPECT_NEAR(FrameWaitMilliseconds(limiter, now + 4.0), period - 4.0, 1e-9);
}

TEST(FrameLimiter, NoLimitNeverWaits) {
    for (int fps : {0, -5}) {
        TFrameLimiter limiter = MakeFrameLimiter(fps);
        for (double now : {0.0, 1.0, 1000.0}) {
            EXPECT_EQ(FrameWaitMilliseconds(limiter, now), 0.0);
        }
    }
}

TEST(FrameLimiter, TheDisplaysSyncIsLeftToPaceWhereItHoldsTheRate) {
    struct TCase {
        int MaxFps, SwapInterval, RefreshHz, Limit;
    };
    const TCase cases[] = {
        {60, 0, 60, 60},  // no sync (Xvfb): the program paces
        {60, 0, 0, 60},   // no sync, refresh unknown
        {60, 1, 60, 0},   // vsync at 60 holds 60: no waits of our own
        {60, -1, 60, 0},  // adaptive vsync likewise
        {60, 1, 50, 0},   // a 50 Hz display stays below the limit
        {60, 1, 144, 60}, // a 144 Hz display: the limit still holds 60
        {30, -1, 60, 30}, // a limit below the refresh is the program's
        {60, 1, 0, 60},   // refresh unknown: the limit stays
        {0, 0, 60, 0},    // no limit asked
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(ProgramFrameLimit(c.MaxFps, c.SwapInterval, c.RefreshHz), c.Limit)
            << c.MaxFps << " fps, interval " << c.SwapInterval << ", " << c.RefreshHz << " Hz";
    }
}

// ---- the quality controller -------------------------------------------------

// Frame cost per level at load 1 (a ladder like the measured one at 1280 x
// 1024: full 88 ms, the lowest 24 ms). At the loads the tests use, no level
// costs within a few per cent of the frame time aimed at (QualityAimShare of
// the budget), where the frames' noise alone would decide.
const std::vector<double> LevelCost = {88, 75, 60, 50, 45, 38, 30, 27, 24};

struct TRun {
    std::vector<double> StepTimes; // when the level changed
    std::vector<int> Levels;       // the level after each change
    int FinalLevel = 0;
};

// Drives the controller through `seconds` of frames whose cost is the level's
// times load(t), with a deterministic jitter of +-jitter around it and a
// spike of 200 ms every 97th frame when spikes is set.
template <typename TLoad>
TRun Drive(TQualityController& c, double seconds, TLoad load, double jitter, bool spikes,
           double start = 0) {
    TRun run;
    double now = start;
    unsigned seed = 12345;
    int frame = 0;
    while (now < start + seconds * 1000) {
        seed = seed * 1103515245u + 12345u;
        const double noise = (double((seed >> 8) % 2001) / 1000.0 - 1.0) * jitter;
        double ms = LevelCost[std::size_t(c.Level)] * load(now) * (1 + noise);
        if (spikes && ++frame % 97 == 0) {
            ms = 200;
        }
        now += ms;
        if (QualityAfterFrame(c, now, ms)) {
            run.StepTimes.push_back(now);
            run.Levels.push_back(c.Level);
        }
    }
    run.FinalLevel = c.Level;
    return run;
}

void ExpectStepsApart(const TRun& run) {
    for (std::size_t i = 1; i < run.StepTimes.size(); ++i) {
        EXPECT_GE(run.StepTimes[i] - run.StepTimes[i - 1], QualityMinimumStepMilliseconds);
    }
}

// The levels visited only go one way: never back and forth.
void ExpectOneWay(const TRun& run, int from) {
    std::vector<int> path = {from};
    path.insert(path.end(), run.Levels.begin(), run.Levels.end());
    const bool down = std::is_sorted(path.begin(), path.end());
    const bool up = std::is_sorted(path.rbegin(), path.rend());
    EXPECT_TRUE(down || up) << "went back and forth";
}

TEST(QualityController, StaysFullWhereTheMachineKeepsUp) {
    // Every effect off, or a GPU: the full frame costs well under the budget.
    for (double load : {0.05, 0.2, 0.3}) {
        TQualityController c = MakeQualityController(30, int(LevelCost.size()) - 1);
        const TRun run = Drive(
            c, 60, [&](double) { return load; }, 0.3, true);
        EXPECT_TRUE(run.StepTimes.empty()) << load;
        EXPECT_EQ(c.Level, 0);
    }
}

TEST(QualityController, SettlesWithinFiveSecondsAfterAStepInLoad) {
    struct TCase {
        double LoadBefore, LoadAfter;
        double Jitter;
    };
    const TCase cases[] = {
        {0.3, 1.0, 0.0},  // effects switched on: full to level 6
        {0.3, 1.0, 0.15}, // the same with noisy frame times
        {0.3, 0.6, 0.15}, // a smaller step
        {0.3, 3.0, 0.1},  // more than the lowest level can absorb: the lowest
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.LoadBefore << " -> " << c.LoadAfter << " +-" << c.Jitter);
        TQualityController controller = MakeQualityController(30, int(LevelCost.size()) - 1);
        const TRun before = Drive(
            controller, 10, [&](double) { return c.LoadBefore; }, c.Jitter, true);
        ASSERT_EQ(controller.Level, 0);
        const double stepAt = 10000 + 1;
        const TRun after = Drive(
            controller, 40, [&](double) { return c.LoadAfter; }, c.Jitter, true, stepAt);
        ASSERT_FALSE(after.StepTimes.empty());
        EXPECT_LE(after.StepTimes.back() - stepAt, 5000.0) << "settled late";
        ExpectStepsApart(after);
        ExpectOneWay(after, 0);
        // Where it settled the frame fits the share of the budget it aims at,
        // and the level above does not (or by less than the frames' noise: a
        // noisy stretch may take one level more than needed, never one too few).
        const double aim = QualityAimShare * 1000.0 / 30;
        const int level = after.FinalLevel;
        if (level < int(LevelCost.size()) - 1) {
            EXPECT_LE(LevelCost[std::size_t(level)] * c.LoadAfter, aim);
        }
        EXPECT_GT(LevelCost[std::size_t(level - 1)] * c.LoadAfter, aim * (1 - c.Jitter));
    }
}

TEST(QualityController, ClimbsBackOnlyAfterALongStretchWellBelow) {
    TQualityController c = MakeQualityController(30, int(LevelCost.size()) - 1);
    Drive(
        c, 10, [](double) { return 1.0; }, 0.1, true);
    const int settled = c.Level;
    ASSERT_EQ(settled, 6);
    // A short lighter spell (1 s) is not a longer stretch: no step up.
    TRun brief = Drive(
        c, 1, [](double) { return 0.4; }, 0.1, false, 10000);
    EXPECT_TRUE(brief.StepTimes.empty());
    // A lasting lighter load: up, one way, to a level that still fits, then steady.
    const TRun climb = Drive(
        c, 40, [](double) { return 0.5; }, 0.1, true, 11000);
    ASSERT_FALSE(climb.StepTimes.empty());
    ExpectStepsApart(climb);
    ExpectOneWay(climb, settled);
    EXPECT_LT(c.Level, settled);
    EXPECT_LE(LevelCost[std::size_t(c.Level)] * 0.5, QualityAimShare * 1000.0 / 30);
    for (std::size_t i = 1; i < climb.StepTimes.size(); ++i) {
        EXPECT_GE(climb.StepTimes[i] - climb.StepTimes[i - 1], QualityUpWindowMilliseconds);
    }
    const TRun steady = Drive(
        c, 30, [](double) { return 0.5; }, 0.1, true, 51000);
    EXPECT_TRUE(steady.StepTimes.empty()) << "from level " << c.Level << " at "
                                          << (steady.StepTimes.empty() ? 0 : steady.StepTimes[0]);
    for (int l : steady.Levels) {
        ADD_FAILURE() << "to " << l;
    }
}

// 20 ms frames at full against a 33 ms budget; a busy spell of 1 to 3.5 s
// (another program, a compile, a window hidden) makes each frame cost five
// times as much, then the machine keeps up again. The controller steps down
// during the spell and must come back to full and stay there, whatever
// moment of its steps the spell starts and ends at.
TEST(QualityController, ClimbsBackToFullAfterAShortBusySpell) {
    const double scale = 20.0 / LevelCost[0];
    for (double busySeconds : {1.0, 1.5, 2.0, 2.5, 3.0, 3.5}) {
        for (double offset : {0.0, 37.0, 113.0, 251.0, 400.0}) {
            SCOPED_TRACE(testing::Message() << busySeconds << " s busy from +" << offset << " ms");
            TQualityController c = MakeQualityController(30, int(LevelCost.size()) - 1);
            const double busyFrom = 10000 + offset, busyTo = busyFrom + busySeconds * 1000;
            const TRun run = Drive(
                c, 130,
                [&](double now) { return now >= busyFrom && now < busyTo ? 5 * scale : scale; },
                0.1, true);
            ASSERT_FALSE(run.StepTimes.empty()) << "the spell must take it down";
            EXPECT_EQ(run.FinalLevel, 0);
            EXPECT_LE(run.StepTimes.back() - busyTo, 40000.0) << "back to full late";
            ExpectStepsApart(run);
        }
    }
}

// A level above that costs far more than the budget (an effect's rung): the
// controller learns it when it steps down and keeps that knowledge on a
// steady load. Knowledge learnt once is aged so that a spell like the one
// above cannot hold the level down for good; on a steady load the level
// above is then tried again only at ever longer intervals (each failed try
// doubles the wait), and the frames spend almost all the time within the budget.
TEST(QualityController, ASteadyLoadDoesNotOscillate) {
    const std::vector<double> cost = {55, 20}; // ms at levels 0 and 1; budget 33
    TQualityController c = MakeQualityController(30, 1);
    std::vector<double> tries; // when it stepped up again
    double now = 0, overBudget = 0;
    unsigned seed = 777;
    while (now < 600000) { // ten minutes
        seed = seed * 1103515245u + 12345u;
        const double noise = (double((seed >> 8) % 2001) / 1000.0 - 1.0) * 0.1;
        const double ms = cost[std::size_t(c.Level)] * (1 + noise);
        now += ms;
        if (ms > 1000.0 / 30 && now > 5000) {
            overBudget += ms;
        }
        const int before = c.Level;
        if (QualityAfterFrame(c, now, ms) && c.Level < before) {
            tries.push_back(now);
        }
    }
    EXPECT_EQ(c.Level, 1);
    EXPECT_LT(overBudget / now, 0.01) << tries.size() << " tries";
    for (std::size_t i = 2; i < tries.size(); ++i) {
        EXPECT_GE(tries[i] - tries[i - 1], 1.9 * (tries[i - 1] - tries[i - 2])) << i;
    }
    const auto lastFive =
        std::count_if(tries.begin(), tries.end(), [](double t) { return t > 300000; });
    EXPECT_LE(lastFive, 1) << "tries in the last five minutes";
}

// A level whose median frame fits the budget while its rate misses the
// target: the controller steps down rather than stay under 30 frames a
// second. One frame in six costs more (a cube map's mipmaps, say), or one in
// five a swap that waited 15 ms on a busy machine, with the median well under
// the aim (29.5 frames a second at 1920 x 1080 on two CPUs).
TEST(QualityController, ARateJustShortOfTheTargetStepsDown) {
    const std::vector<std::vector<double>> patterns = {
        {32.5, 32.5, 32.5, 32.5, 32.5, 40},
        {31, 31, 31, 31, 46},
    };
    for (const std::vector<double>& pattern : patterns) {
        double sum = 0;
        for (double ms : pattern) {
            sum += ms;
        }
        const double rate = 1000.0 * double(pattern.size()) / sum;
        ASSERT_LT(rate, 30.0);
        ASSERT_LT(pattern[0], 1000.0 / 30); // the median is under the budget
        TQualityController c = MakeQualityController(30, 1);
        double now = 0;
        for (int frame = 0; frame < 300 && c.Level == 0; ++frame) {
            const double ms = pattern[std::size_t(frame) % pattern.size()];
            now += ms;
            QualityAfterFrame(c, now, ms);
        }
        EXPECT_EQ(c.Level, 1) << "after " << now << " ms at " << rate << " frames a second";
    }
}

TEST(QualityController, NeverGoesBelowTheLowestLevelAllowed) {
    // Without framebuffer objects only the first levels may be used.
    TQualityController c = MakeQualityController(30, 4);
    const TRun run = Drive(
        c, 20, [](double) { return 2.0; }, 0.1, false);
    EXPECT_EQ(c.Level, 4);
    ExpectOneWay(run, 0);
}

// ---- the ladder ---------------------------------------------------------------

// Every step down the ladder costs less: nothing a level draws is larger or
// more frequent than at the level above, for every common screen height
// (the mirror's size included, which the view's height and the level's
// share of the window's decide together), and only the last level leaves
// the shadows out.
TEST(QualityLadder, NoLevelDrawsMoreThanTheOneAbove) {
    const int levels = QualityLevelCount();
    ASSERT_GE(levels, 2);
    for (int k = 1; k < levels; ++k) {
        SCOPED_TRACE("level " + std::to_string(k));
        const TQualityLevel &above = QualityLevelAt(k - 1), &level = QualityLevelAt(k);
        EXPECT_LE(level.CubeFacesPerFrame, above.CubeFacesPerFrame);
        EXPECT_LE(level.CubeFaceSize, above.CubeFaceSize);
        EXPECT_LE(level.RenderScale, above.RenderScale);
        EXPECT_EQ(level.Shadows, k < levels - 1);
        for (int height : {240, 480, 600, 768, 1024, 1080, 1200, 1300, 1440, 2160}) {
            int width = 0, viewAbove = 0, view = 0;
            ScaledViewSize(above, height, height, width, viewAbove);
            ScaledViewSize(level, height, height, width, view);
            EXPECT_LE(MirrorTextureSizeFor(MirrorHeightFor(level, view, height)),
                      MirrorTextureSizeFor(MirrorHeightFor(above, viewAbove, height)))
                << "window height " << height;
        }
    }
}

// Without framebuffer objects neither the view nor the mirror can be drawn
// at a size of their own: the levels usable then are those that need neither.
TEST(QualityLadder, WithoutFramebufferObjectsOnlyUnscaledLevelsAreUsed) {
    const int lowest = LowestQualityLevel(false);
    ASSERT_LT(lowest + 1, QualityLevelCount());
    for (int k = 0; k <= lowest; ++k) {
        EXPECT_EQ(QualityLevelAt(k).RenderScale, 1.0f) << "level " << k;
        EXPECT_EQ(QualityLevelAt(k).MirrorScale, 1.0f) << "level " << k;
    }
    const TQualityLevel& next = QualityLevelAt(lowest + 1);
    EXPECT_TRUE(next.RenderScale < 1.0f || next.MirrorScale < 1.0f);
    EXPECT_EQ(LowestQualityLevel(true), QualityLevelCount() - 1);
}

TEST(QualityLadder, TheMirrorIsSizedForTheLevelsShareOfTheWindowAtMost) {
    TQualityLevel half;
    half.MirrorScale = 0.5f;
    const struct {
        TQualityLevel Level;
        int ViewHeight, WindowHeight, MirrorHeight;
    } cases[] = {
        {TQualityLevel{}, 1024, 1024, 1024}, // full: the view's height
        {TQualityLevel{}, 870, 1024, 870},   // a smaller view
        {half, 1024, 1024, 512},             // half the window's
        {half, 1105, 1300, 650},             // the view is larger than the share
        {half, 300, 1024, 300},              // the view is smaller
        {half, 1, 1, 1},                     // never 0
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MirrorHeightFor(c.Level, c.ViewHeight, c.WindowHeight), c.MirrorHeight)
            << c.ViewHeight << " of " << c.WindowHeight;
    }
}

// ---- the frame's pace on a display that syncs ---------------------------------

// The same for each level of the program's own ladder.
const std::vector<double> LadderCost = {88, 75, 62, 52, 47, 42, 36, 30, 27, 24};

// The main window's pacing on a 60 Hz display with vsync (swap interval 1):
// each frame's own work, then a swap that blocks until the next refresh. The
// frame's work costs the level's share of `fullWork` ms. Returns the level
// after `seconds`, and the lowest level it went to.
struct TSyncedRun {
    int FinalLevel = 0, LowestLevel = 0;
};
TSyncedRun RunOnSixtyHertz(int targetFps, double fullWork, double seconds) {
    FrameOptions = TFrameOptions{};
    FrameOptions.TargetFps = targetFps;
    StartFrameQualityFor(1, 60, true);
    EXPECT_EQ(LadderCost.size(), std::size_t(QualityLevelCount())) << "a cost for every level";
    const double period = 1000.0 / 60;
    TSyncedRun run;
    double now = 0;
    while (now < seconds * 1000) {
        const double work =
            fullWork * LadderCost.at(std::size_t(FrameQuality.Level)) / LadderCost[0];
        const double swapStart = now + work;
        const double refresh = std::ceil(swapStart / period) * period; // the swap returns here
        const double wait = FrameQualityAfterFrame(refresh, refresh - now, refresh - swapStart);
        EXPECT_EQ(wait, 0.0) << "the display paces: no waits of the program's own";
        now = refresh;
        run.LowestLevel = std::max(run.LowestLevel, FrameQuality.Level);
    }
    run.FinalLevel = FrameQuality.Level;
    FrameOptions = TFrameOptions{};
    return run;
}

TEST(FramePace, ATargetAboveTheRefreshRateDoesNotSinkTheLevel) {
    // 6 ms of work at full: every frame makes the next refresh. The swap's
    // wait for it is no cost of the picture, whatever the target.
    for (int target : {30, 60, 61, 75, 120}) {
        const TSyncedRun run = RunOnSixtyHertz(target, 6, 30);
        EXPECT_EQ(run.LowestLevel, 0) << "target " << target;
    }
    // A frame that misses the refresh (25 ms: every other one) is still too
    // slow for a target at or above the refresh rate: down to a level that makes it.
    for (int target : {60, 75, 120}) {
        const TSyncedRun run = RunOnSixtyHertz(target, 25, 30);
        EXPECT_GT(run.FinalLevel, 0) << "target " << target;
        EXPECT_LE(25 * LadderCost[std::size_t(run.FinalLevel)] / LadderCost[0], 1000.0 / 60)
            << "target " << target;
    }
}

} // namespace
