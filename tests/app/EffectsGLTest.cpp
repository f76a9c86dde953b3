// The effects on the real frame under X: shadows under the balls from a light
// straight above, the balls' reflections after start-up, both forms of the
// floor and balls without GL errors, and (run on its own with the driver's
// GLSL hidden) a machine without shader programs.
#include "app/Pendix_Configuration.h"
#include "tests/app/WindowedDialog.h"
#include "app/Pendix_MainForm.h"
#include "physics/BodyState.h"
#include "physics/Newton.h"
#include "tests/helpers/FrameProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <vector>

namespace {

struct TRgb {
    int R = 0, G = 0, B = 0;
    int Sum() const { return R + G + B; }
};

// The back buffer's pixel under a model-space point of the last frame.
TRgb PixelAt(const TVector3f& p) {
    const TWindowPoint w = ProjectToWindow(p);
    uint8_t rgb[3] = {};
    BackBufferPixel(int(w.X), int(w.Y), rgb);
    return {rgb[0], rgb[1], rgb[2]};
}

using Effects = TWindowedDialog;

// Ball 0 swung out beyond the base and the light straight above it: the floor
// under the ball is darker with shadows on than off, while floor away from
// every caster is not (the lit pass adds to the ambient one there).
TEST_F(Effects, ShadowsDarkenTheFloorUnderTheBallOnly) {
    for (const bool glsl : {false, true}) {
        Dialog.CheckBoxGLSL.Checked = glsl;
        TForm1 form;
        form.Show();
        CameraRotation = {50, -30, 0}; // looking down on the floor around the base
        TMatrix4f pose;
        NewtonBodyGetMatrix(Cradle.Balls[0]->Body, pose);
        pose[12] = -20;
        pose[13] = -4;
        NewtonBodySetMatrix(Cradle.Balls[0]->Body, pose);
        LightPosition = {-20, 60, 0, 1};
        const TVector3f points[] = {Vector3f(-20, -15, 0), Vector3f(-20, -15, 12),
                                    Vector3f(20, -15, -10)};
        TRgb lit[3], shadowed[3];
        for (const bool shadows : {false, true}) {
            UseShadows = shadows;
            ASSERT_TRUE(form.DrawFrame());
            for (int i = 0; i < 3; ++i) {
                (shadows ? shadowed : lit)[i] = PixelAt(points[i]);
            }
        }
        EXPECT_LT(shadowed[0].Sum(), lit[0].Sum() - 60)
            << "under the ball" << (glsl ? ", GLSL" : "");
        for (int i = 1; i < 3; ++i) {
            EXPECT_GE(shadowed[i].Sum(), lit[i].Sum() - 15)
                << "far floor " << i << (glsl ? ", GLSL" : "");
        }
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

// Points inside each ball, which project onto its disc.
std::vector<TVector3f> PointsInsideBall(const TVector3f& c) {
    std::vector<TVector3f> points;
    for (float dx : {-1.2f, 0.0f, 1.2f}) {
        for (float dy : {-1.2f, 0.0f, 1.2f}) {
            points.push_back(Vector3f(c.x + dx * 0.7f, c.y + dy, c.z + 0.5f));
        }
    }
    return points;
}

void ClearCubeMaps() {
    const std::vector<uint8_t> black(256 * 256 * 3, 0);
    for (const auto& cubeMap : BallCubeMaps) {
        glBindTexture(GL_TEXTURE_CUBE_MAP, cubeMap->Texture);
        for (int face = 0; face < 6; ++face) {
            glTexSubImage2D(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), 0, 0, 0, 256, 256,
                            GL_RGB, GL_UNSIGNED_BYTE, black.data());
        }
        glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
    }
}

// The cube maps drawn at start-up show on the balls: their pixels change when
// the maps are emptied, and on the whole they carry the blue of the sky and
// the water, in both forms of the ball.
TEST_F(Effects, BallsReflectTheirSurroundingsFromStartUp) {
    for (const bool glsl : {false, true}) {
        Dialog.CheckBoxGLSL.Checked = glsl;
        Dialog.CheckBoxShadows.Checked = false;
        TForm1 form;
        form.Show();
        std::vector<TRgb> reflecting, empty;
        for (std::vector<TRgb>* out : {&reflecting, &empty}) {
            if (out == &empty) {
                ClearCubeMaps();
            }
            ASSERT_TRUE(form.DrawFrame());
            for (const auto& ball : Cradle.Balls) {
                for (const TVector3f& p : PointsInsideBall(BodyPosition(ball->Body))) {
                    out->push_back(PixelAt(p));
                }
            }
        }
        long difference = 0, blueOverRed = 0;
        for (std::size_t i = 0; i < reflecting.size(); ++i) {
            difference += std::abs(reflecting[i].Sum() - empty[i].Sum());
            blueOverRed += reflecting[i].B - reflecting[i].R;
        }
        const long n = long(reflecting.size());
        EXPECT_GT(difference / n, 60) << (glsl ? "GLSL" : "fixed function");
        EXPECT_GT(blueOverRed / n, 10) << (glsl ? "GLSL" : "fixed function");
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

// 'g' switches between the two forms at run time; both draw every pass, with
// the shadow volumes shown and reflections refreshed, without GL errors.
TEST_F(Effects, BothFormsDrawWithoutGLErrors) {
    TForm1 form;
    form.Show();
    ASSERT_TRUE(UseGLSL);
    ShowShadowVolumes = true;
    for (int frame = 0; frame < 6; ++frame) {
        form.FormKeyPress('g');
        EXPECT_EQ(UseGLSL, frame % 2 == 1);
        ASSERT_TRUE(form.DrawFrame());
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "frame " << frame;
    }
}

// Run by its own test entry with MESA_EXTENSION_OVERRIDE hiding the shader
// objects: the window is created without programs or noise, draws, and 'g'
// changes nothing.
TEST_F(Effects, NoShaderMachineRunsWithoutPrograms) {
    TForm1 form;
    form.Show();
    ASSERT_FALSE(IsExtensionSupported("GL_ARB_shader_objects"))
        << "run with MESA_EXTENSION_OVERRIDE=-GL_ARB_shader_objects";
    EXPECT_FALSE(UseGLSL);
    EXPECT_FALSE(ShaderManager);
    EXPECT_EQ(NoiseTexture, 0u);
    form.FormKeyPress('g');
    EXPECT_FALSE(UseGLSL);
    for (int frame = 0; frame < 6; ++frame) {
        ASSERT_TRUE(form.DrawFrame());
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
