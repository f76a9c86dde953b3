// The capsule primitive drawn with GLU quadrics on the real GL driver: where
// it covers pixels, the colour it leaves and the matrix it restores.
#include "physics/glPrimitives.h"
#include "tests/helpers/TestGLContext.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

class CapsuleGLTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Gl = std::make_unique<TTestGLContext>();
        ASSERT_EQ(Gl->Error(), "");
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-4, 4, -4, 4, -10, 10); // 8 pixels per unit
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_LIGHTING);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    void TearDown() override { Gl.reset(); }
    // Colour of the pixel under the scene point (x, y).
    std::array<unsigned char, 4> At(float x, float y) {
        std::array<unsigned char, 4> rgba{};
        Gl->Pixel(int((x + 4) * 8), int((y + 4) * 8), rgba.data());
        return rgba;
    }
    std::unique_ptr<TTestGLContext> Gl;
};

TEST_F(CapsuleGLTest, DrawsAlongTheBodyXAxisCentredOnItsOrigin) {
    TNewtonPrimitiveManager manager;
    TMatrix4f m;
    MatrixIdentity(m);
    MatrixSetTranslation(m, Vector3f(0.5f, 1, 0));
    TNewtonCapsule* capsule = manager.AddCapsule(m, 0.5f, 6); // x from -2.5 to 3.5
    capsule->Color = Vector3f(1, 0, 0);
    GLfloat before[16], after[16], colour[4];
    glGetFloatv(GL_MODELVIEW_MATRIX, before);
    capsule->Render();
    glFinish();
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    glGetFloatv(GL_CURRENT_COLOR, colour);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(before[i], after[i]);
    EXPECT_EQ(colour[0] + colour[1] + colour[2], 3) << "colour set back to white";

    using P = std::array<float, 2>;
    for (P inside : {P{0.5f, 1}, P{-2.3f, 1}, P{3.3f, 1}, P{0.5f, 1.4f}})
        EXPECT_EQ(At(inside[0], inside[1])[0], 255) << inside[0] << ", " << inside[1];
    for (P outside : {P{-2.8f, 1}, P{3.8f, 1}, P{0.5f, 1.7f}, P{0.5f, 0.3f}})
        EXPECT_EQ(At(outside[0], outside[1])[0], 0) << outside[0] << ", " << outside[1];
}

TEST_F(CapsuleGLTest, FollowsItsMatrix) {
    TNewtonPrimitiveManager manager;
    TMatrix4f m;
    MatrixIdentity(m);
    MatrixSetRotation(m, Vector3f(0, 0, 90)); // body x axis onto -y
    TNewtonCapsule* capsule = manager.AddCapsule(m, 0.25f, 6);
    capsule->Color = Vector3f(0, 1, 0);
    capsule->Render();
    glFinish();
    EXPECT_EQ(At(0, 2.5f)[1], 255);
    EXPECT_EQ(At(0, -2.5f)[1], 255);
    EXPECT_EQ(At(2.5f, 0)[1], 0);
}

} // namespace
