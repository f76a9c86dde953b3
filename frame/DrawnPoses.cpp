// Where the frame draws each ball and rope: see DrawnPoses.h.
#include "frame/DrawnPoses.h"

#include "frame/FrameClocks.h"

// Hands the cradle's bodies to the pose tracker as one flat list, balls first and ropes after; the
// per-frame update relies on that order to turn an index back into a ball or a rope.
void TrackCradleBodies(const TCradle& cradle, TDrawnPoses& poses) {
    std::vector<const NewtonBody*> bodies;
    for (const auto& ball : cradle.Balls) {
        bodies.push_back(ball->Body);
    }
    for (const auto& rope : cradle.Ropes) {
        bodies.push_back(rope->Body);
    }
    TrackBodies(poses.Physics, bodies);
    poses.Balls.clear();
    poses.Ropes.clear();
}

void UpdateDrawnPoses(const TCradle& cradle, float accumulator, TDrawnPoses& poses) {
    const std::size_t balls = cradle.Balls.size();
    // Without this match the split below would mislabel bodies: with 5 balls, body 5 is rope 0.
    if (poses.Physics.Bodies.size() != balls + cradle.Ropes.size()) {
        return;
    }
    SnapMovedBodies(poses.Physics);
    const float t = InterpolationFactor(accumulator);
    poses.Balls.resize(balls);
    poses.Ropes.resize(cradle.Ropes.size());
    for (std::size_t i = 0; i < poses.Physics.Bodies.size(); ++i) {
        (i < balls ? poses.Balls[i] : poses.Ropes[i - balls]) = DrawnPose(poses.Physics, i, t);
    }
}
