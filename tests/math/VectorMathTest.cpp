// Vector and matrix helpers: the exact formulas the cradle set-up and picking rely on.
#include "math/VectorMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks the vector and matrix helpers against numbers worked by hand and against each other, with
// small builders that make the input matrices. The cases also pin the conventions callers depend
// on: images of the axes in consecutive groups of four elements, degrees for MatrixSetRotation but
// radians for MatrixRotationY, and the order in which a product applies its operands.
TMatrix4f Identity() {
    TMatrix4f m;
    MatrixIdentity(m);
    return m;
}

TMatrix4f Filled(float start) {
    TMatrix4f m;
    // Each slot gets its own value, so a slot that was skipped or written by mistake shows up by
    // index.
    for (int i = 0; i < 16; ++i)
        m.m[i] = start + float(i);
    return m;
}

void ExpectNear(const TVector3f& a, const TVector3f& b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// A rigid transform: rotation from angles, then a translation.
TMatrix4f Rigid(TVector3f angles, TVector3f t) {
    // The identity must come first, because the two setters leave elements 3, 7, 11 and 15
    // unwritten.
    TMatrix4f m = Identity();
    MatrixSetRotation(m, angles);
    MatrixSetTranslation(m, t);
    return m;
}

TEST(VectorMath, CrossAndDot) {
    ExpectNear(VectorCross({1, 0, 0}, {0, 1, 0}), {0, 0, 1});
    ExpectNear(VectorCross({0, 1, 0}, {1, 0, 0}), {0, 0, -1});
    // By components: 2*6 - 3*5 = -3, 3*4 - 1*6 = 6, 1*5 - 2*4 = -3.
    ExpectNear(VectorCross({1, 2, 3}, {4, 5, 6}), {-3, 6, -3});
    EXPECT_FLOAT_EQ(VectorDot({1, 2, 3}, {4, -5, 6}), 12.0f);
}

TEST(VectorMath, SetRotationMatchesFormulaTable) {
    struct Case {
        TVector3f angles;
        float expected[9]; // m0 m1 m2 m4 m5 m6 m8 m9 m10
    };
    // Cosine and sine of 15 degrees.
    const float c15 = 0.96592583f, s15 = 0.25881905f;
    const Case cases[] = {
        {{-15, 0, -90}, {0, c15, s15, -1, 0, 0, 0, -s15, c15}},
        {{15, 0, -90}, {0, c15, -s15, -1, 0, 0, 0, s15, c15}},
        {{0, 0, 90}, {0, -1, 0, 1, 0, 0, 0, 0, 1}}, // x axis goes to -y
        {{0, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
    };
    const int slots[9] = {0, 1, 2, 4, 5, 6, 8, 9, 10};
    for (const Case& c : cases) {
        TMatrix4f m = Identity();
        MatrixSetRotation(m, c.angles);
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(m.m[slots[i]], c.expected[i], 1e-6f)
                << "angles " << c.angles.x << "," << c.angles.y << "," << c.angles.z << " m"
                << slots[i];
    }
}

TEST(VectorMath, RotationAndTranslationWriteOnlyTheirOwnElements) {
    TMatrix4f a = Filled(100), b = Filled(100);
    MatrixSetRotation(a, {10, 20, 30});
    MatrixSetTranslation(a, {1, 2, 3});
    MatrixSetTranslation(b, {1, 2, 3});
    MatrixSetRotation(b, {10, 20, 30});
    // Equal results in both orders show that neither setter reads or overwrites the other's
    // elements.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(a.m[i], b.m[i]) << i;
    for (int i : {3, 7, 11, 15})
        EXPECT_EQ(a.m[i], 100.0f + float(i)) << i;
}

TEST(VectorMath, InverseTransformUndoesTransformForRigidMatrices) {
    const TVector3f angles[] = {{0, 0, 0}, {-15, 0, -90}, {33, -71, 12}, {180, 45, -270}};
    const TVector3f points[] = {{0, 0, 0}, {1, -2, 3}, {-40, 7.5f, 0.25f}};
    for (const TVector3f& a : angles) {
        const TMatrix4f m = Rigid(a, {5, -6, 7});
        // The looser tolerance leaves room for float rounding over two transforms of coordinates
        // as large as 40.
        for (const TVector3f& p : points)
            ExpectNear(MatrixInverseTransformPoint(m, MatrixTransformPoint(m, p)), p, 1e-4f);
    }
}

TEST(VectorMath, TransformPointRotatesThenTranslates) {
    const TMatrix4f m = Rigid({0, 0, 90}, {10, 0, 0});
    // The rotation takes (1, 0, 0) to (0, -1, 0), then the translation adds 10 to x.
    ExpectNear(MatrixTransformPoint(m, {1, 0, 0}), {10, -1, 0});
    TVector3f v = {1, 0, 0};
    MatrixRotateVector(m, v); // translation ignored
    ExpectNear(v, {0, -1, 0});
}

TEST(VectorMath, MultiplyAppliesFirstOperandFirst) {
    const TMatrix4f m = Rigid({20, -30, 40}, {1, 2, 3});
    const TMatrix4f id = Identity();
    for (const TMatrix4f& r : {MatrixMultiply(id, m), MatrixMultiply(m, id)})
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(r.m[i], m.m[i], 1e-6f) << i;

    // Rotate about z by 90 degrees first, then translate by (5, 0, 0).
    const TMatrix4f rot = Rigid({0, 0, 90}, {0, 0, 0});
    const TMatrix4f move = Rigid({0, 0, 0}, {5, 0, 0});
    ExpectNear(MatrixTransformPoint(MatrixMultiply(rot, move), {1, 0, 0}), {5, -1, 0});
    // Moving first gives (6, 0, 0), which the rotation then takes to (0, -6, 0).
    ExpectNear(MatrixTransformPoint(MatrixMultiply(move, rot), {1, 0, 0}), {0, -6, 0});

    // The result may be stored over an input.
    TMatrix4f a = rot;
    a = MatrixMultiply(a, move);
    ExpectNear(MatrixTransformPoint(a, {1, 0, 0}), {5, -1, 0});
}

TEST(VectorMath, RotationYTakesRadians) {
    // A quarter turn in radians; read as degrees, its sine would be about 0.027 instead of 1.
    const TMatrix4f r = MatrixRotationY(1.5707964f);
    EXPECT_FLOAT_EQ(r.m[2], 1.0f);
    EXPECT_FLOAT_EQ(r.m[8], -1.0f);
    EXPECT_EQ(r.m[0], std::cos(1.5707964f));
    EXPECT_EQ(r.m[10], std::cos(1.5707964f));
    // The float nearest to half pi has a tiny non-zero cosine, so the matrix must keep that value
    // and not round it to 0.
    EXPECT_NE(r.m[0], 0.0f);
    EXPECT_EQ(r.m[5], 1.0f);
    EXPECT_EQ(r.m[15], 1.0f);
    for (int i : {1, 3, 4, 6, 7, 9, 11, 12, 13, 14})
        EXPECT_EQ(r.m[i], 0.0f) << i;
}

} // namespace
