// Even motion: frames paced at 60 a second during a real swing (the real
// physics world, a fake clock) draw the ball at an even pace, and the drawn
// poses between physics states are sound rigid poses.
#include "frame/FrameClocks.h"
#include "physics/Newton.h"
#include "physics/PoseInterpolation.h"
#include "tests/helpers/CradleScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

float Length(float x, float y, float z) {
    return std::sqrt(x * x + y * y + z * z);
}

// The drawn distance between two poses' positions.
float Moved(const TMatrix4f& a, const TMatrix4f& b) {
    return Length(b[12] - a[12], b[13] - a[13], b[14] - a[14]);
}

// Each frame's move against the mean of its neighbours' moves; the largest.
float WorstNeighbourRatio(const std::vector<float>& moves) {
    float worst = 0;
    for (std::size_t i = 1; i + 1 < moves.size(); ++i) {
        const float neighbours = (moves[i - 1] + moves[i + 1]) / 2;
        worst = std::max(worst, moves[i] / neighbours);
    }
    return worst;
}

struct TSwingFrames {
    std::vector<float> Drawn; // frame-to-frame move of the drawn ball
    std::vector<float> Raw;   // the same, drawn as the engine holds it (no interpolation)
};

// The end ball released from 30 degrees, then frames at 60 a second of the
// millisecond tick count (16 or 17 ms apart) through the frame loop's physics
// rule. The ball falls for about 17 frames (the physics runs two 12 ms steps
// for each 12 ms) before it strikes its neighbour; frames 8 to 17 are kept,
// past the first moves from rest, where the ropes still settle.
TSwingFrames SwingAtSixtyFramesASecond() {
    TCradleScene scene;
    SwingOut(scene, 0, 30);
    TBodyPoses poses;
    std::vector<const NewtonBody*> bodies;
    for (const auto& ball : scene.Cradle.Balls) {
        bodies.push_back(ball->Body);
    }
    TrackBodies(poses, bodies);
    const auto step = [&](float seconds) { NewtonUpdate(scene.Cradle.World, seconds); };
    float accumulator = 0;
    uint32_t last = 5000;
    TMatrix4f drawnBefore = DrawnPose(poses, 0, 1), rawBefore = poses.Current[0];
    TSwingFrames frames;
    for (int frame = 1; frame <= 17; ++frame) {
        const uint32_t now = 5000 + uint32_t(frame * 1000 / 60);
        accumulator += float(TickDifference(now, last));
        last = now;
        RunPhysicsWithPoses(accumulator, step, poses);
        const TMatrix4f drawn = DrawnPose(poses, 0, InterpolationFactor(accumulator));
        frames.Drawn.push_back(Moved(drawnBefore, drawn));
        frames.Raw.push_back(Moved(rawBefore, poses.Current[0]));
        drawnBefore = drawn;
        rawBefore = poses.Current[0];
    }
    frames.Drawn.erase(frames.Drawn.begin(), frames.Drawn.begin() + 7);
    frames.Raw.erase(frames.Raw.begin(), frames.Raw.begin() + 7);
    return frames;
}

TEST(EvenMotion, TheDrawnBallMovesEvenlyAtSixtyFramesASecond) {
    const TSwingFrames frames = SwingAtSixtyFramesASecond();
    ASSERT_GT(*std::min_element(frames.Drawn.begin(), frames.Drawn.end()), 0.02f)
        << "the ball must be swinging";
    // Drawn as the engine holds it, frames show 12, 12, then 24 ms of motion:
    // some frame moves about twice as far as its neighbours (this measure
    // catches the judder) ...
    EXPECT_GT(WorstNeighbourRatio(frames.Raw), 1.6f);
    // ... drawn between the states, each frame moves as far as its
    // neighbours but for the 16/17 ms tick rounding and the swing's speeding up.
    EXPECT_LT(WorstNeighbourRatio(frames.Drawn), 1.15f);
}

// A rope's turn about z by an angle (degrees), placed at (x, y, 0).
TMatrix4f Turned(float degrees, float x, float y) {
    const float a = degrees * 3.14159265f / 180;
    TMatrix4f m{};
    m[0] = std::cos(a);
    m[1] = std::sin(a);
    m[4] = -std::sin(a);
    m[5] = std::cos(a);
    m[10] = 1;
    m[12] = x;
    m[13] = y;
    m[15] = 1;
    return m;
}

TEST(EvenMotion, PosesBetweenStatesTurnAsRotations) {
    struct TCase {
        float From, To, T, Expected; // degrees about z
    };
    const TCase cases[] = {
        {0, 90, 0.5f, 45},  {10, 50, 0.25f, 20},
        {-30, 30, 0.5f, 0}, {170, -170, 0.5f, 180}, // the shorter arc, across +-180
        {0, 60, 0.0f, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.From << " -> " << c.To << " at " << c.T);
        const TMatrix4f m = InterpolatePose(Turned(c.From, 0, 0), Turned(c.To, 4, 8), c.T);
        const TMatrix4f expected = Turned(c.Expected, 4 * c.T, 8 * c.T);
        for (int i = 0; i < 16; ++i) {
            EXPECT_NEAR(m[i], expected[i], 1e-4f) << i;
        }
        // Still a rotation: unit columns, at right angles (a blend of matrices
        // would shrink halfway between 0 and 90 degrees to 0.71).
        EXPECT_NEAR(Length(m[0], m[1], m[2]), 1, 1e-5f);
        EXPECT_NEAR(Length(m[4], m[5], m[6]), 1, 1e-5f);
        EXPECT_NEAR(m[0] * m[4] + m[1] * m[5] + m[2] * m[6], 0, 1e-5f);
    }
    // At the end, and between equal poses, the engine's matrix exactly.
    const TMatrix4f b = Turned(33, 1, 2);
    for (float t : {1.0f, 1.5f}) {
        const TMatrix4f m = InterpolatePose(Turned(20, 0, 0), b, t);
        EXPECT_EQ(0, std::memcmp(m.m, b.m, sizeof b.m));
    }
    const TMatrix4f same = InterpolatePose(b, b, 0.37f);
    EXPECT_EQ(0, std::memcmp(same.m, b.m, sizeof b.m));
}

} // namespace
