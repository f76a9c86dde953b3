// Cube-map mipmaps built on the CPU: the box filter's rounding on known
// texels, and on the real driver the whole chain of every face against the
// driver's own glGenerateMipmap, byte for byte.
#include "render/CubeMipmaps.h"

#include "render/Capabilities.h"
#include "tests/helpers/GLTestSuite.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// Each case one 2 x 2 block (the same value in R, G, B and A) and the texel it
// gives; the first five are what llvmpipe's glGenerateMipmap gave for them.
TEST(HalveRgba, RoundsAsALinearBlitDoes) {
    struct TCase {
        std::array<int, 4> Block; // top left, top right, bottom left, bottom right
        int Texel;
    };
    const std::vector<TCase> cases = {
        {{103, 115, 243, 6}, 117},   {{198, 81, 88, 71}, 110},   {{105, 255, 70, 43}, 119},
        {{74, 205, 38, 210}, 132},   {{236, 186, 14, 235}, 168}, {{0, 0, 0, 0}, 0},
        {{255, 255, 255, 255}, 255}, {{0, 1, 0, 0}, 1},          {{0, 255, 0, 0}, 64},
    };
    for (const TCase& c : cases) {
        std::vector<std::uint8_t> src(2 * 2 * 4);
        for (int i = 0; i < 4; ++i) {
            for (int channel = 0; channel < 4; ++channel) {
                src[std::size_t(4 * i + channel)] = std::uint8_t(c.Block[std::size_t(i)]);
            }
        }
        std::uint8_t dst[4] = {};
        HalveRgba(src.data(), 2, dst);
        for (int channel = 0; channel < 4; ++channel) {
            EXPECT_EQ(int(dst[channel]), c.Texel)
                << c.Block[0] << " " << c.Block[1] << " " << c.Block[2] << " " << c.Block[3];
        }
    }
}

// In a 4 x 4 image each output texel comes from the block below it, and each
// channel from the same channel.
TEST(HalveRgba, EachTexelFromItsOwnBlockAndChannel) {
    std::vector<std::uint8_t> src(4 * 4 * 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const int block = (y / 2) * 2 + x / 2;
            for (int channel = 0; channel < 4; ++channel) {
                src[std::size_t((y * 4 + x) * 4 + channel)] = std::uint8_t(10 * block + channel);
            }
        }
    }
    std::uint8_t dst[2 * 2 * 4] = {};
    HalveRgba(src.data(), 4, dst);
    for (int block = 0; block < 4; ++block) {
        for (int channel = 0; channel < 4; ++channel) {
            EXPECT_EQ(int(dst[4 * block + channel]), 10 * block + channel)
                << "block " << block << ", channel " << channel;
        }
    }
}

using CubeMipmaps = TGLTestSuite;

// Every level of every face of a cube map (RGB bytes, level after level).
std::vector<std::uint8_t> ReadChain(GLuint cubeMap, int side) {
    std::vector<std::uint8_t> texels;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cubeMap);
    for (int face = 0; face < 6; ++face) {
        for (int n = side, level = 0; n >= 1; n /= 2, ++level) {
            const std::size_t bytes = std::size_t(n) * std::size_t(n) * 3;
            texels.resize(texels.size() + bytes);
            glGetTexImage(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), level, GL_RGB,
                          GL_UNSIGNED_BYTE, texels.data() + texels.size() - bytes);
        }
    }
    return texels;
}

// A cube map of noise at level 0, every smaller level allocated and black.
GLuint NoiseCubeMap(int side, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> texels(std::size_t(side) * std::size_t(side) * 3);
    GLuint cubeMap = 0;
    glGenTextures(1, &cubeMap);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cubeMap);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int face = 0; face < 6; ++face) {
        const GLenum target = GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face);
        for (std::uint8_t& byte : texels) {
            byte = std::uint8_t(random());
        }
        glTexImage2D(target, 0, GL_RGB8, side, side, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
        const std::vector<std::uint8_t> black(texels.size() / 4, 0);
        for (int n = side / 2, level = 1; n >= 1; n /= 2, ++level) {
            glTexImage2D(target, level, GL_RGB8, n, n, 0, GL_RGB, GL_UNSIGNED_BYTE, black.data());
        }
    }
    return cubeMap;
}

// On llvmpipe the chain built here is the driver's own, byte for byte, at the
// face sizes the quality levels use.
TEST_F(CubeMipmaps, TheChainBuiltHereIsTheDriversOwn) {
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    ASSERT_TRUE(renderer && IsLlvmpipe(renderer)) << "llvmpipe is the driver built for";
    for (const int side : {256, 128, 64}) {
        const GLuint byDriver = NoiseCubeMap(side, unsigned(side));
        glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
        const GLuint byHand = NoiseCubeMap(side, unsigned(side));
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        BuildCubeMipmapsOnCpu(byHand, side);
        GLint pack = 0, unpack = 0;
        glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
        EXPECT_EQ(pack, 4) << "pixel storage as found";
        EXPECT_EQ(unpack, 4) << "pixel storage as found";
        const std::vector<std::uint8_t> expected = ReadChain(byDriver, side);
        const std::vector<std::uint8_t> built = ReadChain(byHand, side);
        ASSERT_EQ(built.size(), expected.size());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < built.size(); ++i) {
            differing += built[i] != expected[i] ? 1 : 0;
        }
        EXPECT_EQ(differing, 0u) << side << " texels a face, of " << built.size() << " bytes";
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        glDeleteTextures(1, &byDriver);
        glDeleteTextures(1, &byHand);
    }
}

} // namespace
