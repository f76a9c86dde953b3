// Simple drawable shapes for physics bodies: a primitive keeps its body's
// matrix (written by the body's transform callback) and draws itself with GLU
// quadrics. The manager owns every primitive and the quadric they share.
// Drawing needs a current GL context; creating primitives does not draw.
#pragma once

#include "math/VectorMath.h"

#include <cstdint>
#include <memory>
#include <vector>

class TNewtonPrimitive {
  public:
    TMatrix4f Matrix{};        // current body matrix
    TMatrix4f InitialMatrix{}; // the matrix given at creation
    TVector3f Color{};         // red, green, blue
    uint32_t DisplayList = 0;  // GL display list, 0 when none
    int Index = 0;             // position in the manager's list

    // Colour: three successive values of std::rand in [0, 1), each plus 0.2.
    TNewtonPrimitive();
    virtual ~TNewtonPrimitive(); // deletes DisplayList when it is not 0
    TNewtonPrimitive(const TNewtonPrimitive&) = delete;
    TNewtonPrimitive& operator=(const TNewtonPrimitive&) = delete;

    virtual void Render() = 0;
};

// A capsule along the body's local x axis, centred on its origin; Height is the
// total length including both end caps.
class TNewtonCapsule : public TNewtonPrimitive {
  public:
    float Radius = 0;
    float Height = 0;

    TNewtonCapsule(const TMatrix4f& matrix, float radius, float height);
    // Draws with the shared quadric; leaves the modelview matrix as it found
    // it and the current colour at (1, 1, 1).
    void Render() override;
};

class TNewtonPrimitiveManager {
  public:
    std::vector<std::unique_ptr<TNewtonPrimitive>> Primitives; // appended to only

    TNewtonPrimitiveManager(); // creates the shared quadric
    ~TNewtonPrimitiveManager();
    TNewtonPrimitiveManager(const TNewtonPrimitiveManager&) = delete;
    TNewtonPrimitiveManager& operator=(const TNewtonPrimitiveManager&) = delete;

    TNewtonCapsule* AddCapsule(const TMatrix4f& matrix, float radius, float height);
};
