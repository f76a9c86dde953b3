// Vector and matrix helpers shared by the physics set-up, mouse picking and the
// primitives. Matrices are column-major like OpenGL's and the physics engine's
// (row r, column c is m[4c + r]; translation in m[12..14]), so they pass to
// either without conversion. Nothing here allocates: these run inside physics
// callbacks on every step.
#pragma once

struct TVector3f {
    float x, y, z;
};

struct TVector4f {
    float x, y, z, w;
};

struct TMatrix4f {
    float m[16];
    float& operator[](int i) { return m[i]; }
    float operator[](int i) const { return m[i]; }
};

static_assert(sizeof(TVector3f) == 12, "vertex arrays are handed out with a 12-byte stride");
static_assert(sizeof(TVector4f) == 16);
static_assert(sizeof(TMatrix4f) == 64, "matrices go unchanged to glMultMatrixf");

TVector3f Vector3f(float x, float y, float z);
TVector4f Vector4f(float x, float y, float z, float w);
TVector3f VectorCross(const TVector3f& a, const TVector3f& b);
float VectorDot(const TVector3f& a, const TVector3f& b);

void MatrixIdentity(TMatrix4f& matrix);
// Writes only m12..m14.
void MatrixSetTranslation(TMatrix4f& matrix, const TVector3f& v);
// Writes only the nine rotation elements; angles in degrees (x, y, z).
void MatrixSetRotation(TMatrix4f& matrix, const TVector3f& angles);
// Rotation part only; the translation is ignored.
void MatrixRotateVector(const TMatrix4f& matrix, TVector3f& v);
// Rotation about y by an angle in radians, as a whole matrix.
TMatrix4f MatrixRotationY(float angle);
// Applies a first and b second; safe when the result is stored over an input.
TMatrix4f MatrixMultiply(const TMatrix4f& a, const TMatrix4f& b);
TVector3f MatrixTransformPoint(const TMatrix4f& matrix, const TVector3f& p);
// The point (w = 1) through all four rows, as GL transforms a vertex: for a
// projection, its clip coordinates.
TVector4f MatrixTransformPointW(const TMatrix4f& matrix, const TVector3f& p);
// Exact inverse of MatrixTransformPoint for orthonormal rotation parts.
TVector3f MatrixInverseTransformPoint(const TMatrix4f& matrix, const TVector3f& p);
