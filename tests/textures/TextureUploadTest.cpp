// Loading files into GL textures on the real driver: LastTexture, 1D for one row,
// mipmaps, pixels read back intact, and the loaders' message boxes.
#include "textures/Textures.h"

#include "platform/MessageBox.h"
#include "tests/helpers/ImageFixtures.h"
#include "tests/helpers/TestGLContext.h"

#include <gtest/gtest.h>

namespace {

// RecordMessage is installed as a plain function and can't capture anything, so what it collects
// lives at namespace scope. SetUp empties the list before each test.
std::vector<std::pair<std::string, std::string>> Messages;

void RecordMessage(const std::string& caption, const std::string& text) {
    Messages.emplace_back(caption, text);
}

// All tests of the suite share one GL context, so bindings, enables, pixel-store settings and
// LastTexture carry over from one test to the next. A test that changes such state has to put it
// back itself.
class TextureUpload : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        Context = new TTestGLContext;
        SetMessageBoxFunction(RecordMessage);
    }
    static void TearDownTestSuite() {
        SetMessageBoxFunction(nullptr);
        delete Context;
    }
    // A fatal failure here makes GoogleTest skip the test body, so a context that reports an error
    // stops the test before its first GL call.
    void SetUp() override {
        ASSERT_EQ(Context->Error(), "");
        Messages.clear();
        Dir = testing::TempDir() + "texture_upload";
        std::filesystem::create_directories(Dir);
    }
    // The ending of the name matters: LoadTexture picks the decoder by it, not by the bytes.
    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        WriteFileBytes(Dir / name, bytes);
        return (Dir / name).string();
    }
    static TTestGLContext* Context;
    std::filesystem::path Dir;
};

TTestGLContext* TextureUpload::Context = nullptr;

// Asks about whichever texture is bound to the target, so it relies on LoadTexture leaving its
// texture bound. A query that GL rejects writes nothing, and the -1 then fails the comparison.
GLint LevelParameter(GLenum target, GLint level, GLenum name) {
    GLint value = -1;
    glGetTexLevelParameteriv(target, level, name, &value);
    return value;
}

GLint TextureParameter(GLenum target, GLenum name) {
    GLint value = -1;
    glGetTexParameteriv(target, name, &value);
    return value;
}

TEST_F(TextureUpload, LastTextureDescribesEachLoad) {
    // Format follows the channel count (4 gives GL_RGBA, 3 gives GL_RGB) and Target follows the
    // height (1 gives GL_TEXTURE_1D), whatever the file type.
    struct TCase {
        const char* Name;
        std::vector<std::uint8_t> Bytes;
        GLenum Format, Target;
        int Width, Height;
    };
    const TCase cases[] = {
        {"a.tga", MakeTga(MakeTestPicture(256, 256, 4)), GL_RGBA, GL_TEXTURE_2D, 256, 256},
        {"b.jpg", MakeJpeg(MakeTestPicture(256, 256, 3)), GL_RGB, GL_TEXTURE_2D, 256, 256},
        {"c.bmp", MakeBmp(MakeTestPicture(300, 200, 3)), GL_RGB, GL_TEXTURE_2D, 300, 200},
        {"d.tga", MakeTga(MakeTestPicture(64, 1, 3), {.Rle = true}), GL_RGB, GL_TEXTURE_1D, 64, 1},
        {"e.jpg", MakeJpeg(MakeTestPicture(64, 1, 3)), GL_RGB, GL_TEXTURE_1D, 64, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        GLuint id = 0;
        ASSERT_TRUE(LoadTexture(Write(c.Name, c.Bytes), id, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR));
        EXPECT_NE(id, 0u);
        EXPECT_EQ(LastTexture.TextureID, id);
        EXPECT_EQ(LastTexture.Format, c.Format);
        EXPECT_EQ(LastTexture.Target, c.Target);
        // The picture's own size is expected. For c.bmp that is 300 x 200, no powers of two, so
        // GLU may scale the uploaded level to another size.
        EXPECT_EQ(LastTexture.Width, c.Width);
        EXPECT_EQ(LastTexture.Height, c.Height);
        // Left bound and enabled on the active unit, the other target off.
        EXPECT_TRUE(glIsEnabled(c.Target));
        // With both targets enabled, fixed-function GL samples the 2D one. d.tga follows three 2D
        // loads, so its 1D texture would stay hidden if the load left GL_TEXTURE_2D on.
        EXPECT_FALSE(glIsEnabled(c.Target == GL_TEXTURE_2D ? GL_TEXTURE_1D : GL_TEXTURE_2D));
        GLint bound = 0;
        glGetIntegerv(c.Target == GL_TEXTURE_2D ? GL_TEXTURE_BINDING_2D : GL_TEXTURE_BINDING_1D,
                      &bound);
        EXPECT_EQ(GLuint(bound), id);
        glDeleteTextures(1, &id);
    }
    EXPECT_TRUE(Messages.empty());
}

TEST_F(TextureUpload, TwoDimensionsGetTheCallersFiltersAndAFullMipmapChain) {
    GLuint id = 0;
    ASSERT_TRUE(LoadTexture(Write("m.tga", MakeTga(MakeTestPicture(16, 8, 4))), id, GL_LINEAR,
                            GL_LINEAR_MIPMAP_LINEAR));
    EXPECT_EQ(TextureParameter(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(TextureParameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(TextureParameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(LevelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA8);
    // 16 x 8 down to 1 x 1: levels 0 to 4.
    EXPECT_EQ(LevelParameter(GL_TEXTURE_2D, 4, GL_TEXTURE_WIDTH), 1);
    // The height is already 1 at level 3 (8, 4, 2, 1) and stays there while the width takes its
    // fourth halving.
    EXPECT_EQ(LevelParameter(GL_TEXTURE_2D, 4, GL_TEXTURE_HEIGHT), 1);
    glDeleteTextures(1, &id);
}

// The caller asks for the same linear filters as in the 2D test, so nearest filtering here shows
// that the 1D path overrides the arguments.
TEST_F(TextureUpload, OneRowIsA1DTextureWithNearestFilteringAndEdgeClamping) {
    GLuint id = 0;
    ASSERT_TRUE(LoadTexture(Write("s.tga", MakeTga(MakeTestPicture(64, 1, 4))), id, GL_LINEAR,
                            GL_LINEAR_MIPMAP_LINEAR));
    EXPECT_EQ(TextureParameter(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(TextureParameter(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(TextureParameter(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    // 64 needs six halvings to reach 1, so the full chain is built although GL_NEAREST samples
    // level 0 alone.
    EXPECT_EQ(LevelParameter(GL_TEXTURE_1D, 6, GL_TEXTURE_WIDTH), 1);
    glDeleteTextures(1, &id);
}

// Three-byte pixels in rows whose length is no multiple of four: with the default
// unpack alignment every row after the first would arrive shifted. Widths 1 and 2 are
// powers of two, so GLU uploads them unscaled and level 0 reads back exactly.
TEST_F(TextureUpload, OddRowLengthRgbArrivesIntact) {
    // Rows of 3 and 6 bytes, which an alignment of 4 would take for 4 and 8.
    for (int width : {1, 2}) {
        const TFixtureImage picture = MakeTestPicture(width, 8, 3);
        // As std::string, the name is compared with == by its text; a const char* would compare
        // addresses.
        for (const std::string name : {"odd.bmp", "odd.tga"}) {
            SCOPED_TRACE(name + " width " + std::to_string(width));
            const auto bytes = name == "odd.bmp" ? MakeBmp(picture) : MakeTga(picture);
            GLuint id = 0;
            ASSERT_TRUE(LoadTexture(Write(name, bytes), id, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR));
            // Fatal on purpose: back is sized for the unscaled picture, and a larger level 0 would
            // make glGetTexImage write past its end.
            ASSERT_EQ(LevelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH), width);
            std::vector<std::uint8_t> back(picture.Pixels.size());
            // back has no row padding. At the default of 4, width 2 would need 7 * 8 + 6 = 62
            // bytes where back holds 48. The default is set again after the read because the
            // context is shared.
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, back.data());
            glPixelStorei(GL_PACK_ALIGNMENT, 4);
            EXPECT_EQ(back, picture.Pixels);
            GLint alignment = 0;
            glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
            EXPECT_EQ(alignment, 4) << "the upload restores the caller's alignment";
            glDeleteTextures(1, &id);
        }
    }
}

TEST_F(TextureUpload, RefusalsShowTheirMessageAndKeepTheCallersName) {
    const TFixtureImage picture = MakeTestPicture(4, 4, 3);
    GLuint first = 0;
    ASSERT_TRUE(LoadTexture(Write("ok.tga", MakeTga(MakeTestPicture(8, 8, 4))), first, GL_LINEAR,
                            GL_LINEAR_MIPMAP_LINEAR));
    // A successful load fills LastTexture first, so the loop can tell that a refused load left it
    // alone.
    const TTextureInfo before = LastTexture;
    struct TCase {
        std::string FileName, Caption, Text;
    };
    const std::string missing = (Dir / "none.bmp").string();
    const std::string grey = Write("grey.tga", MakeTga(picture, {.ImageType = 3}));
    const std::string eight = Write("eight.bmp", MakeBmp(picture, {.BitCount = 8}));
    const TCase cases[] = {
        {missing, "BMP Unit", "Error opening " + missing},
        {grey, "TGA File Error",
         "Couldn't load \"" + grey + "\". Only 24 and 32bit TGA supported."},
        {eight, "BMP Unit", "Only 24 bit bitmaps supported"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.FileName);
        Messages.clear();
        // An arbitrary name that no load has returned here; it must survive the refusal.
        GLuint id = 77;
        EXPECT_FALSE(LoadTexture(c.FileName, id, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR));
        EXPECT_EQ(id, 77u);
        // Fatal because Messages[0] is read next. The list is cleared for each case, so the count
        // covers this load alone.
        ASSERT_EQ(Messages.size(), 1u);
        EXPECT_EQ(Messages[0].first, c.Caption);
        EXPECT_EQ(Messages[0].second, c.Text);
        EXPECT_EQ(LastTexture.TextureID, before.TextureID);
        EXPECT_EQ(LastTexture.Format, before.Format);
    }
    // Unknown endings: false, no message, name untouched.
    Messages.clear();
    GLuint id = 77;
    // Both files hold valid JPEG data, so only the ending can be the reason for the refusal.
    EXPECT_FALSE(LoadTexture(Write("p.jpeg", MakeJpeg(picture)), id, GL_LINEAR, GL_LINEAR));
    EXPECT_FALSE(LoadTexture(Write("p.png", MakeJpeg(picture)), id, GL_LINEAR, GL_LINEAR));
    EXPECT_EQ(id, 77u);
    EXPECT_TRUE(Messages.empty());
    // Deleted last: while this texture lives, GL can't hand out its name again, so a refused load
    // that stored a new name in LastTexture would fail the TextureID check.
    glDeleteTextures(1, &first);
}

} // namespace
