// Poses drawn between physics states. The physics advances in whole
// iterations of 12 ms, so a frame drawn at any other moment shows each body
// where the wall-clock time puts it: between its pose before the last
// iteration and its pose after it. Positions are interpolated along the line,
// rotations as rotations (the shorter arc between two orientations). Poses
// are read through the engine interface only; the physics itself is untouched.
#pragma once

#include "math/VectorMath.h"

#include <vector>

struct NewtonBody;

// The pose a fraction t (0 to 1) of the way from a to b, both rigid. At t = 1,
// and wherever a equals b, the result is b exactly, so a body at rest is drawn
// at the very matrix the engine holds.
TMatrix4f InterpolatePose(const TMatrix4f& a, const TMatrix4f& b, float t);

// The two most recent physics poses of a set of bodies.
struct TBodyPoses {
    std::vector<const NewtonBody*> Bodies;
    std::vector<TMatrix4f> Previous; // before the last iteration
    std::vector<TMatrix4f> Current;  // after it, as the engine holds it now
};

// Tracks these bodies from now on, both poses read from the engine.
void TrackBodies(TBodyPoses& poses, std::vector<const NewtonBody*> bodies);
// Before a physics iteration: the pose it starts from becomes Previous.
void RememberPosesBeforeIteration(TBodyPoses& poses);
// After the frame's iterations (when any ran): Current from the engine.
void ReadPosesAfterIterations(TBodyPoses& poses);
// Both poses from the engine, for a body moved by hand (lift, reset): no
// sweep from where it was.
void SnapPoses(TBodyPoses& poses);
// Bodies the engine holds elsewhere than their Current pose were moved by
// hand since the last iteration (a lift, a rest): both poses jump there.
void SnapMovedBodies(TBodyPoses& poses);
// Body i drawn at fraction t between its two poses.
TMatrix4f DrawnPose(const TBodyPoses& poses, std::size_t i, float t);
