// The stencil passes on the real driver: a cube in front of a wall, lit from a
// point light, with the infinite projection and the vendor's polygon offset. The
// stencil count is non-zero exactly where the wall or the cube lies in shadow,
// also when the eye itself stands inside the shadow volume; counted in one
// draw with per-face stencil operations, the stencil is the same, value for
// value.
#include "render/Capabilities.h"
#include "render/glShadowVolumes.h"

#include "tests/helpers/GLTestSuite.h"
#include "tests/render/ShadowMeshes.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ShadowVolumeGL = TGLTestSuite;

// The eye at the origin looking down -z, 90 degrees wide, far plane at infinity.
void InfiniteProjection() {
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, -1, 0, 0, -2, 0};
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(m);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// A wall at z = -20 and the cube, lit or not, filling colour and depth.
void DrawScene(const T3dsMesh& cube) {
    glClearColor(0, 0, 0, 0);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glBegin(GL_QUADS);
    glVertex3f(-30, -30, -20);
    glVertex3f(30, -30, -20);
    glVertex3f(30, 30, -20);
    glVertex3f(-30, 30, -20);
    glEnd();
    glBegin(GL_TRIANGLES);
    for (uint16_t i : cube.Indices) {
        const TVector3f& p = cube.Vertices[i];
        glVertex3f(p.x, p.y, p.z);
    }
    glEnd();
}

// The stencil set-up of the frame's shadow section, then the two passes (in
// one draw with separateStencil).
void CountShadows(const TShadowVolume& volume, GLenum depthFunc, bool separateStencil) {
    glDepthFunc(depthFunc);
    glDepthMask(GL_FALSE);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 0, ~0u);
    const char* vendor = reinterpret_cast<const char*>(glGetString(GL_VENDOR));
    const TPolygonOffset offset = ShadowPolygonOffset(vendor ? vendor : "");
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(offset.Factor, offset.Units);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glStencilMask(0xFF);
    volume.Render(separateStencil);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glDisable(GL_STENCIL_TEST);
}

// The whole 64 x 64 stencil buffer.
std::vector<GLubyte> StencilBuffer() {
    std::vector<GLubyte> values(64 * 64);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 64, 64, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, values.data());
    return values;
}

int Stencil(int x, int y) {
    GLubyte value = 0;
    glReadPixels(x, y, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &value);
    return value;
}

// The test scene's caster: a cube of half-size 1 ten units in front of the eye.
std::unique_ptr<T3dsMesh> CubeInFront() {
    return MakeCubeMesh({0, 0, -10}, 1.0f);
}

TShadowVolume VolumeOf(const T3dsMesh& mesh) {
    TShadowVolume volume;
    volume.LoadFromMesh(mesh);
    volume.Transform();
    return volume;
}

TEST_F(ShadowVolumeGL, StencilCountsAreNonZeroExactlyInShadow) {
    const auto cube = CubeInFront();
    TShadowVolume volume = VolumeOf(*cube);
    InfiniteProjection();
    // Pixels (of 64 x 64): 24 sees the wall left of the cube, 48 the wall right
    // of it, 32 the cube's front face.
    struct TCase {
        const char* What;
        TVector4f Light;
        GLenum DepthFunc;
        bool Left, Middle, Right; // in shadow
    };
    const TCase cases[] = {
        // The depth function the passes find: GL_LEQUAL after start-up or a
        // cube-map face, GL_LESS after an earlier shadowed frame. Either way the
        // lit front face of the cube must not shadow itself.
        {"light right, GL_LEQUAL found", {5, 0, 0, 1}, GL_LEQUAL, true, false, false},
        {"light right, GL_LESS found", {5, 0, 0, 1}, GL_LESS, true, false, false},
        // The light behind the cube: the volume reaches past the eye, and the
        // cube's front face is in its own shadow.
        {"eye inside the volume", {0, 0, -15, 1}, GL_LESS, false, true, false},
    };
    ASSERT_TRUE(QueryDriverCapabilities().SeparateStencil);
    for (const TCase& c : cases) {
        std::vector<GLubyte> twoPasses;
        for (bool separate : {false, true}) {
            SCOPED_TRACE(std::string(c.What) + (separate ? ", one draw" : ", two passes"));
            DrawScene(*cube);
            volume.ComputeSilhouette(c.Light);
            volume.BuildVolume(c.Light);
            CountShadows(volume, c.DepthFunc, separate);
            EXPECT_EQ(Stencil(24, 32) != 0, c.Left) << Stencil(24, 32);
            EXPECT_EQ(Stencil(32, 32) != 0, c.Middle) << Stencil(32, 32);
            EXPECT_EQ(Stencil(48, 32) != 0, c.Right) << Stencil(48, 32);
            if (separate) {
                EXPECT_EQ(StencilBuffer(), twoPasses);
            } else {
                twoPasses = StencilBuffer();
            }
            GLint cull = 0, depthFunc = 0, backFail = 0;
            glGetIntegerv(GL_CULL_FACE_MODE, &cull);
            glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
            glGetIntegerv(GL_STENCIL_BACK_PASS_DEPTH_FAIL, &backFail);
            EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
            EXPECT_EQ(cull, GL_FRONT); // as the second pass leaves it
            EXPECT_EQ(depthFunc, GL_LESS);
            EXPECT_EQ(backFail, GL_DECR_WRAP);
        }
    }
}

TEST_F(ShadowVolumeGL, DebugDisplayShowsTheVolumeTranslucentBlue) {
    TShadowVolume volume = VolumeOf(*CubeInFront());
    InfiniteProjection();
    const TVector4f light = {5, 0, 0, 1};
    volume.ComputeSilhouette(light);
    volume.BuildVolume(light);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    volume.Draw(true, QueryDriverCapabilities().TextureUnits);
    std::uint8_t inside[4], outside[4];
    Context->Pixel(24, 32, inside);
    Context->Pixel(48, 32, outside);
    EXPECT_EQ(inside[0], 0);
    EXPECT_GE(inside[2], 127); // half blue at least, more where faces overlap
    EXPECT_EQ(outside[2], 0);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    float colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[0] + colour[1] + colour[2], 3.0f);
    glEnable(GL_DEPTH_TEST);
}

} // namespace
