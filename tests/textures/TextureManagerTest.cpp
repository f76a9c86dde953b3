// The texture manager on real files and the real driver: folder scans, entry names,
// log lines, case-insensitive binding, the alpha test rule and deletion.
#include "textures/glTextureManager.h"

#include "platform/MessageBox.h"
#include "tests/helpers/ImageFixtures.h"
#include "tests/helpers/TestGLContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>

namespace {

// Filled by RecordMessage, a plain function without access to the fixture, and emptied in SetUp
// before each test.
std::vector<std::string> Messages;

// Takes the place of the message box, so a texture that does not load leaves its text here for the
// test to check. The caption is dropped.
void RecordMessage(const std::string&, const std::string& text) {
    Messages.push_back(text);
}

class TextureManager : public testing::Test {
  protected:
    // One context serves the whole suite. It has to exist before any test touches GL, and outlive
    // the managers, whose destructors delete textures.
    static void SetUpTestSuite() {
        Context = new TTestGLContext;
        SetMessageBoxFunction(RecordMessage);
    }
    static void TearDownTestSuite() {
        SetMessageBoxFunction(nullptr);
        delete Context;
    }
    // A texture folder: the JPEG and the TGA of "water", a two-dot name, a folder that
    // matches the mask, a 32-bit TGA with alpha and a JPEG that does not load.
    void SetUp() override {
        // A failed ASSERT in SetUp makes gtest skip the test body, so no GL call runs without a
        // context.
        ASSERT_EQ(Context->Error(), "");
        Messages.clear();
        Dir = std::filesystem::path(testing::TempDir()) / "texture_manager";
        // Clears what an earlier run left behind; extra files would change the entries and the
        // log.
        std::filesystem::remove_all(Dir);
        std::filesystem::create_directories(Dir / "sub.jpg");
        WriteFileBytes(Dir / "water.jpg", MakeJpeg(MakeTestPicture(8, 8, 3)));
        WriteFileBytes(Dir / "water.tga", MakeTga(MakeTestPicture(4, 4, 4)));
        WriteFileBytes(Dir / "metal.old.jpg", MakeJpeg(MakeTestPicture(16, 8, 3)));
        WriteFileBytes(Dir / "newtonstrip.tga", MakeTga(MakeTestPicture(8, 2, 4), {.Rle = true}));
        WriteFileBytes(Dir / "broken.jpg", {1, 2, 3});
        WriteFileBytes(Dir / "notes.txt", {1});
    }
    // The order matters: JPEGs come first and so win a name that both kinds use. The upper-case
    // mask also has to find the lower-case .tga files.
    void Fill(TTextureManager& manager) {
        manager.AddTextureDirectory(Dir.string(), "*.jpg");
        manager.AddTextureDirectory(Dir.string(), "*.TGA");
    }
    static TTestGLContext* Context;
    std::filesystem::path Dir;
};

TTestGLContext* TextureManager::Context = nullptr;

GLint Integer(GLenum name) {
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

TEST_F(TextureManager, ScansJpegsThenTgasAndLogsEachFile) {
    // The messages name files without their folder, and the working directory has to be the same
    // after the scans as before.
    const std::filesystem::path before = std::filesystem::current_path();
    TTextureManager manager;
    Fill(manager);
    EXPECT_EQ(std::filesystem::current_path(), before);
    // Entry per loadable or unloadable file, named up to the first "."; the JPEG "water"
    // came first, so the TGA of the same name is not loaded.
    const char* const expected[] = {"broken", "metal", "water", "newtonstrip"};
    // The three lists run in parallel: one index stands for the same texture in each.
    ASSERT_EQ(manager.Names.size(), std::size(expected));
    ASSERT_EQ(manager.TextureIDs.size(), std::size(expected));
    ASSERT_EQ(manager.TextureInfos.size(), std::size(expected));
    for (int i = 0; i < int(std::size(expected)); ++i) {
        EXPECT_EQ(manager.IndexOf(expected[i]), i) << expected[i];
    }
    // "broken" keeps its entry although its file did not load; texture 0 marks it.
    EXPECT_EQ(manager.TextureIDs[0], 0u);
    EXPECT_EQ(Messages, std::vector<std::string>{"Couldn't load JPG - \"broken.jpg\""});
    EXPECT_EQ(manager.TextureInfos[1].Width, 16);
    EXPECT_EQ(manager.TextureInfos[2].Format, GLenum(GL_RGB));
    // Width 8 belongs to water.jpg; the TGA of that name is 4 wide.
    EXPECT_EQ(manager.TextureInfos[2].Width, 8);
    EXPECT_EQ(manager.TextureInfos[3].Format, GLenum(GL_RGBA));
    // Starts at 1 because entry 0 has no texture.
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(manager.TextureInfos[i].TextureID, manager.TextureIDs[i]);
        EXPECT_TRUE(glIsTexture(manager.TextureIDs[i]));
    }

    const std::string stamp = R"(\d\d:\d\d:\d\d : TextureManager->AddTexture->)";
    // Each file leaves two log lines: its bare entry name, then a line with time and outcome. Six
    // names make twelve lines. The folder "sub.jpg" matches the mask but is logged as not found,
    // and notes.txt matches neither mask and leaves no line.
    const std::string lines[] = {
        "broken",      stamp + R"("broken")",
        "metal",       stamp + R"("metal")",
        "sub",         stamp + R"("sub"->File not found)",
        "water",       stamp + R"("water")",
        "newtonstrip", stamp + R"("newtonstrip")",
        "water",       stamp + R"("water"->Already in list)",
    };
    ASSERT_EQ(manager.Log.size(), std::size(lines));
    for (std::size_t i = 0; i < std::size(lines); ++i) {
        // regex_match has to cover the whole line, so extra text before or after also fails.
        EXPECT_TRUE(std::regex_match(manager.Log[i], std::regex(lines[i])))
            << manager.Log[i] << " / " << lines[i];
    }
}

TEST_F(TextureManager, AddTextureOfAMissingFileMakesNoEntry) {
    TTextureManager manager;
    EXPECT_EQ(manager.AddTexture((Dir / "water.jpg").string(), "water"), 0);
    EXPECT_EQ(manager.AddTexture((Dir / "metal.old.jpg").string(), "metal"), 1);
    // A missing file returns 0, which is also the index of the first entry. Only IndexOf, with its
    // -1, tells the two apart.
    EXPECT_EQ(manager.AddTexture((Dir / "gone.jpg").string(), "gone"), 0);
    // Already listed as "water": names are compared without regard to case, the existing index
    // comes back and the TGA is not loaded.
    EXPECT_EQ(manager.AddTexture((Dir / "water.tga").string(), "WATER"), 0);
    EXPECT_EQ(manager.TextureIDs.size(), 2u);
    EXPECT_EQ(manager.IndexOf("gone"), -1);
}

TEST_F(TextureManager, AFolderThatCannotBeEnteredIsAnErrorAndTheDirectoryStays) {
    const std::filesystem::path before = std::filesystem::current_path();
    TTextureManager manager;
    EXPECT_THROW(manager.AddTextureDirectory((Dir / "none").string(), "*.jpg"),
                 std::filesystem::filesystem_error);
    // The exception must not leave the process in another directory, since relative paths depend
    // on it.
    EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST_F(TextureManager, BindsByNameInAnyCaseWithTheAlphaTestForRgbaOnly) {
    TTextureManager manager;
    Fill(manager);
    const GLuint strip = manager.TextureIDs[std::size_t(manager.IndexOf("newtonstrip"))];
    const GLuint metal = manager.TextureIDs[std::size_t(manager.IndexOf("metal"))];
    const GLuint water = manager.TextureIDs[std::size_t(manager.IndexOf("water"))];

    // The name may carry an ending; it finds the entry "newtonstrip" all the same.
    manager.BindTexture("newtonstrip.tga", GL_TEXTURE0);
    EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(GLuint(Integer(GL_TEXTURE_BINDING_2D)), strip);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_EQ(Integer(GL_ALPHA_TEST_FUNC), GL_GREATER);
    GLfloat reference = 0;
    glGetFloatv(GL_ALPHA_TEST_REF, &reference);
    // With GL_GREATER, fragments of alpha 0.1 or less are discarded.
    EXPECT_FLOAT_EQ(reference, 0.1f);

    // A JPEG counts as opaque: the alpha test goes off again. The unit stays active.
    manager.BindTexture("METAL", GL_TEXTURE1);
    EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE1);
    EXPECT_EQ(GLuint(Integer(GL_TEXTURE_BINDING_2D)), metal);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));

    // Unknown names change nothing: not the unit, not the binding, not the alpha test.
    for (const char* unknown : {"newtonstrip2", "nothing.tga", ""}) {
        manager.BindTexture(unknown, GL_TEXTURE2);
        EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE1) << unknown;
        EXPECT_EQ(GLuint(Integer(GL_TEXTURE_BINDING_2D)), metal) << unknown;
    }
    manager.BindTexture("Water.JPG", GL_TEXTURE1);
    EXPECT_EQ(GLuint(Integer(GL_TEXTURE_BINDING_2D)), water);
    // The context is shared with the other tests, so the state goes back. GL_TEXTURE_2D is enabled
    // per unit and has to be switched off on both; the alpha test is common to all units.
    glActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_ALPHA_TEST);
}

TEST_F(TextureManager, DestroyDeletesItsTextures) {
    auto manager = std::make_unique<TTextureManager>();
    Fill(*manager);
    // A copy, because the manager's own list is gone after the reset.
    const std::vector<GLuint> ids = manager->TextureIDs;
    manager.reset();
    for (GLuint id : ids) {
        EXPECT_FALSE(glIsTexture(id)) << id;
    }
}

// Pure string functions: this test stands outside the fixture and needs neither context nor
// folder.
TEST(TextureNames, EntryNamesAndMasks) {
    EXPECT_EQ(TextureEntryName("metal.old.jpg"), "metal");
    EXPECT_EQ(TextureEntryName("water"), "water");
    // The name ends at the first dot, so a leading dot leaves nothing.
    EXPECT_EQ(TextureEntryName(".hidden.tga"), "");
    struct TCase {
        const char* Name;
        const char* Mask;
        bool Matches;
    };
    // `*` may stand for no characters, so ".jpg" matches "*.jpg", but "jpg" lacks the dot. `?`
    // needs exactly one: "ab.jpg" fits "?b.*" and "b.jpg" does not. In "m*l.j*" the stars take
    // "eta" and "pg" of "metal.jpg".
    const TCase cases[] = {
        {"water.jpg", "*.jpg", true},   {"WATER.JPG", "*.jpg", true},
        {"a.jpg.bak", "*.jpg", false},  {"a.tga", "*.jpg", false},
        {"jpg", "*.jpg", false},        {".jpg", "*.jpg", true},
        {"a.b.jpg", "*.jpg", true},     {"ab.jpg", "?b.*", true},
        {"b.jpg", "?b.*", false},       {"metal.jpg", "m*l.j*", true},
        {"metal.jpg", "m*x.j*", false}, {"x", "*", true},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(MatchesFileMask(c.Name, c.Mask), c.Matches) << c.Name << " " << c.Mask;
    }
}

} // namespace
