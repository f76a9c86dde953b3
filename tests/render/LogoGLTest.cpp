// The logo pass on the real driver: with its texture it lays the logo in the
// lower right corner; without it (a damaged installation) it draws nothing,
// rather than a quad of whatever texture happens to be bound.
#include "render/Scene.h"

#include "tests/helpers/GLTestSuite.h"
#include "tests/helpers/ImageFixtures.h"
#include "textures/glTextureManager.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

struct Logo : TGLTestSuite {
    static int Red(int x, int y) {
        std::uint8_t rgba[4] = {};
        Context->Pixel(x, y, rgba);
        return rgba[0];
    }
};

// A pixel inside the logo's corner of the 640 x 480 layout, on the test's
// square frame buffer, and one well outside it.
constexpr int InsideX = TTestGLContext::Size * 600 / 640, InsideY = 2;
constexpr int OutsideX = 4, OutsideY = TTestGLContext::Size - 4;

// Clears to black and leaves a plain white texture bound and enabled on unit
// 0, as the passes before the logo may.
GLuint BindStrayTexture() {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    GLuint stray = 0;
    glGenTextures(1, &stray);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, stray);
    const unsigned char white[4 * 4] = {255, 255, 255, 255, 255, 255, 255, 255,
                                        255, 255, 255, 255, 255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glEnable(GL_TEXTURE_2D);
    return stray;
}

TEST_F(Logo, WithoutItsTextureNothingIsDrawn) {
    TTextureManager textures; // the texture folder had no logo
    const GLuint stray = BindStrayTexture();
    DrawOverlay(textures);
    glFinish();
    EXPECT_EQ(Red(InsideX, InsideY), 0) << "a quad of the stray texture was drawn";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    glDeleteTextures(1, &stray);
}

TEST_F(Logo, WithItsTextureTheCornerShowsIt) {
    namespace fs = std::filesystem;
    const fs::path folder =
        fs::temp_directory_path() / ("pendix-logo-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    TFixtureImage red{2, 2, 4, std::vector<std::uint8_t>(16, 255)};
    for (int p = 0; p < 4; ++p)
        red.Pixels[std::size_t(p * 4 + 1)] = red.Pixels[std::size_t(p * 4 + 2)] = 0;
    WriteFileBytes(folder / "newtonstrip.tga", MakeTga(red));
    TTextureManager textures;
    textures.AddTexture((folder / "newtonstrip.tga").string(), LogoTextureName);
    fs::remove_all(folder);
    ASSERT_GE(textures.IndexOf(LogoTextureName), 0);

    const GLuint stray = BindStrayTexture();
    DrawOverlay(textures);
    glFinish();
    EXPECT_GT(Red(InsideX, InsideY), 150) << "80 % of the red logo over black";
    EXPECT_EQ(Red(OutsideX, OutsideY), 0);
    glDeleteTextures(1, &stray);
}

} // namespace
