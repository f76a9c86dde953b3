// The sky texture as the build wrote it, held against the view it is drawn
// in: the window shows 90 degrees across, so a 1920-pixel-wide window gives
// 16.8 pixels per degree at its centre. A texture much coarser than that is
// magnified into blocks, and the hills' nearly level outlines into stairs
// one texel row high.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979;
// Pixels per degree at the centre of a 1920-wide view of 90 degrees.
const double kViewPixelsPerDegree = 960.0 / std::tan(kPi / 4) * kPi / 180.0;
// Bilinear filtering hides texels up to about this size on screen.
constexpr double kLargestUnseenTexel = 1.5;

struct TSky {
    int Width = 0, Height = 0;
    std::vector<float> Luma; // 0..255, row 0 straight up
    float At(int x, int y) const { return Luma[size_t(y) * size_t(Width) + size_t(x)]; }
};

TSky ReadBuiltSky() {
    const std::filesystem::path file =
        std::filesystem::path(PENDIX_TEST_DATA_DIR) / "textures" / "envmap2.jpg";
    int width = 0, height = 0, channels = 0;
    stbi_uc* rgb = stbi_load(file.string().c_str(), &width, &height, &channels, 3);
    TSky sky;
    if (!rgb) {
        ADD_FAILURE() << "cannot read " << file << ": " << stbi_failure_reason();
        return sky;
    }
    sky.Width = width;
    sky.Height = height;
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i)
        sky.Luma.push_back(0.299f * rgb[i * 3] + 0.587f * rgb[i * 3 + 1] + 0.114f * rgb[i * 3 + 2]);
    stbi_image_free(rgb);
    return sky;
}

// The row of a latitude (degrees, up positive) in an equirectangular picture.
int RowOf(const TSky& sky, double latitude) {
    return int(std::lround((90.0 - latitude) / 180.0 * sky.Height));
}

// The picture covers the whole sphere with square texels, each no larger
// on a 1920-wide screen than filtering can hide, across and up.
TEST(SkyTexture, TexelsAreSmallerThanTheEyeSeesAt1920Wide) {
    const TSky sky = ReadBuiltSky();
    ASSERT_GT(sky.Height, 0);
    EXPECT_EQ(sky.Width, 2 * sky.Height) << "360 by 180 degrees";
    const double across = kViewPixelsPerDegree * 360.0 / sky.Width;
    const double up = kViewPixelsPerDegree * 180.0 / sky.Height;
    EXPECT_LE(across, kLargestUnseenTexel) << "screen pixels per texel, across";
    EXPECT_LE(up, kLargestUnseenTexel) << "screen pixels per texel, up: the outlines' stair step";
}

// The hills' outline near the horizon is drawn at the texture's own
// resolution, not spread over many texels as an enlarged small picture
// would be. In each sampled column the sharpest one-row change of brightness
// between 3 degrees below and 8 above the horizon is the outline; where that
// outline is clear (20 of 255 over the six rows around it), the one row
// carries at least half of the change. Measured: 0.96 of the change in the
// median column as generated, 0.24 for a quarter-size picture enlarged.
TEST(SkyTexture, HillOutlineIsSharpAtTheTexel) {
    const TSky sky = ReadBuiltSky();
    ASSERT_GT(sky.Height, 0);
    const int top = RowOf(sky, 8.0), bottom = RowOf(sky, -3.0);
    ASSERT_GT(bottom - top, 8);
    int columns = 0, clear = 0, sharp = 0;
    for (int x = 0; x < sky.Width; x += std::max(1, sky.Width / 512)) {
        int edge = top;
        float step = 0;
        for (int y = top; y < bottom; ++y) {
            const float d = std::fabs(sky.At(x, y + 1) - sky.At(x, y));
            if (d > step) {
                step = d;
                edge = y;
            }
        }
        float low = sky.At(x, edge), high = low;
        for (int y = std::max(0, edge - 2); y <= std::min(sky.Height - 1, edge + 3); ++y) {
            low = std::min(low, sky.At(x, y));
            high = std::max(high, sky.At(x, y));
        }
        ++columns;
        if (high - low < 20.0f)
            continue;
        ++clear;
        if (step >= 0.5f * (high - low))
            ++sharp;
    }
    EXPECT_GE(clear, columns * 3 / 4) << "columns with a clear outline, of " << columns;
    EXPECT_GE(sharp, clear * 3 / 4) << "sharp outlines, of " << clear;
}

} // namespace
