// Frame pacing: a frame limit kept with absolute deadlines on a regular grid,
// so sleeping late never makes the rate drift, and the rule that leaves the
// pacing to the display where its swap already waits for the refresh. Pure
// arithmetic on times handed in (milliseconds); the caller owns the clock and
// the sleep.
#pragma once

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
