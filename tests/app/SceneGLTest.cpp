// The real frame on the real driver under X: the logo's place at two window
// sizes, the sky behind everything, the balls where their bodies are, the
// cradle's mirror image in the floor, and small windows (the mirror then
// drawn off-screen) without GL errors or undefined mirror pixels, and floors
// that leave a third texture unit alone where the driver has only two.
#include "app/Pendix_Configuration.h"
#include "tests/app/WindowedDialog.h"
#include "app/Pendix_MainForm.h"
#include "frame/FrameQuality.h"
#include "physics/Newton.h"
#include "render/ShadowPass.h"
#include "render/SkyMagnification.h"
#include "render/ViewTarget.h"
#include "render/WaterFloor.h"
#include "render/glCubeMapRenderer.h"
#include "tests/helpers/FrameProbe.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace {

TPixels ReadMirrorTexture() {
    TPixels p;
    p.Width = p.Height = MirrorTarget.Size;
    p.Rgb.resize(std::size_t(p.Width) * std::size_t(p.Height) * 3);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, MirrorTarget.Texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, p.Rgb.data());
    return p;
}

TVector3f BallCentre(int i) {
    TMatrix4f m;
    NewtonBodyGetMatrix(Cradle.Balls[std::size_t(i)]->Body, m);
    return Vector3f(m[12], m[13], m[14]);
}

// Resizes the window as a user would and lets one pass of the loop run, so
// the driver's buffers take the new size; the view is put back as it was.
void ResizeAndSettle(TForm1& form, int width, int height) {
    SetClientSize(form.Handle(), width, height);
    form.RunOnce();
    CameraRotation = {15, -45, 0};
    AutoRotate = false;
    IdleSeconds = 0;
}

void ClearMirrorTexture() {
    const std::vector<uint8_t> black(std::size_t(MirrorTarget.Size) * MirrorTarget.Size * 4, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, MirrorTarget.Texture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, MirrorTarget.Size, MirrorTarget.Size, GL_RGBA,
                    GL_UNSIGNED_BYTE, black.data());
}

using Scene = TWindowedDialog;

// The frame with and without the overlay: the pixels the logo changes all lie
// in the lower right 150 x 45 of 640 x 480, scaled to the window, and it
// covers much of that place.
TEST_F(Scene, LogoSitsInTheLowerRightShareAtEverySize) {
    for (const auto& [width, height] : {std::pair{640, 480}, std::pair{800, 600}}) {
        TForm1 form(width, height);
        form.Show();
        UseShadows = false; // the frame below is drawn the same way, lit once
        ASSERT_TRUE(form.DrawFrame());
        const TPixels withLogo = ReadBackBuffer(width, height);
        const TSceneInputs scene = form.SceneInputs();
        DrawMainViewSky(scene, width, height);
        ApplySceneTransform(scene);
        DrawScene(scene, true);
        DrawSkyBehindScene(scene);
        const TPixels without = ReadBackBuffer(width, height);

        const int left = width * 490 / 640, top = height * 45 / 480; // top from the bottom
        int inside = 0, outside = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (withLogo.Difference(without, x, y) <= 6) {
                    continue;
                }
                const bool inPlace = x >= left - 1 && y <= top + 1;
                (inPlace ? inside : outside) += 1;
            }
        }
        const int area = (width - left) * top;
        EXPECT_EQ(outside, 0) << width << " x " << height;
        EXPECT_GT(inside, area / 4) << width << " x " << height;
    }
}

// Wherever nothing of the scene was drawn (depth still cleared), the sky shows
// instead of the clear colour, and that background is a large share.
TEST_F(Scene, SkyFillsTheBackground) {
    TForm1 form(640, 480);
    form.Show();
    ASSERT_TRUE(form.DrawFrame());
    const TPixels frame = ReadBackBuffer(640, 480);
    std::vector<float> depth(640 * 480);
    glReadPixels(0, 0, 640, 480, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    int background = 0, black = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            if (depth[std::size_t(y) * 640 + std::size_t(x)] < 1.0f) {
                continue;
            }
            ++background;
            const uint8_t* p = frame.At(x, y);
            black += p[0] + p[1] + p[2] < 12;
        }
    }
    EXPECT_GT(background, 640 * 480 / 5);
    EXPECT_EQ(black, 0);
}

// The GL state that the scene after the sky depends on, as floats.
std::vector<float> SkyDependentState() {
    struct TQuery {
        GLenum Name;
        int Count;
    };
    std::vector<float> state;
    for (const TQuery& query : {TQuery{GL_CURRENT_NORMAL, 3},
                                {GL_CURRENT_TEXTURE_COORDS, 4},
                                {GL_CURRENT_COLOR, 4},
                                {GL_CULL_FACE_MODE, 1},
                                {GL_DEPTH_WRITEMASK, 1},
                                {GL_TEXTURE_BINDING_2D, 1},
                                {GL_ACTIVE_TEXTURE, 1},
                                {GL_MODELVIEW_MATRIX, 16}}) {
        GLfloat values[16] = {};
        glGetFloatv(query.Name, values);
        state.insert(state.end(), values, values + query.Count);
    }
    for (GLenum capability : {GL_LIGHTING, GL_TEXTURE_2D}) {
        state.push_back(glIsEnabled(capability) ? 1.0f : 0.0f);
    }
    return state;
}

// The sky's state list leaves what the sky's own list leaves, run with every
// fragment scissored away (the sphere's last normal and texture coordinate
// too), from a state where each of them was something else.
TEST_F(Scene, TheSkyStateListLeavesWhatTheSkyListLeaves) {
    TForm1 form(320, 240);
    form.Show();
    ASSERT_TRUE(form.DrawFrame());
    ASSERT_NE(SkyStateList, 0u);
    const auto scramble = [] {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, 0);
        glNormal3f(0.25f, -0.5f, 0.75f);
        glMultiTexCoord4f(GL_TEXTURE0, 3, 4, 5, 6);
        glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
        glCullFace(GL_FRONT_AND_BACK);
        glDepthMask(GL_FALSE);
        glEnable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
    };
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    scramble();
    RunListStateOnly(SkyList);
    const std::vector<float> bySkyList = SkyDependentState();
    scramble();
    glCallList(SkyStateList);
    EXPECT_EQ(SkyDependentState(), bySkyList);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The depth under each ball's projected centre belongs to a point on that
// ball's surface (radius 2), so the ball is drawn where its body is.
TEST_F(Scene, EachBallShowsAtItsProjectedCentre) {
    TForm1 form(800, 600);
    form.Show();
    ASSERT_TRUE(form.DrawFrame());
    for (int i = 0; i < 5; ++i) {
        const TVector3f centre = BallCentre(i);
        const TWindowPoint w = ProjectToWindow(centre);
        const double x = w.X, y = w.Y;
        float depth = 0;
        glReadPixels(int(x), int(y), 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        GLdouble modelview[16], projection[16];
        GLint viewport[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        double wx, wy, wz;
        ASSERT_TRUE(gluUnProject(int(x) + 0.5, int(y) + 0.5, depth, modelview, projection, viewport,
                                 &wx, &wy, &wz));
        const double distance =
            std::sqrt((wx - centre.x) * (wx - centre.x) + (wy - centre.y) * (wy - centre.y) +
                      (wz - centre.z) * (wz - centre.z));
        EXPECT_NEAR(distance, 2.0, 0.25) << "ball " << i;
    }
}

// Where the floor shows the balls' mirror images, the frame differs from one
// whose floor had an empty mirror texture; far out on the floor, where the
// mirror holds only sky, both frames carry the same floor texture.
TEST_F(Scene, FloorShowsTheCradlesMirrorImage) {
    TForm1 form(800, 600);
    form.Show();
    UseShadows = false; // the frame below is drawn the same way, lit once
    ASSERT_TRUE(form.DrawFrame());
    const TPixels mirrored = ReadBackBuffer(800, 600);
    ClearMirrorTexture();
    const TSceneInputs scene = form.SceneInputs();
    DrawMainViewSky(scene, 800, 600);
    ApplySceneTransform(scene);
    DrawScene(scene, true);
    DrawSkyBehindScene(scene);
    const TPixels cleared = ReadBackBuffer(800, 600);
    for (int i = 0; i < 5; ++i) {
        // The ball mirrored about the floor plane y = -15 of model space.
        const TVector3f centre = BallCentre(i);
        const TWindowPoint w = ProjectToWindow(Vector3f(centre.x, -30 - centre.y, centre.z));
        EXPECT_GT(mirrored.Difference(cleared, int(w.X), int(w.Y)), 60) << "ball " << i;
    }
}

// On a driver with two texture units (which the start-up accepts) neither
// floor sends anything to a third: unit 2's current coordinates stay as they
// were. (This driver has more units, so a stray coordinate would show here
// rather than as a GL error.)
TEST_F(Scene, FloorsSendNothingToAThirdUnitTheDriverLacks) {
    TForm1 form(320, 240);
    form.Show();
    TSceneInputs scene = form.SceneInputs();
    scene.UseGLSL = false;
    scene.TextureUnits = 2;
    scene.HasNoiseUnit = false;
    for (const bool mirrorFloor : {true, false}) {
        SCOPED_TRACE(mirrorFloor ? "reflecting floor" : "cube-face floor");
        glMultiTexCoord4f(GL_TEXTURE2, 0.25f, 0.5f, 0.75f, 1.0f);
        if (mirrorFloor) {
            DrawWaterFloor(scene, true);
        } else {
            DrawCubeFaceFloor(scene);
        }
        GLfloat coords[4] = {};
        glActiveTexture(GL_TEXTURE2);
        glGetFloatv(GL_CURRENT_TEXTURE_COORDS, coords);
        glActiveTexture(GL_TEXTURE0);
        EXPECT_FLOAT_EQ(coords[0], 0.25f);
        EXPECT_FLOAT_EQ(coords[1], 0.5f);
        EXPECT_FLOAT_EQ(coords[2], 0.75f);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Windows made smaller than the mirror after creation: no GL error, and the
// mirror texture, sized from the smaller view, holds the same image as in a
// large window of the same shape (drawn off-screen, not copied from outside
// the window).
TEST_F(Scene, SmallWindowsDrawTheWholeMirrorWithoutGLErrors) {
    TForm1 form(800, 600);
    form.Show();
    ASSERT_EQ(MirrorTarget.Size, 512);
    ASSERT_NE(MirrorTarget.Framebuffer, 0u);
    while (glGetError() != GL_NO_ERROR) {
    }
    ASSERT_TRUE(form.DrawFrame());
    const TPixels large = ReadMirrorTexture();
    const TMirrorReach largeReach = MirrorReachFor(form.SceneInputs(), 512, 800, 600);
    ResizeAndSettle(form, 400, 300);
    ClearMirrorTexture();
    ASSERT_TRUE(form.DrawFrame());
    // The mirror follows the view's height: half the size, the same picture
    // over all the floor can read of it (each texel against the 2 x 2 it
    // stands for).
    const TPixels small = ReadMirrorTexture();
    ASSERT_EQ(small.Width, 256);
    // Texels of the small mirror both mirrors drew: within the small one's
    // reach and standing for texels within the large one's.
    int x0 = 0, y0 = 0, x1 = 256, y1 = 256;
    const auto within = [&](const TMirrorReach& reach, int scale) {
        if (reach.Whole)
            return;
        const int* r = reach.Rect;
        x0 = std::max(x0, (r[0] + scale - 1) / scale);
        y0 = std::max(y0, (r[1] + scale - 1) / scale);
        x1 = std::min(x1, (r[0] + r[2]) / scale);
        y1 = std::min(y1, (r[1] + r[3]) / scale);
    };
    within(MirrorReachFor(form.SceneInputs(), 256, 400, 300), 1);
    within(largeReach, 2);
    const double compared = double(std::max(0, x1 - x0)) * double(std::max(0, y1 - y0));
    ASSERT_GE(compared, 256.0 * 256.0 / 5) << "too little of the mirror to compare";
    long total = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            for (int c = 0; c < 3; ++c) {
                int block = 0;
                for (int k = 0; k < 4; ++k) {
                    block += large.At(2 * x + k % 2, 2 * y + k / 2)[c];
                }
                total += std::abs(block / 4 - small.At(x, y)[c]);
            }
        }
    }
    std::cout << "mean difference " << double(total) / compared << std::endl;
    // The band the floor reads holds the cradle's reflection, finer than the
    // sky around it: the 2 x 2 averages differ by 6.5 there, the same with
    // the whole mirror drawn. A mirror copied from outside the window would
    // hold no picture at all.
    EXPECT_LT(double(total) / compared, 8.0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    for (const auto& [width, height] : {std::pair{300, 200}, std::pair{1, 1}}) {
        ResizeAndSettle(form, width, height);
        int w = 0, h = 0;
        GetClientSize(form.Handle(), w, h);
        ASSERT_EQ(w, width);
        ASSERT_EQ(h, height);
        EXPECT_TRUE(form.DrawFrame());
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << width << " x " << height;
    }
}

void FillMirrorTexture(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::vector<uint8_t> texels(std::size_t(MirrorTarget.Size) * MirrorTarget.Size * 4, 255);
    for (std::size_t i = 0; i < texels.size(); i += 4) {
        texels[i] = r;
        texels[i + 1] = g;
        texels[i + 2] = b;
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, MirrorTarget.Texture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, MirrorTarget.Size, MirrorTarget.Size, GL_RGBA,
                    GL_UNSIGNED_BYTE, texels.data());
}

// After the window shrinks and the view turns, every part of the mirror the
// floor shows was drawn by this frame's mirror pass: a frame drawn over a
// mirror texture filled black and one filled magenta beforehand come out the
// same (but for the mirror's own reflection of the floor). Without framebuffer objects (its own
// test entry) the mirror is drawn in the back buffer, where a mirror larger than the window would
// keep old pixels at its right and top.
// The full picture's mirror, like the lower levels', takes its size from the
// view's height as it is now (after F11 or a resize), not from the window's
// height at creation.
TEST_F(Scene, AtFullTheMirrorsSizeFollowsTheView) {
    TForm1 form(800, 600);
    form.Show();
    ASSERT_EQ(CurrentQualityName(), "full");
    ASSERT_EQ(MirrorTarget.Size, 512);
    for (const auto& [width, height] :
         {std::pair{400, 250}, std::pair{640, 1000}, std::pair{800, 600}, std::pair{300, 120}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        ResizeAndSettle(form, width, height);
        ASSERT_TRUE(form.DrawFrame());
        EXPECT_EQ(MirrorTarget.Size, MirrorTextureSizeFor(height));
    }
}

// Below the smallest cube faces the mirror is halved, and stays at most half
// the window's height in the smaller views below.
TEST_F(Scene, TheMirrorHalvesAtItsLevelAndStaysSoBelow) {
    const struct {
        int Level, Size;
    } cases[] = {{3, 512}, {4, 256}, {5, 256}, {QualityLevelCount() - 1, 256}};
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.Level));
        FrameOptions.PinnedLevel = c.Level;
        TForm1 form(800, 600);
        form.Show();
        ASSERT_TRUE(form.DrawFrame());
        EXPECT_EQ(MirrorTarget.Size, c.Size);
    }
    FrameOptions.PinnedLevel = -1;
}

TEST_F(Scene, AfterAShrinkTheWholeMirrorIsRedrawn) {
    TForm1 form(800, 600);
    form.Show();
    ASSERT_EQ(MirrorTarget.Size, 512);
    for (const auto& [width, height] :
         {std::pair{400, 300}, std::pair{300, 400}, std::pair{150, 100}, std::pair{800, 600}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        ResizeAndSettle(form, width, height);
        CameraRotation.y += 40;
        ASSERT_TRUE(form.DrawFrame());
        FillMirrorTexture(0, 0, 0);
        ASSERT_TRUE(form.DrawFrame());
        const TPixels black = ReadBackBuffer(width, height);
        FillMirrorTexture(255, 0, 255);
        ASSERT_TRUE(form.DrawFrame());
        const TPixels magenta = ReadBackBuffer(width, height);
        int stale = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                stale += black.Difference(magenta, x, y) > 24 ? 1 : 0;
            }
        }
        // The mirror pass draws the floor too, with the mirror as it was: a
        // few pixels (well under 0.1 %) carry that on, a stale part of the
        // mirror shows over a large share of the floor.
        EXPECT_LT(stale, width * height / 500)
            << "floor pixels showing what the mirror held before the frame";
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

} // namespace

namespace {

// Each frame at the full level redraws one ball's six cube-map faces, also
// where the faces are drawn in the back buffer (no framebuffer objects, its
// own test entry) and a small window keeps them below the level's size: the
// faces keep the size they have instead of being rebuilt, and all drawn
// again, every frame.
TEST_F(Scene, AFullFrameRedrawsOneBallsCubeMapFaces) {
    FrameOptions.PinnedLevel = 0;
    TForm1 form(400, 240);
    form.Show();
    int faces = 0;
    for (const auto& cubeMap : BallCubeMaps) {
        ASSERT_TRUE(cubeMap);
        cubeMap->OnRender = [draw = cubeMap->OnRender, &faces] {
            ++faces;
            draw();
        };
    }
    ASSERT_TRUE(form.DrawFrame()); // a first frame may size the faces for the level
    for (int frame = 0; frame < 3; ++frame) {
        faces = 0;
        ASSERT_TRUE(form.DrawFrame());
        EXPECT_EQ(faces, 6) << "frame " << frame << ", faces of " << BallCubeMaps[0]->Size;
    }
    FrameOptions.PinnedLevel = -1;
}

// Every face of every ball's cube map at level 0, as RGB bytes.
std::vector<std::uint8_t> ReadCubeFaces() {
    std::vector<std::uint8_t> texels;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (const auto& cubeMap : BallCubeMaps) {
        glBindTexture(GL_TEXTURE_CUBE_MAP, cubeMap->Texture);
        const std::size_t faceBytes = std::size_t(cubeMap->Size) * std::size_t(cubeMap->Size) * 3;
        for (int face = 0; face < 6; ++face) {
            texels.resize(texels.size() + faceBytes);
            glGetTexImage(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), 0, GL_RGB,
                          GL_UNSIGNED_BYTE, texels.data() + texels.size() - faceBytes);
        }
    }
    return texels;
}

// Puts back what ReadCubeFaces read, mipmaps rebuilt: the balls in a face show
// each other's cube maps, so two ways of drawing them start from the same ones.
void WriteCubeFaces(const std::vector<std::uint8_t>& texels) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::size_t offset = 0;
    for (const auto& cubeMap : BallCubeMaps) {
        glBindTexture(GL_TEXTURE_CUBE_MAP, cubeMap->Texture);
        for (int face = 0; face < 6; ++face) {
            glTexSubImage2D(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), 0, 0, 0, cubeMap->Size,
                            cubeMap->Size, GL_RGB, GL_UNSIGNED_BYTE, texels.data() + offset);
            offset += std::size_t(cubeMap->Size) * std::size_t(cubeMap->Size) * 3;
        }
        glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
    }
}

// Faces drawn over a copy of the sky's faces hold, texel for texel, what faces
// cleared to black with the sky drawn last hold: with and without GLSL, at the
// full level's face size and at the smallest, where the sky is drawn again.
TEST_F(Scene, CubeFacesOverTheSkysFacesEqualThoseWithTheSkyDrawnLast) {
    FrameOptions.PinnedLevel = 0;
    TForm1 form(400, 300);
    form.Show();
    ASSERT_TRUE(SkyCubeFaces) << "frame buffer objects are needed";
    ASSERT_TRUE(DriverCapabilities.CopyImage) << "copies between textures are needed";
    ASSERT_TRUE(form.DrawFrame());
    int skyFaces = 0, facesOverSky = 0;
    SkyCubeFaces->OnRender = [draw = SkyCubeFaces->OnRender, &skyFaces] {
        ++skyFaces;
        draw();
    };
    BallCubeMaps[0]->OnRender = [draw = BallCubeMaps[0]->OnRender, &facesOverSky] {
        facesOverSky += CubeFaceOverBackground ? 1 : 0;
        draw();
    };
    UseReflections = true;
    for (const int faceSize : {256, 64}) {
        for (const bool glsl : {true, false}) {
            SCOPED_TRACE(std::to_string(faceSize) + (glsl ? ", GLSL" : ", fixed function"));
            UseGLSL = glsl;
            for (const auto& cubeMap : BallCubeMaps) {
                cubeMap->SetFaceSize(faceSize);
                cubeMap->Background = nullptr;
            }
            RenderEveryCubeMap(form.SceneInputs()); // every face of the new size drawn once
            const std::vector<std::uint8_t> before = ReadCubeFaces();
            RenderEveryCubeMap(form.SceneInputs());
            const std::vector<std::uint8_t> skyLast = ReadCubeFaces();
            WriteCubeFaces(before);
            for (const auto& cubeMap : BallCubeMaps) {
                cubeMap->Background = SkyCubeFaces.get();
            }
            facesOverSky = 0;
            RenderEveryCubeMap(form.SceneInputs());
            EXPECT_EQ(facesOverSky, 6) << "the first ball's faces were not drawn over the sky";
            const std::vector<std::uint8_t> overSky = ReadCubeFaces();
            ASSERT_EQ(overSky.size(), skyLast.size());
            std::size_t differing = 0;
            for (std::size_t i = 0; i < overSky.size(); ++i) {
                differing += overSky[i] != skyLast[i] ? 1 : 0;
            }
            EXPECT_EQ(differing, 0u) << "of " << overSky.size() << " bytes";
        }
    }
    EXPECT_EQ(skyFaces, 6) << "the sky's faces are drawn once at each size";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    FrameOptions.PinnedLevel = -1;
}

} // namespace

namespace {

std::vector<std::uint8_t> ReadStencil(int width, int height) {
    std::vector<std::uint8_t> stencil(std::size_t(width) * std::size_t(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, stencil.data());
    return stencil;
}

// Turns the camera to rotation at distance; returns the view's name for a trace.
std::string PlaceCamera(const TVector3f& rotation, float distance) {
    CameraRotation = rotation;
    CameraDistance = distance;
    return std::to_string(rotation.x) + ", " + std::to_string(rotation.y) + " at " +
           std::to_string(distance);
}

// The sky leaves out the rows at the bottom that the floor covers: in the
// frame as drawn, every pixel there holds a depth nearer than the far plane,
// so the sky (drawn at the far plane with the depth test LEQUAL) would have
// changed none of them. From the usual, near, low, high and turned views.
TEST_F(Scene, TheRowsTheSkyLeavesOutHoldTheScenesDepth) {
    const int width = 320, height = 240;
    TForm1 form(width, height);
    form.Show();
    struct TView {
        TVector3f Rotation;
        float Distance;
        bool SomeRows;
    };
    // Low and close, the near plane cuts the floor off above the bottom rows
    // (the sky shows there); from below the floor is culled.
    const TView views[] = {{{15, -45, 0}, -45, true}, {{40, 120, 0}, -30, true},
                           {{70, 10, 0}, -12, true},  {{2, 200, 0}, -90, true},
                           {{5, 80, 0}, -6, false},   {{-10, 30, 0}, -20, false}};
    std::vector<float> depth(std::size_t(width) * height);
    for (const TView& view : views) {
        SCOPED_TRACE(PlaceCamera(view.Rotation, view.Distance));
        ASSERT_TRUE(form.DrawFrame());
        const int rows = FloorCoveredRowsFor(form.SceneInputs(), width, height);
        EXPECT_EQ(rows > 0, view.SomeRows) << rows << " rows";
        glFinish();
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, width, rows, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        const auto far = std::find_if(depth.begin(), depth.begin() + std::ptrdiff_t(rows) * width,
                                      [](float d) { return d >= 1.0f; });
        const std::ptrdiff_t at = far - depth.begin();
        EXPECT_EQ(far, depth.begin() + std::ptrdiff_t(rows) * width)
            << "pixel " << at % width << ", " << at / width << " of " << rows << " rows";
    }
}

// The shadow volumes' count as the frame draws it (each volume within the
// window rectangle it can reach, by the depth-pass count where the eye is
// outside it) equals, pixel for pixel, the depth-fail count of every volume
// over the whole view, from near, far, turned and low views of the cradle;
// no pixel outside the rectangle the pass reports is counted; and the lit pass
// leaves the count at 0.
TEST_F(Scene, ShadowCountEqualsTheDepthFailCountOverTheWholeView) {
    const int width = 320, height = 240;
    TForm1 form(width, height);
    form.Show();
    UseShadows = true;
    struct TView {
        TVector3f Rotation;
        float Distance;
    };
    int shadowedInAll = 0;
    const TView views[] = {{{15, -45, 0}, -45}, {{40, 120, 0}, -30}, {{-10, 200, 0}, -20},
                           {{70, 10, 0}, -12},  {{5, 80, 0}, -6},    {{25, -90, 0}, -3}};
    for (const TView& view : views) {
        SCOPED_TRACE(PlaceCamera(view.Rotation, view.Distance));
        ASSERT_TRUE(form.DrawFrame());
        const TSceneInputs scene = form.SceneInputs();
        DrawMainViewSky(scene, width, height);
        ApplySceneTransform(scene);
        DrawShadowAmbientPass(scene);
        const TShadowReach counted = RenderShadowVolumes(scene);
        const std::vector<std::uint8_t> drawn = ReadStencil(width, height);
        // The lit pass draws the shadowed floor only within what was counted.
        int outside = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const int* r = counted.Rect;
                const bool within =
                    counted.Visible && (!counted.Bounded || (x >= r[0] && x < r[0] + r[2] &&
                                                             y >= r[1] && y < r[1] + r[3]));
                outside += drawn[std::size_t(y) * width + x] != 0 && !within ? 1 : 0;
            }
        }
        EXPECT_EQ(outside, 0) << "shadowed pixels outside the rectangle counted";
        glClear(GL_STENCIL_BUFFER_BIT);
        for (const auto* volumes : {&ShadowVolumes, &BallShadowVolumes, &RopeShadowVolumes}) {
            for (const auto& volume : *volumes) {
                volume->Render();
            }
        }
        const std::vector<std::uint8_t> reference = ReadStencil(width, height);
        int differing = 0, shadowed = 0;
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            differing += drawn[i] != reference[i] ? 1 : 0;
            shadowed += reference[i] != 0 ? 1 : 0;
        }
        EXPECT_EQ(differing, 0) << "of " << shadowed << " shadowed pixels";
        shadowedInAll += shadowed;
        // The lit pass clears only what was counted and leaves no count behind.
        DrawShadowLitPass(scene, counted);
        const std::vector<std::uint8_t> after = ReadStencil(width, height);
        EXPECT_EQ(std::count(after.begin(), after.end(), 0), std::ptrdiff_t(after.size()))
            << "pixels still counted after the lit pass";
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    EXPECT_GT(shadowedInAll, width * height / 20) << "the views show little shadow";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The sky as the main view draws it (DrawSkyBehindScene), against the sky
// list drawn in the same rows with the texture's own mipmapped filtering.
// forcePlain: the reference filtered plainly instead, to show the comparison
// tells the two apart.
TPixels SkyAlone(const TSceneInputs& scene, int width, int height, bool asDrawn,
                 bool forcePlain = false) {
    DrawMainViewSky(scene, width, height);
    if (asDrawn) {
        DrawSkyBehindScene(scene);
    } else {
        const int rows = FloorCoveredRowsFor(scene, width, height);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, rows, width, height - rows);
        scene.TextureManager->BindTexture("envmap2", GL_TEXTURE0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        forcePlain ? GL_LINEAR : GL_LINEAR_MIPMAP_LINEAR);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        ApplyCameraRotations(scene.CameraRotation);
        DrawSkyAtFarPlane(scene.SkyList);
        glPopMatrix();
        scene.TextureManager->BindTexture("envmap2", GL_TEXTURE0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_SCISSOR_TEST);
    }
    TPixels p;
    p.Width = width;
    p.Height = height;
    p.Rgb.resize(std::size_t(width) * std::size_t(height) * 3);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, p.Rgb.data());
    return p;
}

// Whether the view may filter the sky plainly, as the bound works it out.
bool PlainSkyFor(const TSceneInputs& scene, int width, int height) {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    ApplyCameraRotations(scene.CameraRotation);
    TMatrix4f modelview;
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview.m);
    glPopMatrix();
    const TSkySphere sphere = {16, 16, 4096, 2048}; // the sky list's sphere and "envmap2"
    return SkyMagnifiedEverywhere(sphere, {modelview[4], modelview[5], modelview[6]}, width, height,
                                  FloorCoveredRowsFor(scene, width, height));
}

// Where the main view filters the sky without its mipmaps, its pixels are the
// mipmapped sky's, byte for byte: off-screen at 1920 x 1080 (wider than the
// test screen), from views the bound allows and views it does not. At half
// that size plain filtering would change pixels, and the comparison sees it.
TEST_F(Scene, TheSkyFilteredPlainlyIsTheMipmappedSkyPixelForPixel) {
    TForm1 form(320, 240);
    form.Show();
    TViewTarget target;
    ASSERT_TRUE(SizeViewTarget(target, 1920, 1080));
    BindViewTarget(target);
    struct TView {
        TVector3f Rotation;
        float Distance;
    };
    const TView views[] = {{{15, -45, 0}, -45},
                           {{5, 120, 0}, -30},
                           {{-12, 200, 0}, -20},
                           {{-50, 10, 0}, -30},
                           {{40, 80, 0}, -12}};
    int plain = 0;
    for (const TView& view : views) {
        SCOPED_TRACE(PlaceCamera(view.Rotation, view.Distance));
        const TSceneInputs scene = form.SceneInputs();
        plain += PlainSkyFor(scene, 1920, 1080) ? 1 : 0;
        const TPixels drawn = SkyAlone(scene, 1920, 1080, true);
        const TPixels mipmapped = SkyAlone(scene, 1920, 1080, false);
        EXPECT_TRUE(drawn.Rgb == mipmapped.Rgb);
    }
    EXPECT_GE(plain, 2) << "too few views filter the sky plainly";
    EXPECT_LT(plain, int(std::size(views))) << "every view filters the sky plainly";
    PlaceCamera({15, -45, 0}, -45);
    const TSceneInputs scene = form.SceneInputs();
    EXPECT_FALSE(PlainSkyFor(scene, 960, 540));
    EXPECT_FALSE(SkyAlone(scene, 960, 540, false, true).Rgb == SkyAlone(scene, 960, 540, false).Rgb)
        << "plain filtering changes no pixel at 960 x 540";
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    DeleteViewTarget(target);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
