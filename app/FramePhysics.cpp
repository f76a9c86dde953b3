// The frame's physics with the poses it is drawn between: see FramePhysics.h.
#include "app/FramePhysics.h"

#include "app/Pendix_MainForm.h"

#include <algorithm>

int RunPhysicsWithPoses(float& accumulator, const std::function<void(float)>& step,
                        TBodyPoses& poses) {
    int calls = 0;
    const int iterations = RunPhysicsIterations(accumulator, [&](float seconds) {
        if (calls++ % 2 == 0) { // the first of an iteration's two steps
            RememberPosesBeforeIteration(poses);
        }
        step(seconds);
    });
    if (iterations > 0) {
        ReadPosesAfterIterations(poses);
    }
    return iterations;
}

float InterpolationFactor(float accumulator) {
    return std::clamp(accumulator / PhysicsIterationMilliseconds, 0.0f, 1.0f);
}
