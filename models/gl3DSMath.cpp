// clsMatrix and the face-normal vector functions. Pure functions on floats; no GL,
// no allocation.
#include "models/gl3DSMath.h"

#include <cmath>
#include <cstring>

void clsMatrix::LoadIdentity() {
    std::memset(M, 0, sizeof(M));
    M[0] = M[5] = M[10] = M[15] = 1.0f;
}

void clsMatrix::GetMatrix(float out[16]) const {
    std::memcpy(out, M, sizeof(M));
}

void clsMatrix::SetMatrix(const float in[16]) {
    std::memcpy(M, in, sizeof(M));
}

// Each sine and cosine is rounded to float before the products are formed in double. An angle of
// 90 degrees about z alone gives a first column of about (0, 1, 0) and a second of about (-1, 0,
// 0), so x turns towards y.
void clsMatrix::SetRotationRadians(const TVector3f& angles) {
    const float cr = static_cast<float>(std::cos(double(angles.x)));
    const float sr = static_cast<float>(std::sin(double(angles.x)));
    const float cp = static_cast<float>(std::cos(double(angles.y)));
    const float sp = static_cast<float>(std::sin(double(angles.y)));
    const float cy = static_cast<float>(std::cos(double(angles.z)));
    const float sy = static_cast<float>(std::sin(double(angles.z)));

    M[0] = static_cast<float>(double(cp) * cy);
    M[1] = static_cast<float>(double(cp) * sy);
    M[2] = -sp;
    // Negating a sine of +0 gives -0, which compares equal to 0 and is replaced here.
    if (M[2] == 0.0f)
        M[2] = 0.0f; // +0, never -0

    const float srsp = static_cast<float>(double(sr) * sp);
    const float crsp = static_cast<float>(double(cr) * sp);
    M[4] = static_cast<float>(double(srsp) * cy - double(cr) * sy);
    M[5] = static_cast<float>(double(srsp) * sy + double(cr) * cy);
    M[6] = static_cast<float>(double(sr) * cp);
    M[8] = static_cast<float>(double(crsp) * cy + double(sr) * sy);
    M[9] = static_cast<float>(double(crsp) * sy - double(sr) * cy);
    M[10] = static_cast<float>(double(cr) * cp);
}

void clsMatrix::SetTranslation(const TVector3f& t) {
    M[12] = t.x;
    M[13] = t.y;
    M[14] = t.z;
}

void clsMatrix::PostMultiply(const clsMatrix& b) {
    const float* A = M;
    const float* B = b.M;
    // The product is built in a separate array because the old elements of both matrices are read
    // until the last one is done.
    float r[16];
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row)
            r[4 * c + row] =
                static_cast<float>(double(A[row]) * B[4 * c] + double(A[4 + row]) * B[4 * c + 1] +
                                   double(A[8 + row]) * B[4 * c + 2]);
    // The translation of b is turned by the old rotation part, then the old translation is added.
    // Without rotation, (1, 0, 0) and (0, 2, 0) combine to (1, 2, 0).
    for (int row = 0; row < 3; ++row)
        r[12 + row] = static_cast<float>(double(A[row]) * B[12] + double(A[4 + row]) * B[13] +
                                         double(A[8 + row]) * B[14] + double(A[12 + row]));
    r[3] = r[7] = r[11] = 0.0f;
    r[15] = 1.0f;
    std::memcpy(M, r, sizeof(M)); // b may be this matrix itself
}

// Each result is the dot product of v with one column. This undoes the rotation only while the
// columns are unit length and perpendicular. To undo the whole matrix, call InverseTranslateVector
// first, because the matrix rotates before it translates.
void clsMatrix::InverseRotateVector(TVector3f& v) const {
    // The components are copied first, since v is overwritten while the later lines still need the
    // old values.
    const double x = v.x, y = v.y, z = v.z;
    v.x = static_cast<float>(x * M[0] + y * M[1] + z * M[2]);
    v.y = static_cast<float>(x * M[4] + y * M[5] + z * M[6]);
    v.z = static_cast<float>(x * M[8] + y * M[9] + z * M[10]);
}

void clsMatrix::InverseTranslateVector(TVector3f& v) const {
    v.x -= M[12];
    v.y -= M[13];
    v.z -= M[14];
}

TVector3f VectorSubtract(const TVector3f& a, const TVector3f& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

TVector3f CrossProduct(const TVector3f& a, const TVector3f& b) {
    return {static_cast<float>(double(a.y) * b.z - double(a.z) * b.y),
            static_cast<float>(double(a.z) * b.x - double(a.x) * b.z),
            static_cast<float>(double(a.x) * b.y - double(a.y) * b.x)};
}

TVector3f Normalize(const TVector3f& v) {
    const double sum = double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z;
    const float length = static_cast<float>(std::sqrt(sum));
    // The negated comparison also sends a NaN length to the zero vector, and it keeps the division
    // below from dividing by zero.
    if (!(length > 0.0f))
        return {0.0f, 0.0f, 0.0f};
    return {v.x / length, v.y / length, v.z / length};
}

// For a = (0, 0, 0), b = (1, 0, 0), c = (0, 1, 0) the differences are (-1, 0, 0) and (0, -1, 0),
// their cross product is (0, 0, 1) and the result is (0, 0, -1). Swapping two corners flips the
// sign.
TVector3f FaceNormal(const TVector3f& a, const TVector3f& b, const TVector3f& c) {
    const TVector3f n = Normalize(CrossProduct(VectorSubtract(a, b), VectorSubtract(a, c)));
    return {-n.x, -n.y, -n.z};
}
