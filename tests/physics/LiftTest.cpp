// Lifting and resting the real cradle in a real world: N balls lifted from the
// first end send the N far balls out while the rest stay still, for N = 1..4;
// the lifted poses; a grab given up; the cradle put at rest; the energy and
// momentum read for the plot against what the lift put in.
#include "physics/Lift.h"

#include "physics/BodyState.h"
#include "physics/CradleMeter.h"
#include "physics/Grabbing.h"
#include "physics/Newton.h"
#include "tests/helpers/CradleScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

constexpr float Pi = 3.14159265f;
// Speed at the bottom after a release from 30 degrees on a 12-unit pendulum.
const float SwingSpeed = std::sqrt(2 * 10 * 12 * (1 - std::cos(30 * Pi / 180)));
// Energy one lifted ball holds above rest.
const float BallLiftEnergy = 250 * 10 * 12 * (1 - std::cos(30 * Pi / 180));

float Speed(const NewtonBody* body) {
    const TVector3f v = BodyVelocity(body);
    return std::sqrt(VectorDot(v, v));
}

float RestX(int i) {
    return -8.0f + 4.0f * float(i);
}

// Every ball and rope velocity, largest.
float LargestSpeed(const TCradleScene& scene) {
    float largest = 0;
    for (const auto& ball : scene.Cradle.Balls)
        largest = std::max(largest, Speed(ball->Body));
    for (const auto& rope : scene.Cradle.Ropes)
        largest = std::max(largest, Speed(rope->Body));
    return largest;
}

// N in, the N far balls out, the others still: a quarter of a second after the
// impact (which comes about 1.75 s after the release).
TEST(LiftTest, NBallsInSendTheNFarBallsOut) {
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE("lift " + std::to_string(n));
        TCradleScene scene;
        scene.Run(1);
        LiftBalls(scene.Cradle, n);
        scene.Run(2.0f);
        for (int i = 0; i < 5; ++i) {
            const NewtonBody* ball = scene.Ball(i);
            if (i >= 5 - n) {
                EXPECT_GT(BodyVelocity(ball).x, 0.9f * SwingSpeed) << "ball " << i;
                EXPECT_GT(BodyPosition(ball).x, RestX(i) + 1) << "ball " << i;
            } else {
                EXPECT_LT(Speed(ball), 0.02f * SwingSpeed) << "ball " << i;
                EXPECT_NEAR(BodyPosition(ball).x, RestX(i), 0.05f) << "ball " << i;
            }
        }
    }
}

// The lifted balls hang 12 from their own rope tops at 30 degrees towards -x,
// 4 apart (touching), upright, their ropes turned with them; all at rest.
TEST(LiftTest, LiftedBallsTurnAboutTheirOwnRopeTopsAndStayTouching) {
    TCradleScene scene;
    const TVector3f dropped =
        Vector3f(-12 * std::sin(30 * Pi / 180), 4 - 12 * std::cos(30 * Pi / 180), 0);
    LiftBalls(scene.Cradle, 3);
    for (int i = 0; i < 5; ++i) {
        TMatrix4f m;
        NewtonBodyGetMatrix(scene.Ball(i), m);
        const TVector3f want =
            i < 3 ? Vector3f(RestX(i) + dropped.x, dropped.y, 0) : Vector3f(RestX(i), -8, 0);
        EXPECT_NEAR(m[12], want.x, 1e-4f) << "ball " << i;
        EXPECT_NEAR(m[13], want.y, 1e-4f) << "ball " << i;
        EXPECT_NEAR(m[14], 0, 1e-4f) << "ball " << i;
        EXPECT_NEAR(m[5], 1, 1e-5f) << "ball " << i << " upright";
        // The rope hangs from its top to the ball: its middle lies halfway between.
        for (int r = 0; r < 2; ++r) {
            const TVector3f rope = BodyPosition(scene.Cradle.Ropes[size_t(2 * i + r)]->Body);
            const TVector3f top = Vector3f(RestX(i), 4, r == 0 ? 3.0f : -3.0f);
            EXPECT_NEAR(rope.x, (top.x + m[12]) / 2, 1e-3f) << "rope of ball " << i;
            EXPECT_NEAR(rope.y, (top.y + m[13]) / 2, 1e-3f) << "rope of ball " << i;
        }
    }
    EXPECT_EQ(LargestSpeed(scene), 0);
}

// A grab in progress is given up before the lift; the grabbed ball then falls
// with the others, its pull gone.
TEST(LiftTest, LiftReleasesAGrabFirst) {
    TCradleScene scene;
    GrabBody(scene.Cradle.World, scene.Ball(4));
    DragVector = Vector3f(1, 0, 0);
    scene.Run(0.5f);
    LiftBalls(scene.Cradle, 1);
    EXPECT_EQ(GrabbedBody, nullptr);
    EXPECT_EQ(DragVector.x, 0);
    scene.Run(1);
    EXPECT_LT(Speed(scene.Ball(4)), 0.01f) << "ball 4 hangs at rest, no longer pulled";
}

// Rest stops a swinging row where it hangs at rest, and it stays there.
TEST(LiftTest, RestStopsEveryBallWhereItHangs) {
    TCradleScene scene;
    LiftBalls(scene.Cradle, 2);
    scene.Run(3);
    ASSERT_GT(LargestSpeed(scene), 1);
    RestCradle(scene.Cradle);
    EXPECT_EQ(LargestSpeed(scene), 0);
    scene.Run(1);
    EXPECT_LT(LargestSpeed(scene), 0.01f);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(BodyPosition(scene.Ball(i)).x, RestX(i), 0.01f) << "ball " << i;
}

TEST(LiftTest, CountsOutsideTheRowAreRefusedAndChangeNothing) {
    TCradleScene scene;
    for (int count : {-1, 6}) {
        EXPECT_THROW(LiftBalls(scene.Cradle, count), std::invalid_argument) << count;
        EXPECT_NEAR(BodyPosition(scene.Ball(0)).x, -8, 1e-5f);
    }
    EXPECT_THROW(RestCradle(TCradle{}), std::invalid_argument);
}

// The plot's figures: nothing at rest; after a lift of N the energy above rest
// that the lift put in, kept through the impact, the momentum and each ball's
// kinetic energy carried by the N far balls.
TEST(LiftTest, MeterReadsTheEnergyAndMomentumTheLiftPutIn) {
    for (int n : {1, 3}) {
        SCOPED_TRACE("lift " + std::to_string(n));
        TCradleScene scene;
        TCradleReading reading;
        ReadCradle(scene.Cradle, reading);
        ASSERT_EQ(reading.BallKinetic.size(), 5u);
        EXPECT_NEAR(reading.TotalEnergy, 0, 1e-3f);
        EXPECT_NEAR(reading.Momentum, 0, 1e-3f);

        LiftBalls(scene.Cradle, n);
        ReadCradle(scene.Cradle, reading);
        const float put = float(n) * BallLiftEnergy;
        EXPECT_NEAR(reading.TotalEnergy, put, 0.01f * put); // the ropes add a little
        scene.Run(2.0f);
        ReadCradle(scene.Cradle, reading);
        EXPECT_NEAR(reading.TotalEnergy, put, 0.02f * put);
        EXPECT_GT(reading.Momentum, 0.9f * float(n) * 250 * SwingSpeed);
        for (int i = 0; i < 5; ++i) {
            if (i >= 5 - n)
                EXPECT_GT(reading.BallKinetic[size_t(i)], 0.8f * BallLiftEnergy) << i;
            else
                EXPECT_LT(reading.BallKinetic[size_t(i)], 1e-3f * BallLiftEnergy) << i;
        }
    }
}

} // namespace
