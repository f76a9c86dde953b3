// Finds the impacts between neighbouring balls of the cradle from their
// positions and velocities after each physics step, and merges the impacts of
// one short window into one: a row passing one impulse on is one clack. Plain
// arithmetic on sampled states; it knows neither the engine nor the audio.
#pragma once

#include "math/VectorMath.h"

#include <optional>
#include <vector>

// One ball's state after a step, in the world's units.
struct TBallSample {
    TVector3f Position;
    TVector3f Velocity;
};

// A (merged) impact: when it happened on the finder's clock (seconds), how fast
// the two balls approached each other along the row, and where along the row
// (x of the contact point) the strongest contact of the window was.
struct TImpact {
    float Time = 0;
    float Speed = 0;
    float X = 0;
};

struct TImpactFinderSettings {
    float BallRadius = 2.0f;
    // Centre distances up to two radii plus this count as touching.
    float ContactTolerance = 0.25f;
    // Approach speeds below this are resting contact: touching balls at rest
    // never click.
    float MinSpeed = 0.2f;
    // A collision takes at least this share of the approach speed away within
    // the step; gravity alone changes it far more slowly.
    float MinSpeedDrop = 0.5f;
    // Contacts within this time after a window's first one belong to it.
    float MergeSeconds = 0.010f;
};

class TImpactFinder {
  public:
    explicit TImpactFinder(TImpactFinderSettings settings = {}) : Settings(settings) {}

    // Looks at the balls, in row order along x, after a step that advanced the
    // clock by `seconds`. Returns the impact that opens a new window, at once,
    // so the click can start in the frame of its step; contacts that fall into
    // a window already reported are absorbed. The first call only records.
    std::optional<TImpact> Step(const std::vector<TBallSample>& balls, float seconds);

    float Clock() const { return Now; }

  private:
    TImpactFinderSettings Settings;
    std::vector<float> LastApproach; // per neighbour pair, after the previous step
    float Now = 0;
    std::optional<float> WindowStart;
};
