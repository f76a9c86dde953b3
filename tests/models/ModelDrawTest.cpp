// Model drawing on the real GL driver: the state a material applies, what a model's
// display list puts on screen (draw order, culling convention, triangles without a
// material), texture loading by path and name, and deletion of GL names.
#include "models/gl3ds.h"
#include "platform/MessageBox.h"
#include "tests/helpers/ImageFixtures.h"
#include "tests/helpers/TestGLContext.h"
#include "tests/models/ModelFixtures.h"
#include "textures/Textures.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace writer3ds;

std::vector<std::string> Messages;
void CaptureMessage(const std::string& caption, const std::string& text) {
    Messages.push_back(caption + ": " + text);
}

// Clears the frame buffer to black and sets the fixed state the pixel tests start
// from: orthographic view of [-1, 1]^2, lighting and depth test off, culling of front
// faces selected (as the scene draws models) but not enabled, no texture, white.
void ResetDrawState() {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_TEXTURE_2D);
    glColor4f(1, 1, 1, 1);
}

class ModelDraw : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        Gl = new TTestGLContext();
        SetMessageBoxFunction(CaptureMessage);
    }
    static void TearDownTestSuite() {
        delete Gl;
        Gl = nullptr;
    }
    void SetUp() override {
        ASSERT_EQ(Gl->Error(), "");
        ResetDrawState();
        Messages.clear();
    }
    static std::unique_ptr<TAll3dsMesh> Load(const Scene& scene, const std::string& path = "") {
        auto model = std::make_unique<TAll3dsMesh>();
        model->TexturePath = path;
        const auto bytes = Encode(scene);
        model->Read3ds(std::span<const std::uint8_t>(bytes));
        return model;
    }
    static void ExpectPixel(int x, int y, int r, int g, int b) {
        std::uint8_t p[4];
        Gl->Pixel(x, y, p);
        EXPECT_NEAR(p[0], r, 2) << "at " << x << "," << y;
        EXPECT_NEAR(p[1], g, 2) << "at " << x << "," << y;
        EXPECT_NEAR(p[2], b, 2) << "at " << x << "," << y;
    }
    static TTestGLContext* Gl;
};
TTestGLContext* ModelDraw::Gl = nullptr;

Material Coloured(const std::string& name, Colour diffuse, int transparency = 0) {
    Material m;
    m.Name = name;
    m.Diffuse = diffuse;
    m.TransparencyPercent = transparency;
    return m;
}

void ExpectFloats(GLenum what, const float* expected, int n, const char* label) {
    float got[4] = {};
    glGetFloatv(what, got);
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(got[i], expected[i], 1e-6) << label << " [" << i << "]";
}

void ExpectMaterial(GLenum what, const float* expected, const char* label) {
    float got[4] = {};
    glGetMaterialfv(GL_FRONT, what, got);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(got[i], expected[i], 1e-6) << label << " [" << i << "]";
    glGetMaterialfv(GL_BACK, what, got);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(got[i], expected[i], 1e-6) << label << " back [" << i << "]";
}

TEST_F(ModelDraw, ApplySetsTheMaterialsState) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    struct TCase {
        const char* Name;
        bool HasAmbient, TwoSided, HasTexture;
        float Alpha;
        float Colour[4]; // current colour = ambient used
    } cases[] = {
        {"ambient flag", true, false, false, 1.0f, {0.2f, 0.3f, 0.4f, 1}},
        {"no ambient flag: half the diffuse", false, false, false, 1.0f, {0.3f, 0.4f, 0.5f, 1}},
        {"translucent", false, false, false, 0.5f, {0.3f, 0.4f, 0.5f, 0.5f}},
        {"two-sided", true, true, false, 1.0f, {0.2f, 0.3f, 0.4f, 1}},
        {"textured", true, false, true, 1.0f, {0.2f, 0.3f, 0.4f, 1}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        T3dsMaterial m;
        m.HasAmbient = c.HasAmbient;
        m.TwoSided = c.TwoSided;
        m.HasTexture = c.HasTexture;
        m.Texture = texture;
        m.Alpha = c.Alpha;
        m.Ambient = {0.2f, 0.3f, 0.4f};
        m.Diffuse = {0.6f, 0.8f, 1.0f};
        m.Specular = {0.7f, 0.6f, 0.5f};
        // Start from the opposite of every state the material sets: unit 0 without
        // a texture, unit 1 active with one enabled (Apply disables on the active unit).
        glActiveTexture(GL_TEXTURE0);
        glDisable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, 0);
        glActiveTexture(GL_TEXTURE1);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        glEnable(GL_ALPHA_TEST);
        if (c.TwoSided)
            glEnable(GL_CULL_FACE);
        else
            glDisable(GL_CULL_FACE);

        m.Apply();
        m.Texture = 0; // the texture is deleted by the test, not by this material

        GLint unit = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
        EXPECT_EQ(unit, c.HasTexture ? GL_TEXTURE0 : GL_TEXTURE1);
        EXPECT_EQ(glIsEnabled(GL_BLEND), c.Alpha < 1 ? GL_TRUE : GL_FALSE);
        EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
        EXPECT_EQ(glIsEnabled(GL_CULL_FACE), c.TwoSided ? GL_FALSE : GL_TRUE);
        if (c.Alpha < 1) {
            GLint src = 0, dst = 0;
            glGetIntegerv(GL_BLEND_SRC, &src);
            glGetIntegerv(GL_BLEND_DST, &dst);
            EXPECT_EQ(src, GL_SRC_ALPHA);
            EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
        }
        ExpectFloats(GL_CURRENT_COLOR, c.Colour, 4, "current colour");
        const float ambient[4] = {c.Colour[0], c.Colour[1], c.Colour[2], 1};
        const float diffuse[4] = {0.6f, 0.8f, 1.0f, c.Alpha};
        const float specular[4] = {0.7f, 0.6f, 0.5f, 1};
        const float emission[4] = {0, 0, 0, 1};
        ExpectMaterial(GL_AMBIENT, ambient, "ambient");
        ExpectMaterial(GL_DIFFUSE, diffuse, "diffuse");
        ExpectMaterial(GL_SPECULAR, specular, "specular");
        ExpectMaterial(GL_EMISSION, emission, "emission");
        float shininess = 0;
        glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
        EXPECT_EQ(shininess, 1.0f);

        glActiveTexture(GL_TEXTURE1);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        glDisable(GL_TEXTURE_2D);
        glActiveTexture(GL_TEXTURE0);
        EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), c.HasTexture ? GL_TRUE : GL_FALSE);
        GLint bound = -1;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(bound, c.HasTexture ? static_cast<GLint>(texture) : 0);
    }
    glDeleteTextures(1, &texture);
}

// A translucent mesh first in the file is drawn after the opaque one, from the
// display list: the translucent blue blends over red instead of being overdrawn.
TEST_F(ModelDraw, DisplayListDrawsTranslucentMeshesLast) {
    Scene s;
    s.Materials = {Coloured("Red", {1, 0, 0}), Coloured("Blue", {0, 0, 1}, 50)};
    Mesh glass = MakeSquareMesh("Glass", -1, 1);
    glass.Groups = {{"Blue", {0, 1}}};
    Mesh base = MakeSquareMesh("Base", -1, 1);
    base.Groups = {{"Red", {0, 1}}};
    s.Meshes = {glass, base};
    auto model = Load(s);
    model->BuildDisplayList();
    ASSERT_NE(model->DisplayList, 0u);
    EXPECT_TRUE(glIsList(model->DisplayList));

    model->Draw();
    // Red drawn as half its diffuse (no ambient flag): 128; blue over it at alpha
    // 0.5: (0.5 * 0.5, 0, 0.5 * 0.5).
    ExpectPixel(32, 32, 64, 0, 64);

    // The list holds the drawing: changing the model afterwards changes nothing.
    model->GetMaterial(0)->Diffuse = {0, 1, 0};
    ResetDrawState();
    model->Draw();
    ExpectPixel(32, 32, 64, 0, 64);
}

// Models are drawn with front faces culled: the outside of a closed mesh written
// counter-clockwise from outside (z up) faces the viewer; culling back faces
// instead would show its far side.
TEST_F(ModelDraw, FrontFaceCullingShowsTheOutsideOfClosedMeshes) {
    Scene s = MakeCubeScene();
    s.Materials = {Coloured("Near", {1, 0, 0}), Coloured("Far", {0, 0, 1}),
                   Coloured("Side", {0, 1, 0})};
    // File y = 1 becomes model z = 1, the side facing the viewer on +z.
    s.Meshes[0].Groups = {{"Near", {6, 7}}, {"Far", {4, 5}}, {"Side", {0, 1, 2, 3, 8, 9, 10, 11}}};
    auto model = Load(s);
    model->BuildDisplayList();
    const struct {
        GLenum Cull;
        int R, B;
    } cases[] = {{GL_FRONT, 128, 0}, {GL_BACK, 0, 128}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Cull == GL_FRONT ? "front" : "back");
        ResetDrawState();
        glCullFace(c.Cull);
        model->Draw();
        ExpectPixel(48, 48, c.R, 0, c.B); // cube centre (0.5, 0.5) in [-1, 1]^2
    }
}

// Triangles whose group names no defined material, and meshes without groups,
// are drawn with the state in force: no material is applied for them.
TEST_F(ModelDraw, TrianglesWithoutAMaterialKeepTheCurrentState) {
    Scene s;
    s.Materials = {Coloured("Red", {1, 0, 0})};
    Mesh undefined = MakeSquareMesh("Undefined", -1, 0);
    undefined.Groups = {{"Nope", {0, 1}}};
    Mesh ungrouped = MakeSquareMesh("Ungrouped", 0, 1);
    s.Meshes = {undefined, ungrouped};
    auto model = Load(s);
    ASSERT_EQ(model->GetMesh(0)->FaceMaterials, (std::vector<std::uint16_t>{65535, 65535}));
    glColor3f(0, 1, 0);
    model->Draw(); // no display list: drawn mesh by mesh
    ExpectPixel(16, 32, 0, 255, 0);
    ExpectPixel(48, 32, 0, 255, 0);
}

TEST_F(ModelDraw, TexturesComeFromTheLowerCasedPathAndName) {
    const std::filesystem::path dir = "/tmp/pendix_model_textures";
    std::filesystem::create_directories(dir);
    WriteFileBytes(dir / "chrome.tga", MakeTga(MakeTestPicture(4, 4, 4)));
    WriteFileBytes(dir / "detail.jpg", MakeJpeg(MakeTestPicture(8, 8, 3)));

    Scene s;
    Material chrome = Coloured("Chrome", {1, 1, 1});
    chrome.TextureFile = "CHROME.TGA";
    Material detail = Coloured("Steel detail", {1, 1, 1});
    detail.TextureFile = "Chrome.Tga";
    Material capital = Coloured("Detail", {1, 1, 1});
    capital.TextureFile = "chrome.tga";
    Material missing = Coloured("Missing", {1, 1, 1});
    missing.TextureFile = "nothere.tga";
    s.Materials = {chrome, detail, capital, missing};
    auto model = Load(s, "/TMP/Pendix_Model_Textures/");
    EXPECT_TRUE(model->FileName.empty());

    const T3dsMaterial& m0 = *model->GetMaterial(0);
    EXPECT_NE(m0.Texture, 0u);
    EXPECT_TRUE(glIsTexture(m0.Texture));
    EXPECT_EQ(m0.DetailTexture, 0u);
    EXPECT_EQ(m0.TextureFormat, static_cast<uint32_t>(GL_RGBA));

    // "detail" in the name loads detail.jpg too; the format is of the last load.
    const T3dsMaterial& m1 = *model->GetMaterial(1);
    EXPECT_NE(m1.Texture, 0u);
    EXPECT_NE(m1.DetailTexture, 0u);
    EXPECT_TRUE(glIsTexture(m1.DetailTexture));
    EXPECT_EQ(m1.TextureFormat, static_cast<uint32_t>(GL_RGB));

    // The test for "detail" is case-sensitive.
    const T3dsMaterial& m2 = *model->GetMaterial(2);
    EXPECT_NE(m2.Texture, 0u);
    EXPECT_EQ(m2.DetailTexture, 0u);

    // A file that cannot be loaded is reported and leaves the name 0.
    const T3dsMaterial& m3 = *model->GetMaterial(3);
    EXPECT_EQ(m3.Texture, 0u);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_NE(Messages[0].find("/tmp/pendix_model_textures/nothere.tga"), std::string::npos)
        << Messages[0];
}

TEST_F(ModelDraw, DestroyingAModelDeletesItsListAndTextures) {
    const std::filesystem::path dir = "/tmp/pendix_model_textures";
    std::filesystem::create_directories(dir);
    WriteFileBytes(dir / "plain.tga", MakeTga(MakeTestPicture(4, 4, 3)));
    Scene s = MakeCubeScene();
    s.Materials[0].TextureFile = "plain.tga";
    auto model = Load(s, dir.string() + "/");
    model->BuildDisplayList();
    const GLuint first = model->DisplayList;
    const GLuint texture = model->GetMaterial(0)->Texture;
    ASSERT_TRUE(glIsList(first));
    ASSERT_TRUE(glIsTexture(texture));

    model->BuildDisplayList(); // a second build replaces the first list
    const GLuint second = model->DisplayList;
    ASSERT_TRUE(glIsList(second));
    if (second != first) {
        EXPECT_FALSE(glIsList(first));
    }

    model.reset();
    EXPECT_FALSE(glIsList(second));
    EXPECT_FALSE(glIsTexture(texture));
}

} // namespace
