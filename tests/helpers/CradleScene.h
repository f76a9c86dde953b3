// The real cradle in a real physics world, built from the built-in ball and rope
// models, for the tests that watch it swing (physics and sound). Engine calls only.
#pragma once

#include "physics/BuiltInModels.h"
#include "physics/Cradle.h"
#include "physics/glPrimitives.h"

#include <memory>

struct TCradleScene {
    std::unique_ptr<TAll3dsMesh> BallMeshes = BuiltInBallModel(10, 16),
                                 RopeMeshes = BuiltInRopeModel();
    TNewtonPrimitiveManager Primitives;
    TCradle Cradle;

    // The world with the five elements at x = -8..8 and elastic default contacts.
    TCradleScene();
    ~TCradleScene();
    TCradleScene(const TCradleScene&) = delete;
    TCradleScene& operator=(const TCradleScene&) = delete;

    // Steps the world by 0.012 s as often as fits into the given time.
    void Run(float seconds);
    const NewtonBody* Ball(int i) const;
};

// Turns ball `element` and its ropes outward about the line through the rope
// tops, the ball kept upright: a release from rest at that angle (degrees,
// negative towards -x).
void SwingOut(TCradleScene& scene, int element, float degrees);
