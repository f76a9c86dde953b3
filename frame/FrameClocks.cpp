// The frame loop's time bookkeeping and per-frame clocks.
#include "frame/FrameClocks.h"

#include "platform/Clock.h"

#include <algorithm>
#include <cmath>

uint32_t TickDifference(uint32_t now, uint32_t last) {
    return now - last; // unsigned arithmetic: correct across the wrap
}

int RunPhysicsIterations(float& accumulator, const std::function<void(float)>& step) {
    int iterations = 0;
    while (accumulator > PhysicsIterationMilliseconds &&
           iterations < MaxPhysicsIterationsPerFrame) {
        step(PhysicsStepSeconds);
        step(PhysicsStepSeconds);
        accumulator -= PhysicsIterationMilliseconds;
        ++iterations;
    }
    if (accumulator > PhysicsIterationMilliseconds) {
        accumulator = 0; // a stall: drop the backlog instead of catching up
    }
    return iterations;
}

TTimeSource PlatformTimeSource() {
    return {GetTickCount32, QueryPerformanceCounter, QueryPerformanceFrequency()};
}

void TFrameTimer::BeginFrame(uint32_t& lastTick, float& accumulator) {
    const uint32_t now = Source.TickCount();
    accumulator += float(TickDifference(now, lastTick));
    lastTick = now;
    FrameStart = Source.Counter();
}

float TFrameTimer::EndFrame() {
    const uint64_t now = Source.Counter();
    const uint64_t from = Ended ? LastEnd : FrameStart;
    LastEnd = now;
    Ended = true;
    return float(double(now - from) /
                 double(Source.CounterFrequency ? Source.CounterFrequency : 1));
}

bool AdvanceFrameClocks(const TClockedValues& v, float dt, bool drawn) {
    v.LightAngle += 0.1f * dt;
    if (v.AnimateLight) {
        v.LightPosition.x = 25.0f * std::sin(v.LightAngle);
        v.LightPosition.z = 25.0f * std::cos(v.LightAngle);
    } else {
        v.LightPosition = {10, 15, 10, 1};
    }
    bool hideCursor = false;
    if (v.IdleSeconds < 1.5f) {
        v.IdleSeconds += dt;
    }
    // From 1.5 s on (not only beyond it): idle time stops growing at 1.5, so a
    // frame that lands exactly there must still start the turning.
    if (v.IdleSeconds >= 1.5f) {
        hideCursor = true;
        v.AutoRotate = v.AutoRotate || !v.Still;
    }
    if (v.AutoRotate) {
        v.CameraRotation.y += 5.0f * dt;
        if (v.CameraRotation.y > 360.0f) {
            v.CameraRotation.y -= 360.0f;
        }
    }
    v.WaterTime += 1.1f * dt;
    if (drawn) {
        v.FrameCounter += 1; // the caption counts frames that reached the screen
    }
    return hideCursor;
}

TFrameLimiter MakeFrameLimiter(int maxFps) {
    TFrameLimiter limiter;
    limiter.PeriodMilliseconds = maxFps > 0 ? 1000.0 / double(maxFps) : 0.0;
    return limiter;
}

double FrameWaitMilliseconds(TFrameLimiter& limiter, double now) {
    const double period = limiter.PeriodMilliseconds;
    if (period <= 0) {
        return 0;
    }
    if (!limiter.Started) { // the grid starts one period after the first frame
        limiter.Started = true;
        limiter.NextDeadline = now + period;
    }
    const double wait = limiter.NextDeadline - now;
    if (wait >= 0) {
        limiter.NextDeadline += period;
        return wait;
    }
    if (-wait < period) {
        limiter.NextDeadline += period; // a little late: keep the grid
        return 0;
    }
    limiter.NextDeadline = now + period; // a stall: a new grid from now
    return 0;
}

int ProgramFrameLimit(int maxFps, int swapInterval, int refreshHz) {
    if (maxFps <= 0) {
        return 0;
    }
    const bool displaySyncs = swapInterval != 0 && refreshHz > 0;
    if (displaySyncs && refreshHz <= maxFps) {
        return 0;
    }
    return maxFps;
}

int RunPhysicsWithPoses(float& accumulator, const std::function<void(float)>& step,
                        TBodyPoses& poses) {
    int calls = 0;
    const int iterations = RunPhysicsIterations(accumulator, [&](float seconds) {
        if (calls++ % 2 == 0) { // the first of an iteration's two steps
            RememberPosesBeforeIteration(poses);
        }
        step(seconds);
    });
    if (iterations > 0) {
        ReadPosesAfterIterations(poses);
    }
    return iterations;
}

float InterpolationFactor(float accumulator) {
    return std::clamp(accumulator / PhysicsIterationMilliseconds, 0.0f, 1.0f);
}
