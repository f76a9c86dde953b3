// The model subsystem's own small math: the bone matrix class clsMatrix and the
// vector functions behind the face normals of 3DS meshes. Everything is stored
// as 32-bit floats; intermediate products are formed in double and rounded once
// when stored. Separate from math/VectorMath on purpose: the model code relies on
// these exact formulas (FaceNormal's sign, +0 in element 2).
#pragma once

#include "math/VectorMath.h"

// Sixteen floats, column-major as OpenGL uses them: element 4c + r is row r of
// column c; elements 12..14 are the translation. Created as the identity.
class clsMatrix {
  public:
    clsMatrix() { LoadIdentity(); }

    void LoadIdentity();
    void GetMatrix(float out[16]) const;
    void SetMatrix(const float in[16]);
    // Rotation part = Rz(z) * Ry(y) * Rx(x) for column vectors; elements 3, 7, 11
    // and 12..15 are left as they are.
    void SetRotationRadians(const TVector3f& angles);
    // Elements 12..14 only.
    void SetTranslation(const TVector3f& t);
    // this = this * b, both taken as affine (their last rows are not read): the
    // result applies b first, then the old matrix.
    void PostMultiply(const clsMatrix& b);
    // v = transpose(rotation part) * v.
    void InverseRotateVector(TVector3f& v) const;
    // v = v - translation.
    void InverseTranslateVector(TVector3f& v) const;

    float operator[](int i) const { return M[i]; }

  private:
    float M[16];
};

TVector3f VectorSubtract(const TVector3f& a, const TVector3f& b);
TVector3f CrossProduct(const TVector3f& a, const TVector3f& b);
// v / |v| when the length (rounded to float) is above 0, else the zero vector.
TVector3f Normalize(const TVector3f& v);
// -Normalize((A - B) x (A - C)): the outward normal of a triangle in the
// y/z-exchanged axes of 3DS meshes; the zero vector for a degenerate triangle.
TVector3f FaceNormal(const TVector3f& a, const TVector3f& b, const TVector3f& c);
