// The frame loop's clocks, apart from the window and from GL: the tick count
// that feeds the physics (two engine steps for every whole 12 ms), the
// counter that gives the animation clocks their seconds, and the per-frame
// clocks themselves (light, idle time and turning, water, frame count). Time
// comes from a TTimeSource, the platform's in the program and a test's own in
// tests, so a fake clock can drive everything here. Also the frame limit's
// deadlines and where a frame draws its bodies between two physics states:
// plain functions on times and accumulators handed in.
#pragma once

#include "math/VectorMath.h"
#include "physics/PoseInterpolation.h"

#include <cstdint>
#include <functional>

// One physics iteration covers this much wall-clock time (ms) ...
constexpr float PhysicsIterationMilliseconds = 12.0f;
// ... and runs two engine steps of this length (s).
constexpr float PhysicsStepSeconds = 0.012f;
// After a stall no more iterations than this run in one frame; the rest of
// the backlog is dropped so the program never freezes catching up. Frames of
// up to half a second (a machine drawing 2 frames a second) are not stalls:
// their time is all simulated, so the swing keeps its real speed.
constexpr int MaxPhysicsIterationsPerFrame = 42;
// While no frame is drawn the loop waits this long for an event between passes.
constexpr int IdleWaitMilliseconds = 50;

// Elapsed milliseconds between two tick counts, right across the 2^32 wrap.
uint32_t TickDifference(uint32_t now, uint32_t last);
// Runs the physics iterations the accumulator holds (each calls step twice
// with PhysicsStepSeconds), bounded as above; returns the iterations run.
int RunPhysicsIterations(float& accumulator, const std::function<void(float)>& step);

// Where a frame loop's time comes from.
struct TTimeSource {
    std::function<uint32_t()> TickCount; // milliseconds, 32 bits (wraps)
    std::function<uint64_t()> Counter;   // high resolution
    uint64_t CounterFrequency = 1;       // counts per second
};
// The platform's tick count and high-resolution counter.
TTimeSource PlatformTimeSource();

// The time a frame loop measures. The physics gets every millisecond of wall
// time, and so do the animation clocks: a frame's seconds run from the end
// of the frame before, waits for events included, so while nothing is drawn
// (minimised) the light, the water, the turning, the demo and the plot go on
// in step with the physics, and the toy is where it would have been when it
// comes back.
struct TFrameTimer {
    TTimeSource Source;
    bool Ended = false;   // a frame has ended since the start
    uint64_t LastEnd = 0; // counter at the end of the last frame
    uint64_t FrameStart = 0;

    // The frame's start: the milliseconds since lastTick go to the physics
    // accumulator and lastTick moves on to now.
    void BeginFrame(uint32_t& lastTick, float& accumulator);
    // After the frame's physics: its seconds (from the last frame's end; the
    // first frame from its own start).
    float EndFrame();
    // Forgets the last frame, as before the first (a window made afresh).
    void Restart() { Ended = false; }
};

// The water clock runs through this period and starts again: the water
// shader drifts through its noise volume, which repeats every 1 in each
// direction, by 0.3 and 0.18 times the clock, so the drift has come round
// whole turns (5 and 3) after 50/3 s and the picture shows no jump. Kept
// small, the clock's step stays exact however long the program runs; the
// light's angle likewise goes round in whole turns of 2 pi.
constexpr float WaterTimePeriod = 50.0f / 3.0f;
constexpr float LightAngleTurn = 6.28318531f;

// What the per-frame clocks move: the main window's unit-level values (a
// test gives its own), and whether the light circles.
struct TClockedValues {
    float& LightAngle; // radians
    TVector4f& LightPosition;
    float& IdleSeconds;
    bool& AutoRotate;
    TVector3f& CameraRotation; // degrees
    float& WaterTime;
    int32_t& FrameCounter;
    bool AnimateLight = false;
    bool Still = false; // the idle time never starts the turning by itself
};

// Frame steps after the physics: light, idle time, auto-rotation, water clock
// and frame counter (counting the frame only when it was drawn). dt in
// seconds. Returns true when the cursor is to be hidden.
bool AdvanceFrameClocks(const TClockedValues& values, float dt, bool drawn);

// ---- the frame limit --------------------------------------------------------
// The deadline grid of a frame limit.
struct TFrameLimiter {
    double PeriodMilliseconds = 0; // 0: no limit
    double NextDeadline = 0;       // the next frame's start, absolute, in the caller's clock
    bool Started = false;
};

// A limiter for at most maxFps frames a second (0 or less: none).
TFrameLimiter MakeFrameLimiter(int maxFps);

// Called when a frame's work is done, at time now: how long to wait (0 when
// the deadline has passed) before the next frame starts. The deadline then
// moves on by one period. A frame late by less than a period keeps the grid,
// so the average rate holds; one later than that starts a new grid at now,
// so a stall is never followed by a burst of frames that catch up.
double FrameWaitMilliseconds(TFrameLimiter& limiter, double now);

// The frame limit that is left to the program once the display syncs: the
// swap interval in effect (1 or -1: the swap waits for the refresh, -1 may
// tear when late) and the display's refresh rate (0: unknown). Where the
// display already holds the rate at or below maxFps, the program adds no waits
// of its own (they could only make a frame miss a refresh) and 0 is returned.
int ProgramFrameLimit(int maxFps, int swapInterval, int refreshHz);

// The rate the quality controller aims at: where the display syncs (swap
// interval 1 or -1, refresh known), no more than its refresh rate, since no
// frame comes sooner however cheap it is.
int ControllerTargetFps(int targetFps, int swapInterval, int refreshHz);
// What a frame cost in the controller's eyes: its work, the swap included.
// Where the display syncs, the swap's wait for the refresh is no cost of the
// picture and is left out, unless the frame took longer than one and a half
// refresh periods: then it missed the refresh, and the whole time counts.
double JudgedFrameMilliseconds(double workMilliseconds, double swapMilliseconds, int swapInterval,
                               int refreshHz);

// ---- bodies drawn between physics states -------------------------------------
// Runs the iterations due (as the frame loop's rule, bounded after a stall),
// remembering before each the poses it starts from and reading the poses
// after the last. Returns the iterations run.
int RunPhysicsWithPoses(float& accumulator, const std::function<void(float)>& step,
                        TBodyPoses& poses);

// Where the wall-clock time lies between the last two physics states: the
// accumulator's share of one iteration, 0 to 1. Drawing at this fraction shows
// each body one iteration behind the wall clock, at an even pace.
float InterpolationFactor(float accumulator);
