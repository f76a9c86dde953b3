// Frame pacing with absolute deadlines: see FramePacing.h.
#include "app/FramePacing.h"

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
