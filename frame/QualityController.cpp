// The quality controller: see QualityController.h. Decisions use the median
// frame time over a window of wall-clock time, or over the longer stretch
// down the mean of all but the slowest frames, so single slow frames (a page
// fault, another program) do not move the level.
#include "frame/QualityController.h"

#include <algorithm>

namespace {

double BudgetMilliseconds(const TQualityController& c) {
    return 1000.0 / std::max(1.0, c.TargetFps);
}

// The frame times seen since time `from`.
std::vector<double> FrameMillisecondsSince(const TQualityController& c, double from) {
    std::vector<double> recent;
    for (std::size_t i = 0; i < c.Times.size(); ++i) {
        if (c.Times[i] >= from) {
            recent.push_back(c.FrameMilliseconds[i]);
        }
    }
    return recent;
}

// The given share (0.5: the median) of the frame times seen since time
// `from`, or with lastTwo of the last two frames when fewer came since (a
// slow frame rate is judged on two frames rather than waiting for more,
// for steps down only); the lower value of
// an even count. 0 when fewer than two frames are there.
double PercentileSince(const TQualityController& c, double from, double share,
                       bool lastTwo = false) {
    std::vector<double> recent = FrameMillisecondsSince(c, from);
    if (lastTwo && recent.size() < 2 && c.FrameMilliseconds.size() >= 2) {
        recent.assign(c.FrameMilliseconds.end() - 2, c.FrameMilliseconds.end());
    }
    if (recent.size() < 2) {
        return 0;
    }
    const std::size_t k = std::size_t(double(recent.size() - 1) * share);
    std::nth_element(recent.begin(), recent.begin() + long(k), recent.end());
    return recent[k];
}

// The mean frame time since time `from` with the slowest frames above the
// given share left out (0.95: the slowest twentieth): the rate the user sees
// counts every frame, slower ones above the median too (a swap that waits on a
// busy machine, one frame in five, say), while a single stall is not the
// level's cost. 0 when fewer than two frames are there.
double TrimmedMeanSince(const TQualityController& c, double from, double keepShare) {
    std::vector<double> recent = FrameMillisecondsSince(c, from);
    if (recent.size() < 2) {
        return 0;
    }
    std::sort(recent.begin(), recent.end());
    const std::size_t kept =
        std::clamp(std::size_t(double(recent.size()) * keepShare), std::size_t(1), recent.size());
    double sum = 0;
    for (std::size_t i = 0; i < kept; ++i) {
        sum += recent[i];
    }
    return sum / double(kept);
}

void ChangeLevel(TQualityController& c, int level, double now, double median) {
    const bool down = level > c.Level;
    if (down) {
        // Back down at once after a step up: the level above was tried and is
        // still too slow, so what is learnt now holds twice as long.
        double& hold = c.RatioHeldFor[std::size_t(level)];
        hold = c.LastStepUp ? std::min(2 * hold, QualityLongestRatioHoldMilliseconds)
                            : QualityRatioHoldMilliseconds;
    }
    c.LastStepUp = !down;
    c.LeftMilliseconds = down ? median : 0;
    c.Level = level;
    c.LastStepTime = now;
    c.Times.clear();
    c.FrameMilliseconds.clear();
}

// The first judgement at a level entered from above: the two levels' costs
// compared under the same load.
void LearnCostRatio(TQualityController& c, double median, double now) {
    if (c.LeftMilliseconds > 0 && median > 0) {
        c.CostRatioAbove[std::size_t(c.Level)] = c.LeftMilliseconds / median;
        c.RatioLearntAt[std::size_t(c.Level)] = now;
        c.LeftMilliseconds = 0;
    }
}

// The time the level above would take now; 0 when its cost is not known
// (never learnt, or learnt longer ago than it holds).
double PredictedAbove(const TQualityController& c, double median, double now) {
    const std::size_t k = std::size_t(c.Level);
    const double ratio = c.CostRatioAbove[k];
    const bool holds = now - c.RatioLearntAt[k] < c.RatioHeldFor[k];
    return ratio > 0 && holds ? median * ratio : 0;
}

} // namespace

TQualityController MakeQualityController(double targetFps, int lowestLevel) {
    TQualityController c;
    c.TargetFps = targetFps;
    c.LowestLevel = std::max(0, lowestLevel);
    c.CostRatioAbove.assign(std::size_t(c.LowestLevel) + 1, 0.0);
    c.RatioLearntAt.assign(c.CostRatioAbove.size(), 0.0);
    c.RatioHeldFor.assign(c.CostRatioAbove.size(), QualityRatioHoldMilliseconds);
    return c;
}

void RestartQualityController(TQualityController& c, int level, double now) {
    c.Level = std::clamp(level, 0, c.LowestLevel);
    c.LastStepTime = now;
    c.Started = true;
    c.Times.clear();
    c.FrameMilliseconds.clear();
    c.LeftMilliseconds = 0;
    c.LastStepUp = false;
    std::fill(c.CostRatioAbove.begin(), c.CostRatioAbove.end(), 0.0);
    std::fill(c.RatioHeldFor.begin(), c.RatioHeldFor.end(), QualityRatioHoldMilliseconds);
}

bool QualityAfterFrame(TQualityController& c, double now, double frameMilliseconds) {
    if (!c.Started) {
        RestartQualityController(c, c.Level, now);
    }
    c.Times.push_back(now);
    c.FrameMilliseconds.push_back(frameMilliseconds);
    const double sinceStep = now - c.LastStepTime;
    if (sinceStep < QualityMinimumStepMilliseconds) {
        return false;
    }
    const double budget = BudgetMilliseconds(c);
    if (sinceStep >= QualityDownWindowMilliseconds) {
        const double recent = PercentileSince(c, now - QualityDownWindowMilliseconds, 0.5, true);
        LearnCostRatio(c, recent, now);
        const double longer =
            sinceStep >= QualitySlowDownWindowMilliseconds
                ? TrimmedMeanSince(c, now - QualitySlowDownWindowMilliseconds, QualityRateShare)
                : 0;
        if (c.Level < c.LowestLevel &&
            (recent > QualityClearlyAbove * budget || longer > QualityAimShare * budget)) {
            ChangeLevel(c, c.Level + 1, now, recent);
            return true;
        }
    }
    if (c.Level > 0 && sinceStep >= QualityUpWindowMilliseconds) {
        // Well below for the whole stretch: nine frames in ten under the mark.
        const double high = PercentileSince(c, now - QualityUpWindowMilliseconds, 0.9);
        const double median = PercentileSince(c, now - QualityUpWindowMilliseconds, 0.5);
        const double predicted = PredictedAbove(c, median, now);
        const bool room = predicted > 0 ? predicted < QualityPredictedHeadroom * budget : true;
        if (high > 0 && high < QualityUpBelowShare * budget && room) {
            ChangeLevel(c, c.Level - 1, now, median);
            return true;
        }
    }
    // Keep only the longest window's frames.
    std::size_t drop = 0;
    while (drop < c.Times.size() && c.Times[drop] < now - QualityUpWindowMilliseconds) {
        ++drop;
    }
    c.Times.erase(c.Times.begin(), c.Times.begin() + long(drop));
    c.FrameMilliseconds.erase(c.FrameMilliseconds.begin(),
                              c.FrameMilliseconds.begin() + long(drop));
    return false;
}
