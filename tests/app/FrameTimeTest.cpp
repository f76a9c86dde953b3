// Frame-time bookkeeping, the per-frame clocks, the mirror size rule and the
// top-level error report: pure code, no window.
#include "app/Pendix.h"
#include "app/Pendix_MainForm.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

struct TPhysicsCase {
    float AccumulatorIn;
    int Iterations;
    float AccumulatorOut;
};

TEST(PhysicsIterations, RunsTwoStepsPerWhole12MsAndCarriesTheRest) {
    const std::vector<TPhysicsCase> cases = {
        {0.0f, 0, 0.0f},
        {11.0f, 0, 11.0f},
        {12.0f, 0, 12.0f}, // 12 is not "more than 12"
        {12.5f, 1, 0.5f},
        {30.0f, 2, 6.0f},
        {24.5f, 2, 0.5f},
        // Slow frames (a machine drawing 8, 3 or 2 frames a second) keep the
        // swing at real speed: all their time is simulated.
        {125.0f, 10, 5.0f},
        {132.5f, 11, 0.5f},
        {333.0f, 27, 9.0f},
        {500.0f, 41, 8.0f},
        {504.0f, 41, 12.0f},
        {516.0f, 42, 12.0f}, // bound reached exactly
        {516.5f, 42, 0.0f},
        {1000.0f, 42, 0.0f},
        {4.0e9f, 42, 0.0f}, // stalls: backlog dropped
    };
    for (const TPhysicsCase& c : cases) {
        SCOPED_TRACE(c.AccumulatorIn);
        float accumulator = c.AccumulatorIn;
        std::vector<float> steps;
        const int iterations =
            RunPhysicsIterations(accumulator, [&](float seconds) { steps.push_back(seconds); });
        EXPECT_EQ(iterations, c.Iterations);
        ASSERT_EQ(steps.size(), std::size_t(2 * c.Iterations));
        for (float s : steps) {
            EXPECT_FLOAT_EQ(s, 0.012f);
        }
        EXPECT_NEAR(accumulator, c.AccumulatorOut, 1e-3f);
    }
}

// The idle handler's accounting over a run of frames: tick differences are
// unsigned 32-bit, so a wrap of the tick count still gives the true time.
TEST(PhysicsIterations, FrameSequencesAcrossTheTickWrap) {
    struct TRun {
        uint32_t Start;
        std::vector<uint32_t> Ticks;
        int Steps;
        float Left;
    };
    const std::vector<TRun> runs = {
        {1000, {1005, 1010, 1015}, 2, 3.0f},                // short frames carry their time
        {1000, {1030}, 4, 6.0f},                            // one 30 ms frame
        {0xFFFFFFF0u, {0x00000010u}, 4, 8.0f},              // 32 ms across the wrap
        {0xFFFFFFFFu, {0x00000000u, 0x0000000Cu}, 2, 1.0f}, // 1 ms, then 12 ms more
        {0xFFFFFF00u, {0x00010000u}, 84, 0.0f},             // a long stall across the wrap
    };
    for (const TRun& run : runs) {
        SCOPED_TRACE(run.Start);
        uint32_t last = run.Start;
        float accumulator = 0;
        int steps = 0;
        for (uint32_t now : run.Ticks) {
            accumulator += float(TickDifference(now, last));
            last = now;
            RunPhysicsIterations(accumulator, [&](float) { ++steps; });
        }
        EXPECT_EQ(steps, run.Steps);
        EXPECT_NEAR(accumulator, run.Left, 1e-3f);
    }
    EXPECT_EQ(TickDifference(5u, 0xFFFFFFFBu), 10u);
    EXPECT_EQ(TickDifference(0u, 0u), 0u);
}

TEST(FrameClocks, LightIdleRotationWaterAndCounter) {
    ResetMainFormState();
    EXPECT_FALSE(AdvanceFrameClocks(1.0f));
    EXPECT_FLOAT_EQ(LightAngle, 0.1f);
    EXPECT_FLOAT_EQ(LightPosition.x, 10.0f); // fixed light while not animated
    EXPECT_FLOAT_EQ(IdleSeconds, 1.0f);
    EXPECT_FALSE(AutoRotate);
    EXPECT_FLOAT_EQ(WaterTime, 1.1f);
    EXPECT_EQ(FrameCounter, 1);

    // Past 1.5 s idle: the cursor goes and the view starts turning at 5 deg/s.
    EXPECT_TRUE(AdvanceFrameClocks(1.0f));
    EXPECT_FLOAT_EQ(IdleSeconds, 2.0f);
    EXPECT_TRUE(AutoRotate);
    EXPECT_FLOAT_EQ(CameraRotation.y, -45.0f + 5.0f);
    EXPECT_TRUE(AdvanceFrameClocks(0.0f)); // idle no longer grows, still hidden
    EXPECT_FLOAT_EQ(IdleSeconds, 2.0f);
    EXPECT_EQ(FrameCounter, 3);
    // A pass that drew nothing (minimised window) moves the clocks, not the count.
    AdvanceFrameClocks(1.0f, false);
    EXPECT_EQ(FrameCounter, 3);
    EXPECT_FLOAT_EQ(CameraRotation.y, -45.0f + 5.0f + 5.0f);

    CameraRotation.y = 359.0f;
    AdvanceFrameClocks(0.4f);
    EXPECT_NEAR(CameraRotation.y, 1.0f, 1e-4f);

    // Idle time landing exactly on 1.5 s still starts the turning.
    ResetMainFormState();
    AdvanceFrameClocks(1.5f);
    EXPECT_TRUE(AutoRotate);

    AnimateLight = true;
    LightAngle = 0;
    AdvanceFrameClocks(5.0f);
    EXPECT_NEAR(LightPosition.x, 25.0f * std::sin(0.5f), 1e-4f);
    EXPECT_NEAR(LightPosition.z, 25.0f * std::cos(0.5f), 1e-4f);
    EXPECT_FLOAT_EQ(LightPosition.y, 15.0f);
    EXPECT_FLOAT_EQ(LightPosition.w, 1.0f);
}

TEST(MirrorTextureSize, PowerOfTwoFromClientHeight) {
    const std::vector<std::pair<int, int>> cases = {
        {0, 128},    {100, 128},   {255, 128},   {256, 256},   {600, 512},
        {1023, 512}, {1024, 1024}, {2047, 1024}, {2048, 2048}, {100000, 2048},
    };
    for (const auto& [height, size] : cases) {
        EXPECT_EQ(MirrorTextureSizeFor(height), size) << "client height " << height;
    }
}

std::vector<std::string> Shown;
void RecordMessage(const std::string& caption, const std::string& text) {
    Shown.push_back(caption + "|" + text);
}

TEST(TopLevel, RaisedErrorsBecomeAMessageAndStatus1) {
    const TMessageBoxFunction previous = SetMessageBoxFunction(RecordMessage);
    Shown.clear();
    EXPECT_EQ(RunReportingErrors([] { return 0; }), 0);
    EXPECT_TRUE(Shown.empty());
    EXPECT_EQ(RunReportingErrors([]() -> int { throw std::runtime_error("RC must not be 0"); }), 1);
    EXPECT_EQ(RunReportingErrors([]() -> int { throw 42; }), 1);
    SetMessageBoxFunction(previous);
    ASSERT_EQ(Shown.size(), 2u);
    EXPECT_EQ(Shown[0], "Pendix|RC must not be 0");
    EXPECT_EQ(Shown[1], "Pendix|Unknown error");
}

} // namespace
