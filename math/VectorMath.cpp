// Vector and matrix helpers: plain float arithmetic on caller-owned values.
#include "math/VectorMath.h"

#include <cmath>

// Computes products of vectors and builds, combines and applies matrices. MatrixSetTranslation and
// MatrixSetRotation each fill their own elements and leave the rest, so a fresh matrix needs
// MatrixIdentity first; after that their order does not matter. The functions keep no state
// between calls.
TVector3f Vector3f(float x, float y, float z) {
    return {x, y, z};
}

TVector4f Vector4f(float x, float y, float z, float w) {
    return {x, y, z, w};
}

TVector3f VectorCross(const TVector3f& a, const TVector3f& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float VectorDot(const TVector3f& a, const TVector3f& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

void MatrixIdentity(TMatrix4f& matrix) {
    // The diagonal lies at 0, 5, 10 and 15, the multiples of 5.
    for (int i = 0; i < 16; ++i)
        matrix.m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

void MatrixSetTranslation(TMatrix4f& matrix, const TVector3f& v) {
    matrix.m[12] = v.x;
    matrix.m[13] = v.y;
    matrix.m[14] = v.z;
}

// Turns about z first, then y, then x, each by the negative of the right-handed angle: z = 90
// takes +x to -y.
void MatrixSetRotation(TMatrix4f& matrix, const TVector3f& angles) {
    const double toRadians = 0.017453292519943295;
    const double ax = angles.x * toRadians, ay = angles.y * toRadians, az = angles.z * toRadians;
    const double cx = std::cos(ax), sx = std::sin(ax);
    const double cy = std::cos(ay), sy = std::sin(ay);
    const double cz = std::cos(az), sz = std::sin(az);
    float* m = matrix.m;
    m[0] = float(cy * cz);
    m[4] = float(cy * sz);
    m[8] = float(-sy);
    m[1] = float(sx * sy * cz - cx * sz);
    m[5] = float(sx * sy * sz + cx * cz);
    m[9] = float(sx * cy);
    m[2] = float(cx * sy * cz + sx * sz);
    m[6] = float(cx * sy * sz - sx * cz);
    m[10] = float(cx * cy);
}

void MatrixRotateVector(const TMatrix4f& matrix, TVector3f& v) {
    const float* m = matrix.m;
    // Each result component reads all of v, so v is overwritten only once r is complete.
    const TVector3f r = {v.x * m[0] + v.y * m[4] + v.z * m[8], v.x * m[1] + v.y * m[5] + v.z * m[9],
                         v.x * m[2] + v.y * m[6] + v.z * m[10]};
    v = r;
}

// Turns the same way as the y angle of MatrixSetRotation: a quarter turn takes +x to +z.
TMatrix4f MatrixRotationY(float angle) {
    TMatrix4f r = {};
    const float c = std::cos(angle), s = std::sin(angle);
    r.m[0] = c;
    r.m[2] = s;
    r.m[8] = -s;
    r.m[10] = c;
    r.m[5] = 1.0f;
    r.m[15] = 1.0f;
    return r;
}

TMatrix4f MatrixMultiply(const TMatrix4f& a, const TMatrix4f& b) {
    TMatrix4f c;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            // For row j, column i this sums row j of b against column i of a, which is why a acts
            // first.
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += double(a.m[4 * i + k]) * b.m[4 * k + j];
            c.m[4 * i + j] = float(sum);
        }
    return c;
}

TVector3f MatrixTransformPoint(const TMatrix4f& matrix, const TVector3f& p) {
    TVector3f r = p;
    MatrixRotateVector(matrix, r);
    return {r.x + matrix.m[12], r.y + matrix.m[13], r.z + matrix.m[14]};
}

TVector4f MatrixTransformPointW(const TMatrix4f& matrix, const TVector3f& p) {
    const float* m = matrix.m;
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
            m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14],
            m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15]};
}

TVector3f MatrixInverseTransformPoint(const TMatrix4f& matrix, const TVector3f& p) {
    const float* m = matrix.m;
    // The translation comes off first, then dot products with the columns apply the transposed
    // rotation. With a rotation part scaled by 2 the result would be 4 times the original point.
    const TVector3f d = {p.x - m[12], p.y - m[13], p.z - m[14]};
    return {d.x * m[0] + d.y * m[1] + d.z * m[2], d.x * m[4] + d.y * m[5] + d.z * m[6],
            d.x * m[8] + d.y * m[9] + d.z * m[10]};
}
