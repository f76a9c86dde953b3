// The quality controller: chooses a level of the ladder (0 is the full frame,
// higher numbers cost less) from the frame times it is given, so the frame
// keeps to a target rate. It steps down (cheaper) when the frame time stays
// above the target, and up only after a longer stretch well below it, when the
// level above is not known to be too slow; at most one step per 250 ms. Pure
// code on times handed in: the frame loop gives it the work time of each frame
// (what the frame itself cost, without the limiter's wait).
#pragma once

#include <vector>

struct TQualityController {
    int Level = 0;       // current level, 0 = full
    int LowestLevel = 0; // the cheapest level it may use
    double TargetFps = 30;
    double LastStepTime = 0; // ms, when the level last changed (or the controller started)
    bool Started = false;
    // Frames seen at the current level since it was entered: (time, frame ms).
    std::vector<double> Times, FrameMilliseconds;
    // Per level k >= 1, how much more the level above costs (its frame time
    // over this level's, learnt when the controller stepped down to k; 0:
    // not known). Tells whether a step up would overshoot again. A ratio
    // learnt while the load changed is wrong, and the two frame times it
    // compares cannot tell, so it holds only for a while after it was
    // learnt (RatioLearntAt, RatioHeldFor): then the level above is tried
    // again. A try that fails at once learns the ratio afresh and doubles
    // its hold, so a steady load tries ever more rarely.
    std::vector<double> CostRatioAbove, RatioLearntAt, RatioHeldFor;
    double LeftMilliseconds = 0; // the level above's median when it stepped down here
    bool LastStepUp = false;     // the last change was a step up
};

// How the controller judges (milliseconds and fractions of the frame budget).
constexpr double QualityMinimumStepMilliseconds = 250;
// "Stays above": clearly above (by a tenth) for a short stretch, or above at
// all for a longer one, so noise near the target does not take a level too many.
constexpr double QualityDownWindowMilliseconds = 500;
constexpr double QualityClearlyAbove = 1.1;
constexpr double QualitySlowDownWindowMilliseconds = 1500;
// Over the longer stretch the frames' mean, the slowest twentieth left out
// (QualityRateShare), aims this share of the budget: the rate the user sees
// counts every frame, the slower ones above the median too, where a level
// whose median sat just under the budget drew 29.5 frames a second (one
// frame in five a swap 15 ms longer); the twentieth keeps a rare stall from
// costing a level, and the aim leaves room for the loop's own time.
constexpr double QualityAimShare = 0.95;
constexpr double QualityRateShare = 0.95;
constexpr double QualityUpWindowMilliseconds = 1500; // "a longer stretch"
constexpr double QualityUpBelowShare = 0.75;         // "well below" the budget
constexpr double QualityPredictedHeadroom = 0.9;     // a step up must leave this much
// How long a learnt cost ratio holds at first, and at most after doublings.
constexpr double QualityRatioHoldMilliseconds = 15000;
constexpr double QualityLongestRatioHoldMilliseconds = 600000;

// A controller at level 0 over levels 0 to lowestLevel.
TQualityController MakeQualityController(double targetFps, int lowestLevel);

// One frame at time now (ms) that cost frameMilliseconds. Returns true when
// the level changed.
bool QualityAfterFrame(TQualityController& controller, double now, double frameMilliseconds);

// Starts afresh at level (a change of target or of the levels allowed).
void RestartQualityController(TQualityController& controller, int level, double now);
