// Where the frame draws each ball and rope: between its last two physics
// states, as far as the wall-clock time has come (the physics advances in
// whole 12 ms iterations, the frames at their own pace). The scene, the
// shadow volumes, the cube maps and the mirror all read these poses.
#pragma once

#include "math/VectorMath.h"
#include "physics/Cradle.h"
#include "physics/PoseInterpolation.h"

#include <vector>

struct TDrawnPoses {
    TBodyPoses Physics;           // the balls, then the ropes
    std::vector<TMatrix4f> Balls; // this frame's, in Cradle.Balls' order
    std::vector<TMatrix4f> Ropes; // this frame's, in Cradle.Ropes' order
};

// Starts following the cradle's bodies (after they were made); this frame's
// poses are forgotten.
void TrackCradleBodies(const TCradle& cradle, TDrawnPoses& poses);
// This frame's poses for the accumulator's share of an iteration not yet run;
// bodies moved by hand are drawn where they are. Nothing when the bodies are
// not tracked: the frame then reads the engine.
void UpdateDrawnPoses(const TCradle& cradle, float accumulator, TDrawnPoses& poses);
