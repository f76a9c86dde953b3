// The frame timer driven by a fake clock, no window: the physics and the
// animation clocks get the same wall time, waits for events included.
#include "frame/FrameClocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

// A clock the test moves by hand: milliseconds, read as the tick count and as
// a counter of 1000 counts a second.
struct TFakeClock {
    uint64_t Milliseconds = 0;
    TTimeSource Source() {
        return {[this] { return uint32_t(Milliseconds); }, [this] { return Milliseconds; }, 1000};
    }
};

// The values the per-frame clocks move, at their start.
struct TClocked {
    float LightAngle = 0, IdleSeconds = 0, WaterTime = 0;
    TVector4f LightPosition = {10, 15, 10, 1};
    TVector3f CameraRotation = {15, -45, 0};
    bool AutoRotate = false;
    int32_t FrameCounter = 0;
    TClockedValues Values() {
        return {LightAngle,     LightPosition, IdleSeconds,  AutoRotate,
                CameraRotation, WaterTime,     FrameCounter, false};
    }
};

// One pass of the loop as the window runs it: the frame (frameMs long),
// physics and clocks, then, when nothing was drawn, the idle wait.
float Pass(TFakeClock& clock, TFrameTimer& timer, uint32_t& lastTick, float& accumulator,
           TClocked& clocked, bool drawn, int& steps, uint64_t frameMs) {
    timer.BeginFrame(lastTick, accumulator);
    clock.Milliseconds += frameMs;
    RunPhysicsIterations(accumulator, [&](float) { ++steps; });
    const float dt = timer.EndFrame();
    AdvanceFrameClocks(clocked.Values(), dt, drawn);
    if (!drawn) {
        clock.Milliseconds += IdleWaitMilliseconds;
    }
    return dt;
}

// A minimised window (nothing drawn, the loop waiting 50 ms between passes):
// the clocks go on with the physics, as the comment on the wait says, instead
// of counting only the few milliseconds each pass computes.
TEST(FrameTimer, WhileNothingIsDrawnTheClocksGoOnWithThePhysics) {
    TFakeClock clock;
    clock.Milliseconds = 5000;
    TFrameTimer timer{clock.Source()};
    uint32_t lastTick = uint32_t(clock.Milliseconds);
    float accumulator = 0;
    TClocked clocked;
    int steps = 0;
    const uint64_t start = clock.Milliseconds;
    for (int pass = 0; pass < 40; ++pass) {
        Pass(clock, timer, lastTick, accumulator, clocked, false, steps, 2);
    }
    // 40 passes of 2 ms and 39 waits of 50 ms have ended (the last wait comes
    // after the last frame's clocks).
    const double elapsed = double(clock.Milliseconds - start - IdleWaitMilliseconds) / 1000.0;
    EXPECT_NEAR(clocked.WaterTime, 1.1 * elapsed, 1e-4);
    EXPECT_NEAR(clocked.LightAngle, 0.1 * elapsed, 1e-4);
    EXPECT_TRUE(clocked.AutoRotate) << "more than 1.5 s passed with no mouse move";
    EXPECT_EQ(clocked.FrameCounter, 0) << "nothing reached the screen";
    // The physics saw the same time (up to the last frame's start, 2 ms
    // short): its iterations and what is left in the accumulator.
    const double physics = (steps / 2 * PhysicsIterationMilliseconds + accumulator) / 1000.0;
    EXPECT_NEAR(physics, elapsed, 0.003);
}

// Drawn frames back to back: each frame's seconds run from the end of the one
// before, so nothing between frames is lost or counted twice; the first
// frame counts from its own start, not from the window's creation.
TEST(FrameTimer, FramesCountFromTheLastFrameEndAndTheFirstFromItsStart) {
    TFakeClock clock;
    TFrameTimer timer{clock.Source()};
    uint32_t lastTick = 0;
    float accumulator = 0;
    clock.Milliseconds = 3000; // a slow start-up before the first frame
    lastTick = 2990;
    timer.BeginFrame(lastTick, accumulator);
    EXPECT_FLOAT_EQ(accumulator, 10.0f);
    EXPECT_EQ(lastTick, 3000u);
    clock.Milliseconds += 16;
    EXPECT_NEAR(timer.EndFrame(), 0.016f, 1e-6f);
    clock.Milliseconds += 4; // events and the caption timer between frames
    timer.BeginFrame(lastTick, accumulator);
    clock.Milliseconds += 16;
    EXPECT_NEAR(timer.EndFrame(), 0.020f, 1e-6f);
    EXPECT_FLOAT_EQ(accumulator, 30.0f);
    timer.Restart();
    clock.Milliseconds += 500;
    timer.BeginFrame(lastTick, accumulator);
    clock.Milliseconds += 8;
    EXPECT_NEAR(timer.EndFrame(), 0.008f, 1e-6f) << "a restarted timer counts from the frame";
}

// The tick count wraps after 2^32 ms; the timer's physics time does not notice.
TEST(FrameTimer, TheTickCountWrapsUnnoticed) {
    TFakeClock clock;
    clock.Milliseconds = 0xFFFFFFF0ull;
    TFrameTimer timer{clock.Source()};
    uint32_t lastTick = uint32_t(clock.Milliseconds);
    float accumulator = 0;
    clock.Milliseconds += 32; // the tick count reads 0x10 now
    timer.BeginFrame(lastTick, accumulator);
    EXPECT_FLOAT_EQ(accumulator, 32.0f);
    EXPECT_EQ(lastTick, 0x10u);
}

// The still view: 1.5 s without the mouse hides the cursor but never starts
// the turning; the turning once started (the 'r' key) goes on.
TEST(FrameClocks, TheStillViewNeverStartsTurningByItself) {
    TClocked clocked;
    TClockedValues values = clocked.Values();
    values.Still = true;
    bool hidden = false;
    for (int frame = 0; frame < 300; ++frame) // 3 s
        hidden = AdvanceFrameClocks(values, 0.01f, true);
    EXPECT_TRUE(hidden);
    EXPECT_FALSE(clocked.AutoRotate);
    EXPECT_FLOAT_EQ(clocked.CameraRotation.y, -45.0f);
    clocked.AutoRotate = true;
    AdvanceFrameClocks(values, 0.5f, true);
    EXPECT_TRUE(clocked.AutoRotate);
    EXPECT_FLOAT_EQ(clocked.CameraRotation.y, -42.5f);
}

// The fractional part of x (0 to 1), for texture coordinates that repeat.
double Fraction(double x) {
    return x - std::floor(x);
}

// How far a repeating coordinate moved from `before` to `after`, the shorter way.
double RepeatingStep(double before, double after) {
    const double d = Fraction(after) - Fraction(before);
    return d - std::round(d);
}

// A week of frames at 60 a second (a screensaver left running): every frame
// still moves the water and the circling light by its step, as on the first
// day. The water shader drifts through its repeating noise volume by 0.3 and
// 0.18 times the water clock; that drift, which is what the picture shows,
// goes on evenly across any wrap of the clock.
TEST(FrameClocks, AWeekOfFramesLaterTheWaterAndTheLightStillMoveEachFrame) {
    TClocked clocked;
    TClockedValues values = clocked.Values();
    values.AnimateLight = true;
    const float dt = 1.0f / 60;
    const double waterStep = 1.1 * double(dt);
    const double lightStep = 25.0 * 0.1 * double(dt); // the light's path, radius 25
    const auto expectEachFrameMoves = [&](const char* when) {
        SCOPED_TRACE(when);
        int wrong = 0;
        for (int frame = 0; frame < 3000 && wrong < 5; ++frame) { // 50 s
            const double water = clocked.WaterTime;
            const TVector4f light = clocked.LightPosition;
            AdvanceFrameClocks(values, dt, true);
            const double drift = double(clocked.WaterTime);
            const double movedY = RepeatingStep(0.3 * water, 0.3 * drift);
            const double movedZ = RepeatingStep(0.18 * water, 0.18 * drift);
            const double lightMoved = std::hypot(double(clocked.LightPosition.x - light.x),
                                                 double(clocked.LightPosition.z - light.z));
            if (frame > 0 && (std::abs(movedY - 0.3 * waterStep) > 2e-5 ||
                              std::abs(movedZ - 0.18 * waterStep) > 2e-5 ||
                              std::abs(lightMoved - lightStep) > 2e-4)) {
                ++wrong;
                ADD_FAILURE() << "frame " << frame << ": water clock " << water << " -> "
                              << clocked.WaterTime << ", drift " << movedY << " / " << movedZ
                              << ", light moved " << lightMoved << " (" << lightStep << ")";
            }
        }
    };
    expectEachFrameMoves("day one");
    for (long frame = 0; frame < 7L * 24 * 3600 * 60; ++frame) {
        AdvanceFrameClocks(values, dt, true);
    }
    expectEachFrameMoves("a week later");
}

} // namespace
