// Posing the cradle by hand, as two hands would: every ball stopped where it
// hangs at rest, and the first balls of the row lifted out together and let
// go from rest. Engine-interface calls only (poses and velocities of the
// bodies), so it works on any engine behind that interface.
#pragma once

struct TCradle;
struct NewtonWorld;

// How far the keys, the panel's buttons and the demo lift the balls (degrees).
constexpr float LiftDegrees = 30.0f;

// Every ball and rope back to its pose as built (hanging at rest), with no
// velocity. A grab in progress is released first.
void RestCradle(const TCradle& cradle);

// RestCradle, then the `count` balls at the row's first end (lowest x) with
// their ropes turned outward by `degrees` about each ball's own swing axis
// (the line through its rope tops), so they stay touching. The balls keep
// upright, as their joints hold them. Raises std::invalid_argument for a count
// outside 0..number of balls.
void LiftBalls(const TCradle& cradle, int count, float degrees = LiftDegrees);
