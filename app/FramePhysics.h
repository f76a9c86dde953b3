// The physics of one frame and where its bodies are drawn: the iterations the
// wall-clock accumulator holds (two engine steps of 0.012 s for each whole
// 12 ms), with the poses before the last iteration and after it kept, and the
// fraction of an iteration the accumulator still holds, at which the frame
// draws each body between those two poses. Plain functions, no clock and no
// GL: the frame loop hands in the accumulator and the step.
#pragma once

#include "physics/PoseInterpolation.h"

#include <functional>

// Runs the iterations due (as the frame loop's rule, bounded after a stall),
// remembering before each the poses it starts from and reading the poses
// after the last. Returns the iterations run.
int RunPhysicsWithPoses(float& accumulator, const std::function<void(float)>& step,
                        TBodyPoses& poses);

// Where the wall-clock time lies between the last two physics states: the
// accumulator's share of one iteration, 0 to 1. Drawing at this fraction shows
// each body one iteration behind the wall clock, at an even pace.
float InterpolationFactor(float accumulator);
