// Capsule primitives drawn with GLU quadrics, and their manager. GL is touched
// only by Render and by deleting a display list; everything else is plain data.
#include "physics/glPrimitives.h"

#include <epoxy/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The one quadric every primitive of this unit draws with.
GLUquadric* PrimitiveQuadric = nullptr;

// Uniform in [0, 1). Computed in double: in float, draws near RAND_MAX round up
// to exactly 1; the clamp keeps the float result below 1 as well.
float RandomUnit() {
    const float unit = float(double(std::rand()) / (double(RAND_MAX) + 1.0));
    return std::min(unit, std::nextafter(1.0f, 0.0f));
}

} // namespace

TNewtonPrimitive::TNewtonPrimitive() {
    float r1 = RandomUnit();
    float r2 = RandomUnit();
    float r3 = RandomUnit();
    Color = Vector3f(r1 + 0.2f, r2 + 0.2f, r3 + 0.2f);
}

TNewtonPrimitive::~TNewtonPrimitive() {
    if (DisplayList != 0)
        glDeleteLists(DisplayList, 1);
}

TNewtonCapsule::TNewtonCapsule(const TMatrix4f& matrix, float radius, float height)
    : Radius(radius), Height(height) {
    InitialMatrix = matrix;
    Matrix = matrix;
}

void TNewtonCapsule::Render() {
    if (!PrimitiveQuadric)
        return;
    float length = Height - 2 * Radius;
    // Quadrics run along z: turn them onto x and start at -length / 2.
    TMatrix4f local = MatrixRotationY(1.5707964f);
    TVector3f start = Vector3f(0, 0, -length / 2);
    MatrixRotateVector(local, start);
    MatrixSetTranslation(local, start);
    TMatrix4f world = MatrixMultiply(local, Matrix);
    glColor3f(Color.x, Color.y, Color.z);
    glPushMatrix();
    glMultMatrixf(world.m);
    gluCylinder(PrimitiveQuadric, Radius, Radius, length, 20, 2);
    gluSphere(PrimitiveQuadric, Radius, 20, 20);
    glTranslatef(0, 0, length);
    gluSphere(PrimitiveQuadric, Radius, 20, 20);
    glPopMatrix();
    glColor3f(1, 1, 1);
}

TNewtonPrimitiveManager::TNewtonPrimitiveManager() {
    if (!PrimitiveQuadric)
        PrimitiveQuadric = gluNewQuadric();
}

TNewtonPrimitiveManager::~TNewtonPrimitiveManager() {
    Primitives.clear();
    if (PrimitiveQuadric) {
        gluDeleteQuadric(PrimitiveQuadric);
        PrimitiveQuadric = nullptr;
    }
}

TNewtonCapsule* TNewtonPrimitiveManager::AddCapsule(const TMatrix4f& matrix, float radius,
                                                    float height) {
    auto capsule = std::make_unique<TNewtonCapsule>(matrix, radius, height);
    capsule->Index = int(Primitives.size());
    TNewtonCapsule* result = capsule.get();
    Primitives.push_back(std::move(capsule));
    return result;
}
