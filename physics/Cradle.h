// The cradle: five elements in a row along x, each a static anchor, two ropes
// hanging from it in a V and a ball hinged to both rope ends, so the ball swings
// only in the x-y plane and strikes its neighbours along x. Builds the bodies,
// joints and callbacks through the engine interface only (physics/Newton.h).
#pragma once

#include "math/VectorMath.h"

#include <memory>
#include <vector>

struct NewtonWorld;
struct NewtonBody;
class TAll3dsMesh;
class TNewtonPrimitiveManager;

// A ball: body built from the convex hull of its model's first mesh.
class TPendixBall {
  public:
    const TAll3dsMesh* Mesh = nullptr; // not owned
    NewtonBody* Body = nullptr;        // belongs to the world
    TMatrix4f Matrix{};                // last body matrix read by the drawing

    // Throws std::invalid_argument when the model has no usable first mesh.
    TPendixBall(NewtonWorld* World, const TVector3f& Position, const TAll3dsMesh& Mesh);
};

// A rope: body built from the convex hull of its model's first mesh.
class TPendixRope {
  public:
    const TAll3dsMesh* Mesh = nullptr; // not owned; also the model drawn for the rope
    NewtonBody* Body = nullptr;        // belongs to the world

    TPendixRope(NewtonWorld* World, const TVector3f& Position, const TAll3dsMesh& Mesh);
};

// One element as built, hanging at rest: the point its ball swings about (its
// top centre; the swing axis runs through both rope tops, parallel to z) and
// the matrices of its ball and its two ropes.
struct TElementRest {
    TVector3f Pivot{};
    TMatrix4f Ball{}, FrontRope{}, BackRope{};
};

// What the cradle is built into; the main window owns one.
struct TCradle {
    NewtonWorld* World = nullptr;
    const TAll3dsMesh* BallModel = nullptr;
    const TAll3dsMesh* RopeModel = nullptr;
    TNewtonPrimitiveManager* PrimitiveManager = nullptr;
    std::vector<std::unique_ptr<TPendixBall>> Balls; // creation order
    std::vector<std::unique_ptr<TPendixRope>> Ropes; // per element: z = +3, then z = -3
    std::vector<TElementRest> Rest;                  // per element, creation order
};

// Builds one element whose rope tops are at P + (0, 0, +-3); the ball hangs 12
// below P. Needs World, both models and the primitive manager set.
void CreateCradleElement(TCradle& Cradle, const TVector3f& P);

// Force callback: gravity (0, -10 m, 0), no torque.
void ApplyGravity(const NewtonBody* body);
// Transform callback: copies the new matrix into the body's primitive, if any.
void UpdatePrimitiveMatrix(const NewtonBody* body, const TMatrix4f& matrix);
