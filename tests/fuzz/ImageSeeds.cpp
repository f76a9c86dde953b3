// Seed files of the image fuzz targets (bmp, jpeg, tga): small valid pictures in each
// layout the decoders handle and a few damaged ones, from the test fixtures.
#include "tests/helpers/ImageFixtures.h"

#include <string>
#include <utility>

namespace {

using TSeed = std::pair<std::string, std::vector<std::uint8_t>>;

// Drops count bytes from the end of its own copy, so the caller's bytes stay whole.
std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> bytes, std::size_t count) {
    // The sizes are unsigned, so a plain subtraction would wrap to a huge length when count
    // exceeds the size. Here 150 bytes cut by 200 give an empty file, and 150 cut by 3 give 147.
    bytes.resize(bytes.size() > count ? bytes.size() - count : 0);
    return bytes;
}

// Each name becomes a path under dir, so names must be unique within one list.
void WriteSeeds(const std::filesystem::path& dir, const std::vector<TSeed>& seeds) {
    // Makes missing parent folders too and accepts a folder that already exists, so a second run
    // into the same place works.
    std::filesystem::create_directories(dir);
    for (const TSeed& seed : seeds) {
        WriteFileBytes(dir / seed.first, seed.second);
    }
}

} // namespace

void WriteImageSeeds(const std::filesystem::path& dir) {
    // Five 3-byte pixels make a 15-byte row, which BMP pads to 16, so a reader that ignores the
    // padding would drift from the second row on.
    const TFixtureImage rgb = MakeTestPicture(5, 3, 3);
    const TFixtureImage rgba = MakeTestPicture(3, 4, 4);
    const TFixtureImage stripes = MakeStripedPicture(3, 5, 4, 4);
    WriteSeeds(dir / "bmp", {
                                {"odd-width.bmp", MakeBmp(rgb)},
                                {"one-row.bmp", MakeBmp(MakeTestPicture(7, 1, 3))},
                                {"palette.bmp", MakeBmp(rgb, {.PaletteEntries = 2})},
                                {"8bit.bmp", MakeBmp(rgb, {.BitCount = 8})},
                                {"top-down.bmp", MakeBmp(rgb, {.TopDown = true})},
                                {"cut.bmp", Cut(MakeBmp(rgb), 1)},
                            });
    WriteSeeds(dir / "jpeg", {
                                 {"colour.jpg", MakeJpeg(MakeTestPicture(8, 8, 3))},
                                 {"grey.jpg", MakeJpeg(MakeTestPicture(9, 5, 3), true)},
                                 {"cut.jpg", Cut(MakeJpeg(MakeTestPicture(16, 16, 3)), 200)},
                             });
    // The ID field lies between the TGA header and the pixel data, so a length of 9 moves the
    // pixels nine bytes further in.
    WriteSeeds(dir / "tga", {
                                {"rgb.tga", MakeTga(rgb)},
                                {"rgba.tga", MakeTga(rgba)},
                                {"rle.tga", MakeTga(stripes, {.Rle = true})},
                                {"rle-top-down.tga", MakeTga(rgb, {.Rle = true, .TopDown = true})},
                                {"id-field.tga", MakeTga(rgba, {.IdLength = 9})},
                                {"rle-cut.tga", Cut(MakeTga(stripes, {.Rle = true}), 3)},
                            });
}
