// The three programs drawn on the real driver with small textures whose texels tell
// where each lookup landed: the water programs' noise offsets, drift with time,
// projective reflection and tint, and the ball program's sheen terms, its lookup
// along the object-space normal and its glow on fragments turned away from the eye.
#include "shaders/glSlangShaderManager.h"

#include "tests/helpers/GLTestSuite.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using TRgb = std::array<float, 3>; // 0..1

class ShaderPrograms : public TGLTestSuite {
  protected:
    static void SetUpTestSuite() {
        TGLTestSuite::SetUpTestSuite();
        if (Context->Error().empty()) {
            Manager = new TGLSLShaderManager;
            AddShaderPrograms(*Manager);
        }
    }
    static void TearDownTestSuite() {
        delete Manager;
        Manager = nullptr;
        TGLTestSuite::TearDownTestSuite();
    }
    void TearDown() override {
        Manager->DisableShader();
        glDeleteTextures(GLsizei(Textures.size()), Textures.data());
        for (GLenum unit : {GL_TEXTURE2, GL_TEXTURE1, GL_TEXTURE0}) {
            glActiveTexture(unit);
            glMatrixMode(GL_TEXTURE);
            glLoadIdentity();
        }
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    // A nearest-filtered, repeating texture on a unit; Texel gives its bytes.
    template <typename F> void Texture2D(GLenum unit, int size, F texel) {
        std::vector<std::uint8_t> bytes;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                for (std::uint8_t b : texel(x, y))
                    bytes.push_back(b);
        Bind(unit, GL_TEXTURE_2D);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, size, size, 0, GL_RGB, GL_UNSIGNED_BYTE,
                     bytes.data());
        glActiveTexture(GL_TEXTURE0);
    }
    void Noise(const std::uint8_t values[8]) {
        Bind(GL_TEXTURE2, GL_TEXTURE_3D);
        glTexImage3D(GL_TEXTURE_3D, 0, GL_LUMINANCE8, 2, 2, 2, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE,
                     values);
        glActiveTexture(GL_TEXTURE0);
    }
    void CubeMap(const TRgb faces[6]) {
        Bind(GL_TEXTURE0, GL_TEXTURE_CUBE_MAP);
        for (int i = 0; i < 6; ++i) {
            const std::uint8_t texel[3] = {Byte(faces[i][0]), Byte(faces[i][1]), Byte(faces[i][2])};
            glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(i), 0, GL_RGB8, 1, 1, 0, GL_RGB,
                         GL_UNSIGNED_BYTE, texel);
        }
    }
    // A new nearest-filtered texture bound on the unit, which is left active.
    void Bind(GLenum unit, GLenum target) {
        GLuint name = 0;
        glGenTextures(1, &name);
        Textures.push_back(name);
        glActiveTexture(unit);
        glBindTexture(target, name);
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }
    static std::uint8_t Byte(float value) { return std::uint8_t(std::lround(value * 255.0f)); }

    // The program's uniform by name, as the drawing code sets it.
    GLint Uniform(const TGLSLShader& shader, const char* name) {
        return glGetUniformLocationARB(shader.ProgramObject, name);
    }

    // Fills the frame buffer with a quad whose vertices all carry the same
    // coordinates and normal, then reads the middle pixel.
    void DrawQuad(const float (&corners)[4][3], const float texCoord1[2], const float noise[3],
                  const float normal[3], std::uint8_t rgba[4]) {
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glBegin(GL_QUADS);
        for (const auto& corner : corners) {
            glMultiTexCoord2f(GL_TEXTURE0, 0.0f, 0.0f);
            glMultiTexCoord2fv(GL_TEXTURE1, texCoord1);
            glMultiTexCoord3fv(GL_TEXTURE2, noise);
            glNormal3fv(normal);
            glVertex3fv(corner);
        }
        glEnd();
        Context->Pixel(TTestGLContext::Size / 2, TTestGLContext::Size / 2, rgba);
    }

    static inline TGLSLShaderManager* Manager = nullptr;
    std::vector<GLuint> Textures;
};

void ExpectColour(const std::uint8_t rgba[4], const TRgb& expected, float alpha) {
    const float got[4] = {rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f, rgba[3] / 255.0f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(got[i], expected[std::size_t(i)], 2.5f / 255.0f) << "component " << i;
    }
    EXPECT_NEAR(got[3], alpha, 1.0f / 255.0f) << "alpha";
}

// Texel colours that identify their position in an 8 x 8 texture.
std::array<std::uint8_t, 3> MirrorTexel(int x, int y) {
    return {std::uint8_t(10 * x + 5), std::uint8_t(10 * y + 5), 60};
}
std::array<std::uint8_t, 3> SurfaceTexel(int x, int y) {
    return {50, std::uint8_t(8 * x + 4), std::uint8_t(8 * y + 4)};
}

TEST_F(ShaderPrograms, WaterMovesItsLookupsByTheDriftingNoiseAndTintsTheSum) {
    Texture2D(GL_TEXTURE0, 8, MirrorTexel);
    Texture2D(GL_TEXTURE1, 8, SurfaceTexel);
    // Noise texel (x, y, z) at index x + 2y + 4z; x = 1 would mean a drift along x.
    const std::uint8_t noise[8] = {0, 200, 128, 200, 0, 200, 255, 200};
    Noise(noise);
    // Texture matrix 0 sends every vertex to the projective coordinate (0.42, 0.42, 0, 1).
    glActiveTexture(GL_TEXTURE0);
    glMatrixMode(GL_TEXTURE);
    const float projection[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.42f, 0.42f, 0, 1};
    glLoadMatrixf(projection);
    glMatrixMode(GL_MODELVIEW);

    const float corners[4][3] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    const float surfaceAt[2] = {0.0625f, 0.0625f}; // middle of surface texel (0, 0)
    const float noiseAt[3] = {0.1f, 0.1f, 0.1f};   // times 3: middle of noise texel (0, 0, 0)
    const float normal[3] = {0, 0, 1};
    struct TCase {
        float Time;
        float ShadowColor;
        int Surface;    // surface texel on the diagonal, moved by L / 4
        int Reflection; // mirror texel on the diagonal, (0.42 + L / 2) / 1.5
    };
    const TCase cases[] = {
        {0.0f, 1.0f, 0, 2}, // noise (0,0,0) = 0
        {1.0f, 1.0f, 1, 3}, // y drifts by 0.3: noise (0,1,0) = 128
        {2.0f, 0.5f, 2, 4}, // and z by 0.18 per second: noise (0,1,1) = 255
    };
    for (const char* program : {"water", "water_shadow"}) {
        const TGLSLShader& shader = Manager->GetShader(program);
        shader.Enable();
        glUniform1iARB(Uniform(shader, "mirror"), 0);
        glUniform1iARB(Uniform(shader, "mirror_surface"), 1);
        glUniform1iARB(Uniform(shader, "noise"), 2);
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(program) + " at time " + std::to_string(c.Time));
            glUniform1fARB(Uniform(shader, "time"), c.Time);
            glUniform1fARB(Uniform(shader, "shadowcolor"), c.ShadowColor);
            std::uint8_t rgba[4];
            DrawQuad(corners, surfaceAt, noiseAt, normal, rgba);
            const auto surface = SurfaceTexel(c.Surface, c.Surface);
            const auto mirror = std::string(program) == "water"
                                    ? MirrorTexel(c.Reflection, c.Reflection)
                                    : std::array<std::uint8_t, 3>{0, 0, 0};
            const float tint[3] = {0.8f, 0.9f, 1.0f};
            TRgb expected;
            for (std::size_t i = 0; i < 3; ++i) {
                expected[i] = (mirror[i] + surface[i]) / 255.0f * tint[i] * c.ShadowColor;
            }
            // "alpha" is never set, so the floor writes 0.
            ExpectColour(rgba, expected, 0.0f);
        }
    }
}

TEST_F(ShaderPrograms, BallLooksUpTheObjectNormalAndLightsItWithSheen) {
    // Faces +X, -X, +Y, -Y, +Z, -Z.
    const TRgb faces[6] = {{0.5f, 0.4f, 0.3f}, {0.4f, 0.3f, 0.2f}, {0.9f, 0.9f, 0.9f},
                           {0.9f, 0.9f, 0.9f}, {0.3f, 0.5f, 0.6f}, {0.9f, 0.9f, 0.9f}};
    CubeMap(faces);
    Texture2D(GL_TEXTURE1, 2, [](int, int) { return std::array<std::uint8_t, 3>{102, 102, 102}; });
    const float base = 102 / 255.0f * 0.15f;

    // A quarter turn about y: object x becomes eye -z, object z eye x. The quad
    // lies in the object plane x = 0.5, at eye depth -0.5, facing the eye.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(90, 0, 1, 0);
    const float corners[4][3] = {{0.5f, -1, -1}, {0.5f, -1, 1}, {0.5f, 1, 1}, {0.5f, 1, -1}};
    const TGLSLShader& shader = Manager->GetShader("cubemap");
    shader.Enable();
    glUniform1iARB(Uniform(shader, "cubemap"), 0);
    glUniform1iARB(Uniform(shader, "basemap"), 1);
    // In the eye's space the light sits at (0, 0, 10): straight in front of the quad.
    glUniform4fARB(Uniform(shader, "light"), -10, 0, 0, 1);
    glColor4f(0.1f, 0.1f, 0.1f, 1.0f);

    const float ambient = 0.2f, diffuseColour = 0.1f, specular = 0.5f;
    const float gsheen[3] = {0.4f, 0.35f, 0.3f}, esheen[3] = {0.1f, 0.2f, 0.5f};
    struct TCase {
        const char* What;
        float Normal[3]; // object space
        int Face;        // cube face it looks up
        float Diffuse;
        float Sheen[3];
    };
    const TCase cases[] = {
        // Eye normal towards the eye and the light: full diffuse and the glow term.
        {"facing",
         {-1, 0, 0},
         1,
         1.0f,
         {specular * gsheen[0], specular * gsheen[1], specular * gsheen[2]}},
        // Eye normal away from the eye: no diffuse and no glow (base clamped at 0).
        {"turned away", {1, 0, 0}, 0, 0.0f, {0, 0, 0}},
        // Eye normal across the view: only the environment sheen, dot(L, V) = 1.
        {"edge on",
         {0, 0, 1},
         4,
         0.0f,
         {specular * esheen[0], specular * esheen[1], specular * esheen[2]}},
    };
    const float unused[3] = {0, 0, 0};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        std::uint8_t rgba[4];
        DrawQuad(corners, unused, unused, c.Normal, rgba);
        TRgb expected;
        for (std::size_t i = 0; i < 3; ++i) {
            const float light = ambient + diffuseColour * c.Diffuse + c.Sheen[i];
            expected[i] = faces[c.Face][i] * light * 1.5f + base;
        }
        ExpectColour(rgba, expected, 1.0f);
    }
}

} // namespace
