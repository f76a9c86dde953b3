// Impact finding: per neighbour pair, a fast approach that a step turns into a
// much slower one while the balls touch is a collision.
#include "sound/ImpactFinder.h"

#include <cmath>

namespace {

// How fast ball a (left) and ball b (right) close in on each other along x.
float ApproachSpeed(const TBallSample& a, const TBallSample& b) {
    return a.Velocity.x - b.Velocity.x;
}

float CentreDistance(const TBallSample& a, const TBallSample& b) {
    const TVector3f d = Vector3f(b.Position.x - a.Position.x, b.Position.y - a.Position.y,
                                 b.Position.z - a.Position.z);
    return std::sqrt(VectorDot(d, d));
}

} // namespace

std::optional<TImpact> TImpactFinder::Step(const std::vector<TBallSample>& balls, float seconds) {
    Now += seconds;
    const size_t pairs = balls.size() < 2 ? 0 : balls.size() - 1;
    const bool first = LastApproach.size() != pairs;
    std::optional<TImpact> strongest;
    for (size_t i = 0; i < pairs; ++i) {
        const float before = first ? 0.0f : LastApproach[i];
        const float after = ApproachSpeed(balls[i], balls[i + 1]);
        const bool touching = CentreDistance(balls[i], balls[i + 1]) <=
                              2 * Settings.BallRadius + Settings.ContactTolerance;
        if (touching && before >= Settings.MinSpeed &&
            before - after >= Settings.MinSpeedDrop * before &&
            (!strongest || before > strongest->Speed)) {
            const float x = 0.5f * (balls[i].Position.x + balls[i + 1].Position.x);
            strongest = TImpact{Now, before, x};
        }
    }
    LastApproach.resize(pairs);
    for (size_t i = 0; i < pairs; ++i)
        LastApproach[i] = ApproachSpeed(balls[i], balls[i + 1]);
    if (!strongest)
        return std::nullopt;
    if (WindowStart && Now - *WindowStart < Settings.MergeSeconds)
        return std::nullopt; // part of the clack already reported
    WindowStart = Now;
    return strongest;
}
