// The cube-map renderer on the real driver: faces read back after Update show what
// lies in each direction with the layout cube-map lookups expect, the window's
// frame buffer keeps its pixels, the update schedule, the LOD bias limit,
// mipmaps, and a ball-like quad drawn with Bind showing the face its normal meets.
#include "render/glCubeMapRenderer.h"

#include "tests/helpers/GLTestSuite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using TRgb = std::array<int, 3>;

using CubeMapRenderer = TGLTestSuite;

// Colour of the box wall a direction meets: the wall (major axis and sign) and
// the quadrant by the signs of the other two coordinates.
TRgb WallColour(const float r[3]) {
    int axis = 0;
    for (int i = 1; i < 3; ++i)
        if (std::fabs(r[i]) > std::fabs(r[axis]))
            axis = i;
    const int wall = 2 * axis + (r[axis] < 0 ? 1 : 0);
    const int a = (axis + 1) % 3, b = (axis + 2) % 3;
    const int quadrant = (r[a] > 0 ? 1 : 0) + (r[b] > 0 ? 2 : 0);
    return {wall * 40 + 20, quadrant * 60 + 30, 128};
}

// A box of half-size 10 around centre, each wall split into four coloured quarters.
void DrawQuarteredBox(const TVector3f& centre) {
    const float c[3] = {centre.x, centre.y, centre.z};
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {1.0f, -1.0f}) {
            for (int quadrant = 0; quadrant < 4; ++quadrant) {
                const int a = (axis + 1) % 3, b = (axis + 2) % 3;
                const float sa = (quadrant & 1) ? 1.0f : -1.0f, sb = (quadrant & 2) ? 1.0f : -1.0f;
                float probe[3] = {};
                probe[axis] = sign;
                probe[a] = 0.5f * sa;
                probe[b] = 0.5f * sb;
                const TRgb colour = WallColour(probe);
                glColor3ub(GLubyte(colour[0]), GLubyte(colour[1]), GLubyte(colour[2]));
                const float corners[4][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
                for (const auto& corner : corners) {
                    float p[3];
                    p[axis] = c[axis] + sign * 10;
                    p[a] = c[a] + sa * corner[0];
                    p[b] = c[b] + sb * corner[1];
                    glVertex3fv(p);
                }
            }
        }
    }
    glEnd();
}

// Direction of texel (s, t) of a face, in the cube-map layout of OpenGL.
void FaceDirection(int face, float s, float t, float r[3]) {
    const float sc = 2 * s - 1, tc = 2 * t - 1;
    const float table[6][3] = {{1, -tc, -sc}, {-1, -tc, sc}, {sc, 1, tc},
                               {sc, -1, -tc}, {sc, -tc, 1},  {-sc, -tc, -1}};
    for (int i = 0; i < 3; ++i)
        r[i] = table[face][i];
}

std::vector<std::uint8_t> FaceTexels(const TCubemapRenderer& renderer, int face, int level) {
    const int size = renderer.Size >> level;
    std::vector<std::uint8_t> texels(std::size_t(size) * std::size_t(size) * 3);
    glBindTexture(GL_TEXTURE_CUBE_MAP, renderer.Texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), level, GL_RGB, GL_UNSIGNED_BYTE,
                  texels.data());
    return texels;
}

TEST_F(CubeMapRenderer, FacesShowEachDirectionInTheCubeMapLayoutAndLeaveTheWindowAlone) {
    glClearColor(0.04f, 0.8f, 0.12f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    GLint window = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &window);

    // Faces larger than the 64 x 64 window, with and without mipmaps.
    for (bool mipmaps : {false, true}) {
        SCOPED_TRACE(mipmaps ? "mipmaps" : "one level");
        TCubemapRenderer renderer(QueryDriverCapabilities(), 128, 0, mipmaps);
        const TVector3f ball = {3, -2, 5};
        renderer.OnRender = [&] { DrawQuarteredBox(ball); };
        renderer.Update({-ball.x, -ball.y, -ball.z});
        EXPECT_EQ(CubeMapTranslation.z, -5.0f);
        for (int level : {0, mipmaps ? 1 : 0}) {
            const int size = renderer.Size >> level;
            for (int face = 0; face < 6; ++face) {
                const std::vector<std::uint8_t> texels = FaceTexels(renderer, face, level);
                for (float s : {0.25f, 0.75f}) {
                    for (float t : {0.25f, 0.75f}) {
                        float r[3];
                        FaceDirection(face, s, t, r);
                        const std::size_t at =
                            (std::size_t(t * size) * std::size_t(size) + std::size_t(s * size)) * 3;
                        const TRgb got = {texels[at], texels[at + 1], texels[at + 2]};
                        EXPECT_EQ(got, WallColour(r))
                            << "level " << level << " face " << face << " s " << s << " t " << t;
                    }
                }
            }
        }
        GLint minFilter = 0;
        glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, &minFilter);
        EXPECT_EQ(minFilter, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    }
    GLint bound = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, window);
    glViewport(0, 0, TTestGLContext::Size, TTestGLContext::Size);
    for (int xy : {1, 40, 62}) {
        std::uint8_t pixel[4];
        Context->Pixel(xy, xy, pixel);
        EXPECT_EQ(TRgb({pixel[0], pixel[1], pixel[2]}), TRgb({10, 204, 31})) << xy;
    }
}

// A frame buffer object the driver calls incomplete (here: faces of no size,
// which no attachment may have) is let go instead of giving black
// reflections: the faces are then drawn in the back buffer, without a GL
// error. A complete one is kept.
TEST_F(CubeMapRenderer, AnIncompleteFramebufferFallsBackToTheBackBuffer) {
    while (glGetError() != GL_NO_ERROR) {
    }
    TCubemapRenderer renderer(QueryDriverCapabilities(), 0, 0, false);
    EXPECT_NE(renderer.FramebufferStatus, GLenum(GL_FRAMEBUFFER_COMPLETE));
    EXPECT_NE(renderer.FramebufferStatus, GLenum(0)) << "the status was asked for";
    EXPECT_EQ(renderer.Framebuffer, 0u);
    EXPECT_EQ(renderer.DepthStencil, 0u);
    EXPECT_NE(renderer.Texture, 0u);
    int faces = 0;
    GLint window = -1;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &window);
    renderer.OnRender = [&] {
        GLint bound = -1;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
        EXPECT_EQ(bound, window) << "drawn where the window draws";
        ++faces;
    };
    renderer.Update({0, 0, 0}, 64, 64);
    EXPECT_EQ(faces, 6);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    TCubemapRenderer complete(QueryDriverCapabilities(), 8, 0, false);
    EXPECT_EQ(complete.FramebufferStatus, GLenum(GL_FRAMEBUFFER_COMPLETE));
    EXPECT_NE(complete.Framebuffer, 0u);
}

TEST_F(CubeMapRenderer, BoundCubeMapShowsTheFaceTheNormalPointsAt) {
    TCubemapRenderer renderer(QueryDriverCapabilities(), 16, 0, false);
    const TRgb colours[6] = {{200, 0, 0},   {0, 200, 0},   {0, 0, 200},
                             {200, 200, 0}, {0, 200, 200}, {200, 0, 200}};
    int face = 0;
    renderer.OnRender = [&] {
        const TRgb& c = colours[face++ % 6];
        glClearColor(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    };
    renderer.Update({0, 0, 0});
    ASSERT_EQ(face, 6);

    glViewport(0, 0, TTestGLContext::Size, TTestGLContext::Size);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glColor3f(1, 1, 1);
    // The generated coordinate is the eye-space normal.
    const float normals[3][3] = {{0, 0, 1}, {1, 0, 0}, {0, -1, 0}};
    const int expected[3] = {4, 0, 3};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        renderer.Bind();
        glBegin(GL_QUADS);
        glNormal3fv(normals[i]);
        for (const auto& corner : {std::array<float, 2>{-1, -1}, {1, -1}, {1, 1}, {-1, 1}})
            glVertex2fv(corner.data());
        glEnd();
        renderer.Unbind();
        std::uint8_t pixel[4];
        Context->Pixel(32, 32, pixel);
        EXPECT_EQ(TRgb({pixel[0], pixel[1], pixel[2]}), colours[expected[i]]);
    }
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
    glEnable(GL_DEPTH_TEST);
}

TEST_F(CubeMapRenderer, RendersWhenDueAndKeepsTheTranslationEveryCall) {
    struct TCase {
        int Interval;
        std::vector<int> Rendered; // faces drawn after each of seven calls
    };
    const TCase cases[] = {
        {0, {6, 12, 18, 24, 30, 36, 42}},
        {1, {6, 12, 18, 24, 30, 36, 42}},
        {3, {6, 6, 6, 12, 12, 12, 18}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Interval);
        TCubemapRenderer renderer(QueryDriverCapabilities(), 8, c.Interval, false);
        int faces = 0;
        renderer.OnRender = [&] { ++faces; };
        for (int call = 0; call < 7; ++call) {
            renderer.Update({float(call), 0, 0});
            EXPECT_EQ(CubeMapTranslation.x, float(call));
            EXPECT_EQ(faces, c.Rendered[std::size_t(call)]) << "call " << call;
        }
    }
    TCubemapRenderer silent(QueryDriverCapabilities(), 8, 0,
                            false); // no callback: faces only cleared
    silent.Update({0, 0, 0});
    const std::vector<std::uint8_t> texels = FaceTexels(silent, 5, 0);
    EXPECT_EQ(std::count(texels.begin(), texels.end(), 0), std::ptrdiff_t(texels.size()));
}

// A cube map refreshed a face a frame rebuilds its mipmaps once its sixth face
// is drawn, not after each face: until then the smaller levels keep the last
// whole cube (the rebuild costs the frame more than a small face does).
TEST_F(CubeMapRenderer, MipmapsAreRebuiltWhenTheSixthFaceIsDrawn) {
    TCubemapRenderer renderer(QueryDriverCapabilities(), 64, 0, true);
    renderer.OnRender = [] {}; // the faces stay as cleared: black
    renderer.Update({0, 0, 0});
    renderer.OnRender = [] {
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(0, 0, 0, 0);
    };
    const auto levelOneOfFaceZero = [&] {
        const std::vector<std::uint8_t> texels = FaceTexels(renderer, 0, 1);
        return TRgb{texels[0], texels[1], texels[2]};
    };
    for (int face = 0; face < 6; ++face) {
        renderer.Update({0, 0, 0}, 0, 0, face, 1);
        EXPECT_EQ(FaceTexels(renderer, face, 0)[0], 255) << "face " << face << " drawn";
        const TRgb expected = face < 5 ? TRgb{0, 0, 0} : TRgb{255, 0, 0};
        EXPECT_EQ(levelOneOfFaceZero(), expected) << "after face " << face;
    }
}

// Faces drawn side by side through the frame buffer object keep to their own
// place: whatever a face's drawing covers (here a clear of its colour) reaches
// no other face, whether all six are drawn at once or one at a time.
TEST_F(CubeMapRenderer, EachFaceHoldsOnlyWhatItsOwnDrawingCovers) {
    TCubemapRenderer renderer(QueryDriverCapabilities(), 16, 0, false);
    ASSERT_NE(renderer.Framebuffer, 0u);
    int face = 0, shade = 40;
    renderer.OnRender = [&] {
        glClearColor(float(shade + face) / 255.0f, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(0, 0, 0, 0);
        ++face;
    };
    renderer.Update({0, 0, 0});
    shade = 200;
    for (int redrawn : {4, 1}) {
        face = redrawn;
        renderer.Update({0, 0, 0}, 0, 0, redrawn, 1);
    }
    for (int f = 0; f < 6; ++f) {
        const std::vector<std::uint8_t> texels = FaceTexels(renderer, f, 0);
        const int expected = (f == 1 || f == 4 ? 200 : 40) + f;
        for (std::size_t i = 0; i < texels.size(); i += 3) {
            ASSERT_EQ(int(texels[i]), expected) << "face " << f << " texel " << i / 3;
        }
    }
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST)) << "the scissor is left as found";
}

TEST_F(CubeMapRenderer, LODBiasWithinTheDriversLimit) {
    TCubemapRenderer renderer(QueryDriverCapabilities(), 8, 0, false);
    EXPECT_EQ(renderer.LODBias, 1.0f);
    GLfloat maximum = 0;
    glGetFloatv(GL_MAX_TEXTURE_LOD_BIAS, &maximum);
    ASSERT_GE(maximum, 2.5f);
    EXPECT_TRUE(renderer.SetLODBias(-2.5f));
    EXPECT_EQ(renderer.LODBias, -2.5f);
    EXPECT_FALSE(renderer.SetLODBias(maximum + 1));
    EXPECT_FALSE(renderer.SetLODBias(-maximum - 1));
    EXPECT_EQ(renderer.LODBias, -2.5f);
    EXPECT_TRUE(renderer.SetLODBias(maximum));
    renderer.Bind();
    GLfloat applied = 0;
    glGetTexEnvfv(GL_TEXTURE_FILTER_CONTROL, GL_TEXTURE_LOD_BIAS, &applied);
    EXPECT_EQ(applied, maximum);
    renderer.Unbind();
    glGetTexEnvfv(GL_TEXTURE_FILTER_CONTROL, GL_TEXTURE_LOD_BIAS, &applied);
    EXPECT_EQ(applied, 0.0f);
}

} // namespace
