// The frame timer driven by a fake clock, no window: the physics and the
// animation clocks get the same wall time, waits for events included.
#include "frame/FrameClocks.h"

#include <gtest/gtest.h>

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

} // namespace
