// LoadDDS on the real driver with volumes built in the test: what it uploads and
// everything it refuses (nothing uploaded then), through both the stream and the
// in-memory reader; and the noise texture made from the embedded volume.
#include "textures/DDS.h"

#include "platform/Resources.h"
#include "tests/helpers/ImageFixtures.h"
#include "tests/helpers/GLTestSuite.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using DDS = TGLTestSuite;

// Reads one property of a mip level of the 3D texture bound to the active unit. The value starts
// at -1, so a query that fails with a GL error cannot pass for the 0 that marks a level without an
// image.
GLint Level(GLint level, GLenum name) {
    GLint value = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_3D, level, name, &value);
    return value;
}

// Works on the bound 3D texture like Level, with the same -1 for a failed query.
GLint Parameter(GLenum name) {
    GLint value = -1;
    glGetTexParameteriv(GL_TEXTURE_3D, name, &value);
    return value;
}

// `count` must cover the whole of level 0, because glGetTexImage writes the full image without
// knowing the buffer's size. Pack alignment 1 keeps the rows tight: at GL's default of 4, a row 3
// texels wide would take 4 bytes and the read would run past the vector.
std::vector<std::uint8_t> Texels3D(std::size_t count) {
    std::vector<std::uint8_t> texels(count);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_3D, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, texels.data());
    return texels;
}

// Runs one of the two readers on a fresh bound 3D texture; the texture stays bound.
bool LoadInto(GLuint& texture, int reader, const std::vector<std::uint8_t>& bytes,
              std::string& reason) {
    // The name is handed out before the reader runs, so the caller can inspect and delete the
    // texture after a refusal too.
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_3D, texture);
    // Reader 0 is the stream overload; any other number takes the in-memory one. Both get the same
    // bytes and must give the same result.
    if (reader == 0) {
        std::istringstream stream(std::string(bytes.begin(), bytes.end()));
        return LoadDDS(stream, &reason);
    }
    return LoadDDS(std::span(bytes), &reason);
}

TEST_F(DDS, VolumesOfAnySizeUploadAsLuminance8Texels) {
    // Odd widths would be read with padded rows at the default unpack alignment.
    const std::uint32_t sizes[][3] = {{4, 4, 4}, {3, 5, 2}, {1, 1, 7}};
    for (int reader : {0, 1}) {
        for (const auto& size : sizes) {
            SCOPED_TRACE(testing::Message() << "reader " << reader << ", " << size[0] << " x "
                                            << size[1] << " x " << size[2]);
            // The first factor is widened so that the whole product is computed in size_t; 3 x 5 x
            // 2 gives 30 texels.
            const std::size_t count = std::size_t(size[0]) * size[1] * size[2];
            auto header = dds::LuminanceVolumeHeader(size[0], size[1], size[2]);
            header.MipMapCount = 3; // one level is read whatever the count says
            GLuint texture = 0;
            std::string reason;
            // Five bytes more than the volume needs are appended: surplus data is accepted, and
            // the comparison below covers only the first `count` texels.
            ASSERT_TRUE(LoadInto(texture, reader, MakeDds(header, count + 5), reason)) << reason;
            EXPECT_EQ(Level(0, GL_TEXTURE_WIDTH), GLint(size[0]));
            EXPECT_EQ(Level(0, GL_TEXTURE_HEIGHT), GLint(size[1]));
            EXPECT_EQ(Level(0, GL_TEXTURE_DEPTH), GLint(size[2]));
            EXPECT_EQ(Level(0, GL_TEXTURE_INTERNAL_FORMAT), GL_LUMINANCE8);
            EXPECT_EQ(Texels3D(count), DdsTexels(count));
            GLint alignment = 0;
            glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
            // 4 is GL's default. A load must leave it in place, or later uploads that rely on it
            // would read their rows wrongly.
            EXPECT_EQ(alignment, 4);
            glDeleteTextures(1, &texture);
        }
    }
}

// Each case spoils one aspect of a valid 4 x 4 x 4 volume, so the reason found in the message
// belongs to that aspect.
TEST_F(DDS, RefusalsUploadNothing) {
    const auto good = dds::LuminanceVolumeHeader(4, 4, 4);
    // Changes a copy of the good header, so no case carries over into the next.
    auto with = [&](auto change) {
        dds::THeader header = good;
        change(header);
        return header;
    };
    // 100 bytes end inside the 128 that the magic number and header take together.
    std::vector<std::uint8_t> shortHeader = MakeDds(good, 64);
    shortHeader.resize(100);
    struct TCase {
        const char* What;
        std::vector<std::uint8_t> Bytes;
        std::string Reason;
    };
    // Reason is a part of the expected message. Two cases share "overflows": three sides of
    // 0xFFFFFFFF exceed 64 bits when multiplied, while 0x80000000 x 4 x 4 fits but the side is one
    // more than a signed 32-bit GL size can hold. The huge claim passes both limits, 4 x 4 x 2^30
    // = 17179869184, and fails for want of data.
    const TCase cases[] = {
        {"magic", MakeDds(with([](auto& h) { h.MagicNumber = 0x20534445; }), 64), "magic"},
        {"header size", MakeDds(with([](auto& h) { h.Size = 123; }), 64), "header size 123"},
        {"no pixel format flag",
         MakeDds(with([](auto& h) { h.Flags &= ~dds::FlagPixelFormat; }), 64), "flags"},
        {"no caps flag", MakeDds(with([](auto& h) { h.Flags &= ~dds::FlagCaps; }), 64), "flags"},
        {"2-D image", MakeDds(with([](auto& h) { h.Flags &= ~dds::FlagDepth; }), 64),
         "not a volume"},
        {"depth 0", MakeDds(with([](auto& h) { h.Depth = 0; }), 64), "not a volume"},
        {"24-bit RGB",
         MakeDds(with([](auto& h) {
                     // The 192 data bytes are 64 texels of 3 bytes, the right amount for this
                     // format, so the format alone is the ground for refusal.
                     h.PixelFormatFlags = dds::PixelRGB;
                     h.RGBBitCount = 24;
                 }),
                 192),
         "8-bit luminance"},
        {"16-bit luminance", MakeDds(with([](auto& h) { h.RGBBitCount = 16; }), 128),
         "8-bit luminance"},
        {"luminance and alpha",
         MakeDds(with([](auto& h) { h.PixelFormatFlags |= dds::PixelAlphaPixels; }), 64),
         "8-bit luminance"},
        {"compressed",
         MakeDds(with([](auto& h) {
                     h.PixelFormatFlags = dds::PixelFourCC;
                     h.FourCC = 0x31545844; // DXT1
                 }),
                 64),
         "8-bit luminance"},
        {"no texels", MakeDds(with([](auto& h) { h.Width = 0; }), 64), "no texels"},
        {"texel count overflows",
         MakeDds(with([](auto& h) { h.Width = h.Height = h.Depth = 0xFFFFFFFF; }), 64),
         "overflows"},
        {"side beyond GL's sizes", MakeDds(with([](auto& h) { h.Width = 0x80000000; }), 64),
         "overflows"},
        {"short header", shortHeader, "shorter than the 128-byte"},
        {"empty", {}, "shorter than the 128-byte"},
        {"short data", MakeDds(good, 63), "shorter than its 64 bytes"},
        {"data for a huge claim", MakeDds(with([](auto& h) { h.Depth = 1 << 30; }), 64),
         "shorter than its 17179869184 bytes"},
    };
    for (int reader : {0, 1}) {
        for (const TCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "reader " << reader << ": " << c.What);
            GLuint texture = 0;
            std::string reason;
            EXPECT_FALSE(LoadInto(texture, reader, c.Bytes, reason));
            EXPECT_NE(reason.find(c.Reason), std::string::npos) << reason;
            // A texture that has never been given an image reports width 0 at level 0, which shows
            // that the refusal came before the upload.
            EXPECT_EQ(Level(0, GL_TEXTURE_WIDTH), 0);
            glDeleteTextures(1, &texture);
        }
    }
}

TEST_F(DDS, NoiseTextureHoldsTheEmbeddedVolume) {
    glActiveTexture(GL_TEXTURE1); // the set-up selects unit 0 itself
    const GLuint texture = CreateNoiseTexture();
    ASSERT_NE(texture, 0u);
    GLint unit = 0, bound = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    glGetIntegerv(GL_TEXTURE_BINDING_3D, &bound);
    // The call has to select unit 0 from whatever unit was active; the binding query below
    // therefore reads unit 0 as well.
    EXPECT_EQ(unit, GL_TEXTURE0);
    EXPECT_EQ(GLuint(bound), texture);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_3D));
    EXPECT_EQ(Level(0, GL_TEXTURE_WIDTH), 128);
    EXPECT_EQ(Level(0, GL_TEXTURE_HEIGHT), 128);
    EXPECT_EQ(Level(0, GL_TEXTURE_DEPTH), 128);
    EXPECT_EQ(Level(0, GL_TEXTURE_INTERNAL_FORMAT), GL_LUMINANCE8);
    EXPECT_EQ(Level(1, GL_TEXTURE_WIDTH), 0); // one level only
    // GL's default minifying filter needs mipmaps, and with level 0 alone the texture would be
    // incomplete. GL_LINEAR makes the single level enough.
    EXPECT_EQ(Parameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(Parameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R}) {
        EXPECT_EQ(Parameter(wrap), GL_REPEAT);
    }
    const TResource resource = FindResourceData("NOISEVOLUME", "DDS");
    // The resource is a complete DDS file: 128 bytes up to the texels, then one byte for each of
    // the 128 x 128 x 128 texels.
    ASSERT_EQ(resource.Size, 128u + 128u * 128u * 128u);
    const std::vector<std::uint8_t> expected(resource.Data + 128, resource.Data + resource.Size);
    EXPECT_TRUE(Texels3D(expected.size()) == expected);
    glDeleteTextures(1, &texture);
}

} // namespace
