// Energy and momentum of the cradle from masses, poses and velocities read
// through the engine interface. Gravity as ApplyGravity pulls: 10 per unit mass.
#include "physics/CradleMeter.h"

#include "physics/Cradle.h"
#include "physics/Newton.h"

#include <algorithm>

namespace {

// Derives each body's energy and momentum in EnergyOf and adds them up element by element; a
// separate test tells whether all bodies are slow. This constant has to equal the pull in
// ApplyGravity, or the total would appear to change as a ball trades height for speed.
constexpr float Gravity = 10.0f;

struct TBodyEnergy {
    float Kinetic = 0, Potential = 0, Momentum = 0;
};

TBodyEnergy EnergyOf(const NewtonBody* body, const TMatrix4f& rest) {
    float m, ixx, iyy, izz;
    NewtonBodyGetMassMatrix(body, &m, &ixx, &iyy, &izz);
    TVector3f v, w;
    NewtonBodyGetVelocity(body, v);
    NewtonBodyGetOmega(body, w);
    TMatrix4f pose;
    NewtonBodyGetMatrix(body, pose);
    TBodyEnergy e;
    // The turning rate is not rotated into body axes first. That is exact here because balls and
    // ropes have three equal moments of inertia.
    e.Kinetic =
        0.5f * m * VectorDot(v, v) + 0.5f * (ixx * w.x * w.x + iyy * w.y * w.y + izz * w.z * w.z);
    // Element 13 is the height y. A ball 1.5 above its rest pose has 250 * 10 * 1.5 = 3750.
    e.Potential = m * Gravity * (pose[13] - rest[13]);
    e.Momentum = m * v.x;
    return e;
}

} // namespace

void ReadCradle(const TCradle& cradle, TCradleReading& reading) {
    reading.BallKinetic.assign(cradle.Balls.size(), 0.0f);
    reading.TotalEnergy = reading.Momentum = 0;
    const std::size_t elements = std::min(cradle.Rest.size(), cradle.Balls.size());
    // Stops at the first element lacking its second rope; balls from there on keep the 0 assigned
    // above.
    for (std::size_t i = 0; i < elements && 2 * i + 1 < cradle.Ropes.size(); ++i) {
        const TElementRest& rest = cradle.Rest[i];
        const TBodyEnergy ball = EnergyOf(cradle.Balls[i]->Body, rest.Ball);
        const TBodyEnergy front = EnergyOf(cradle.Ropes[2 * i]->Body, rest.FrontRope);
        const TBodyEnergy back = EnergyOf(cradle.Ropes[2 * i + 1]->Body, rest.BackRope);
        reading.BallKinetic[i] = ball.Kinetic;
        for (const TBodyEnergy& e : {ball, front, back}) {
            reading.TotalEnergy += e.Kinetic + e.Potential;
            reading.Momentum += e.Momentum;
        }
    }
}

bool CradleSlowerThan(const TCradle& cradle, float speed) {
    const auto slow = [speed](const NewtonBody* body) {
        TVector3f v, w;
        NewtonBodyGetVelocity(body, v);
        NewtonBodyGetOmega(body, w);
        // Squares are compared to avoid a root. The test is strict, so with speed 0 even a still
        // body fails.
        return VectorDot(v, v) < speed * speed && VectorDot(w, w) < speed * speed;
    };
    for (const auto& ball : cradle.Balls) {
        if (!slow(ball->Body)) {
            return false;
        }
    }
    for (const auto& rope : cradle.Ropes) {
        if (!slow(rope->Body)) {
            return false;
        }
    }
    // Also reached when the cradle is empty.
    return true;
}
