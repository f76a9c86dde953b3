// When the main window may rest: see RestPace.h.
#include "frame/RestPace.h"

#include <algorithm>

namespace {

bool NothingMoves(const TMotionFacts& f) {
    const bool ballsStill = (f.Paused || f.BallsSlow) && !f.Holding;
    return ballsStill && !f.ViewTurning && !f.LightCircling && !f.PanelOpen && !f.Input;
}

} // namespace

bool UpdateRestPace(TRestPace& pace, const TMotionFacts& facts, float dt) {
    if (!NothingMoves(facts)) {
        pace.StillSeconds = 0;
        return false;
    }
    pace.StillSeconds = std::min(pace.StillSeconds + dt, RestHoldSeconds);
    return pace.StillSeconds >= RestHoldSeconds;
}

double RestWaitMilliseconds(double frameStart, double now) {
    return std::max(0.0, frameStart + 1000.0 / RestFramesPerSecond - now);
}

bool MirrorDue(const TMirrorStamp& last, double drawnAtMs, const TMirrorStamp& now, bool resting,
               double nowMs) {
    if (!resting || drawnAtMs < 0 || !(last == now)) {
        return true;
    }
    // A clock that went back (the 32-bit millisecond tick wraps after 49
    // days) counts as due, or the mirror would wait for an input.
    return nowMs < drawnAtMs || nowMs - drawnAtMs >= RestMirrorRefreshMs;
}
