// The model math: the face-normal vector functions and clsMatrix, each family
// checked against independently computed values and its edge cases.
#include "models/gl3DSMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// With the default tolerance 0, EXPECT_NEAR passes on equal values alone, so callers that leave it
// out ask for exact results. -0 still passes as 0, and a NaN component fails because no comparison
// with it holds.
void ExpectVec(const TVector3f& v, float x, float y, float z, float tolerance = 0) {
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

// The inputs are small whole numbers, so float holds the results without rounding and tolerance 0
// works. Third row: (2, 3, 4) x (5, 6, 7) = (3*7 - 4*6, 4*5 - 2*7, 2*6 - 3*5) = (-3, 6, -3).
TEST(ModelMath, SubtractAndCross) {
    struct Case {
        TVector3f a, b, difference, cross;
    } cases[] = {
        {{1, 0, 0}, {0, 1, 0}, {1, -1, 0}, {0, 0, 1}},
        {{0, 1, 0}, {1, 0, 0}, {-1, 1, 0}, {0, 0, -1}},
        {{2, 3, 4}, {5, 6, 7}, {-3, -3, -3}, {-3, 6, -3}},
        {{1, 2, 3}, {2, 4, 6}, {-1, -2, -3}, {0, 0, 0}}, // parallel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a.x << "," << c.a.y << "," << c.a.z);
        const TVector3f d = VectorSubtract(c.a, c.b);
        ExpectVec(d, c.difference.x, c.difference.y, c.difference.z);
        const TVector3f x = CrossProduct(c.a, c.b);
        ExpectVec(x, c.cross.x, c.cross.y, c.cross.z);
    }
}

TEST(ModelMath, Normalize) {
    struct Case {
        TVector3f in, out;
    } cases[] = {
        {{3, 4, 0}, {0.6f, 0.8f, 0}},
        {{0, 0, -2}, {0, 0, -1}},
        {{0, 0, 0}, {0, 0, 0}}, // zero length gives the zero vector, not NaN
        {{1e-20f, 0, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        // The square of 1e-20 is about 1e-40, below the smallest normal float, where digits get
        // lost or the value is flushed to 0. The last case therefore needs a length worked out
        // with more range than float has.
        const TVector3f n = Normalize(c.in);
        ExpectVec(n, c.out.x, c.out.y, c.out.z, 1e-7f);
    }
}

// The expected normals run along (c - a) x (b - a). First row: (0, 1, 0) x (1, 0, 0) = (0, 0, -1),
// so swapping b and c flips the sign. Equal points and points on a line give a zero cross product,
// which has to stay zero after normalizing.
TEST(ModelMath, FaceNormal) {
    struct Case {
        const char* name;
        TVector3f a, b, c, normal;
    } cases[] = {
        {"z-plane", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
        {"reversed corners turn it", {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
        {"large triangle is unit length", {0, 0, 0}, {0, 0, 5}, {0, 5, 0}, {1, 0, 0}},
        {"three equal points", {1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {0, 0, 0}},
        {"three points on a line", {0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TVector3f n = FaceNormal(c.a, c.b, c.c);
        ExpectVec(n, c.normal.x, c.normal.y, c.normal.z, 1e-7f);
    }
}

// Rz(z) * Ry(y) * Rx(x) for column vectors, in double, element 4c + r.
void ReferenceRotation(double x, double y, double z, double out[16]) {
    // Each group of three numbers is a column, not a row: in rx the second column is (0, cos x,
    // sin x), the image of the y axis.
    const double rx[9] = {1, 0, 0, 0, std::cos(x), std::sin(x), 0, -std::sin(x), std::cos(x)};
    const double ry[9] = {std::cos(y), 0, -std::sin(y), 0, 1, 0, std::sin(y), 0, std::cos(y)};
    const double rz[9] = {std::cos(z), std::sin(z), 0, -std::sin(z), std::cos(z), 0, 0, 0, 1};
    // The result is written while both inputs are still being read, so r must not be the same
    // array as a or b.
    auto mul = [](const double* a, const double* b, double* r) { // 3x3 column-major
        for (int c = 0; c < 3; ++c)
            for (int row = 0; row < 3; ++row)
                r[3 * c + row] =
                    a[row] * b[3 * c] + a[3 + row] * b[3 * c + 1] + a[6 + row] * b[3 * c + 2];
    };
    double zy[9], zyx[9];
    // The x rotation stands rightmost in the product, so it acts first on a column vector, then y,
    // then z.
    mul(rz, ry, zy);
    mul(zy, rx, zyx);
    // Nine of the sixteen elements are written. 3, 7, 11 and 12 to 15 stay unset in the caller's
    // array and must not be compared.
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row)
            out[4 * c + row] = zyx[3 * c + row];
}

TEST(ClsMatrix, SetRotationRadians) {
    // With a single nonzero angle two of the three factors are the identity, so a wrong order of
    // multiplication shows up in the last two rows alone.
    const TVector3f angles[] = {{0, 0, 0},    {0.5f, 0, 0},        {0, 0.5f, 0},
                                {0, 0, 0.5f}, {0.3f, -0.7f, 1.1f}, {3.0f, 2.0f, -1.0f}};
    for (const TVector3f& a : angles) {
        SCOPED_TRACE(testing::Message() << a.x << "," << a.y << "," << a.z);
        clsMatrix m;
        float seven[16];
        // 7 is neither a sine nor a cosine value, so an element the rotation should leave alone
        // but overwrites is noticed.
        for (float& f : seven)
            f = 7;
        m.SetMatrix(seven);
        m.SetRotationRadians(a);
        double expected[16];
        ReferenceRotation(a.x, a.y, a.z, expected);
        for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10})
            EXPECT_NEAR(m[i], expected[i], 2e-7) << "element " << i;
        for (int i : {3, 7, 11, 12, 13, 14, 15})
            EXPECT_EQ(m[i], 7.0f) << "element " << i << " must stay";
    }
}

TEST(ClsMatrix, ZeroAnglesGiveIdentityWithPositiveZero) {
    clsMatrix m;
    m.SetTranslation({4, 5, 6});
    m.SetRotationRadians({0, 0, 0});
    float e[16];
    m.GetMatrix(e);
    const float identity[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(e[i], identity[i]) << "element " << i;
    // The comparison above takes -0 for 0, so the sign needs its own check. Element 2 is -sin(y),
    // and plainly negating sin(0) would give -0.
    EXPECT_FALSE(std::signbit(e[2])) << "element 2 must be +0";
    EXPECT_EQ(e[12], 4);
    EXPECT_EQ(e[13], 5);
    EXPECT_EQ(e[14], 6);
    // y = 0 with other angles: element 2 is still +0.
    m.SetRotationRadians({1.0f, 0, 2.0f});
    EXPECT_FALSE(std::signbit(m[2]));
}

clsMatrix Translation(float x, float y, float z) {
    // Relies on a new clsMatrix being the identity, which CreatedAsIdentityAndCopiesInAndOut
    // checks.
    clsMatrix m;
    m.SetTranslation({x, y, z});
    return m;
}

TEST(ClsMatrix, PostMultiply) {
    struct Case {
        const char* name;
        clsMatrix a, b;
        float expected[16];
    };
    clsMatrix rotZ90; // exact quarter turn about z: x -> y
    // Written out by hand because the cosine of a float quarter turn is not exactly 0, and the
    // results below are compared with EXPECT_EQ.
    const float rot[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    rotZ90.SetMatrix(rot);
    clsMatrix garbage; // last row not (0, 0, 0, 1): must not be read
    // Reading the 9s would show: a full 4x4 product would make element 0 equal 1*1 + 2*9 = 19
    // instead of 1. The translations still add, 2 + 2 = 4, and the last row comes out as (0, 0, 0,
    // 1).
    const float g[16] = {1, 0, 0, 9, 0, 1, 0, 9, 0, 0, 1, 9, 2, 3, 4, 9};
    garbage.SetMatrix(g);
    // The result is a * b, so b acts first on a point. With a the quarter turn and b the shift by
    // (1, 0, 0), the shift itself is turned and the translation becomes (0, 1, 0); the other way
    // round it stays (1, 0, 0).
    const Case cases[] = {
        {"translations add",
         Translation(1, 2, 3),
         Translation(10, 20, 30),
         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 11, 22, 33, 1}},
        {"rotation then translation",
         Translation(1, 0, 0),
         rotZ90,
         {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1}},
        {"translation then rotation",
         rotZ90,
         Translation(1, 0, 0),
         {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1}},
        {"last rows ignored", garbage, garbage, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 6, 8, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsMatrix m = c.a;
        m.PostMultiply(c.b);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(m[i], c.expected[i]) << "element " << i;
    }
}

TEST(ClsMatrix, InverseTransformTakesPointsIntoTheLocalFrame) {
    clsMatrix m;
    m.SetRotationRadians({0.3f, -0.7f, 1.1f});
    m.SetTranslation({4, -5, 6});

    TVector3f origin = {4, -5, 6}; // the frame's own origin
    m.InverseTranslateVector(origin);
    m.InverseRotateVector(origin);
    // Equal numbers subtract to exactly 0 and a rotation keeps zero at zero, so no tolerance is
    // needed here.
    ExpectVec(origin, 0, 0, 0);

    // p = R q + t must come back to q.
    const TVector3f q = {1, 2, 3};
    TVector3f p = {m[0] * q.x + m[4] * q.y + m[8] * q.z + m[12],
                   m[1] * q.x + m[5] * q.y + m[9] * q.z + m[13],
                   m[2] * q.x + m[6] * q.y + m[10] * q.z + m[14]};
    // The translation has to come off before the rotation is undone, because p was rotated first
    // and moved last. In the other order t would be subtracted from coordinates in the wrong
    // frame.
    m.InverseTranslateVector(p);
    m.InverseRotateVector(p);
    ExpectVec(p, q.x, q.y, q.z, 1e-5f);
}

TEST(ClsMatrix, CreatedAsIdentityAndCopiesInAndOut) {
    clsMatrix m;
    float e[16];
    m.GetMatrix(e);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(e[i], (i % 5 == 0) ? 1.0f : 0.0f) << "element " << i;
    float in[16];
    // Sixteen different values, exact in float, reveal a transposed or skipped element. None of
    // them is 0 or 1, so LoadIdentity below has to write the whole matrix to pass.
    for (int i = 0; i < 16; ++i)
        in[i] = static_cast<float>(i) + 0.5f;
    m.SetMatrix(in);
    m.GetMatrix(e);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(e[i], in[i]);
    m.LoadIdentity();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m[i], (i % 5 == 0) ? 1.0f : 0.0f) << "element " << i;
}

} // namespace
