// pendix-inspect image, run as a program on files the test writes: the JSON, the pixels
// of --rgba, and one line on stderr with status 1 for every refusal.
#include "tests/helpers/ImageFixtures.h"
#include "tests/helpers/RunCommand.h"
#include "tests/helpers/ToolRefusal.h"

#include <gtest/gtest.h>

namespace {

class InspectImage : public testing::Test {
  protected:
    // Removing the folder clears the pixels file of earlier runs too, so what a test reads back
    // was written during that test.
    void SetUp() override {
        Dir = std::filesystem::path(testing::TempDir()) / "inspect_image";
        std::filesystem::remove_all(Dir);
        std::filesystem::create_directories(Dir);
    }
    // Takes the arguments by value because the program and its subcommand are inserted in front of
    // them.
    TCommandRun Run(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {PENDIX_INSPECT, "image"});
        return RunCommand(arguments, Dir);
    }
    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        WriteFileBytes(Dir / name, bytes);
        return (Dir / name).string();
    }
    std::filesystem::path Dir;
};

TEST_F(InspectImage, PrintsWhatTheUploadWouldGetAndWritesThosePixels) {
    const TFixtureImage rgba = MakeTestPicture(5, 3, 4);
    const TFixtureImage row = MakeTestPicture(3, 1, 3);
    // Three pixels make a 9-byte row, which a BMP file pads to 12; the expected output is the 9
    // bytes without padding. The single row also gives the 1D target.
    struct TCase {
        std::string File;
        std::string Json;
        std::vector<std::uint8_t> Pixels; // empty: not compared (JPEG is lossy)
    };
    // The first case is compressed and stored top row first, yet must give the same pixels as the
    // source picture. The second has an upper-case ending. The third shows that format and
    // pixel_format can differ: a JPEG is decoded to four bytes per pixel but uploaded as GL_RGB.
    const TCase cases[] = {
        {Write("a.tga", MakeTga(rgba, {.Rle = true, .TopDown = true})),
         R"({"width": 5, "height": 3, "format": "GL_RGBA", "target": "GL_TEXTURE_2D", )"
         R"("pixel_format": "GL_RGBA", "bytes_per_pixel": 4})",
         rgba.Pixels},
        {Write("b.BMP", MakeBmp(row)),
         R"({"width": 3, "height": 1, "format": "GL_RGB", "target": "GL_TEXTURE_1D", )"
         R"("pixel_format": "GL_RGB", "bytes_per_pixel": 3})",
         row.Pixels},
        {Write("c.jpg", MakeJpeg(MakeTestPicture(9, 4, 3))),
         R"({"width": 9, "height": 4, "format": "GL_RGB", "target": "GL_TEXTURE_2D", )"
         R"("pixel_format": "GL_RGBA", "bytes_per_pixel": 4})",
         {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File);
        // The cases share this path, but their outputs are 60, 9 and 144 bytes long, so one left
        // by the previous case can't pass for the current one.
        const std::string pixels = (Dir / "pixels").string();
        const TCommandRun run = Run({c.File, "--rgba", pixels});
        EXPECT_EQ(run.Status, 0) << run.Err;
        EXPECT_EQ(run.Out, c.Json + "\n");
        EXPECT_EQ(run.Err, "");
        const std::string written = ReadFileText(pixels);
        if (!c.Pixels.empty()) {
            EXPECT_EQ(std::vector<std::uint8_t>(written.begin(), written.end()), c.Pixels);
        } else {
            // Width 9 times height 4 times 4 bytes: 144, although the source picture has three
            // channels.
            EXPECT_EQ(written.size(), 9u * 4u * 4u);
        }
    }
}

TEST_F(InspectImage, RefusalsAreOneLineNamingTheFileAndStatusOne) {
    const TFixtureImage picture = MakeTestPicture(64, 64, 3);
    std::vector<std::uint8_t> jpeg = MakeJpeg(picture);
    // Cutting the encoded file in half keeps its start intact, so the decoder accepts it and runs
    // out of data later. junk.jpg, in contrast, has the two-byte start marker and nothing usable
    // after it.
    jpeg.resize(jpeg.size() / 2);
    struct TCase {
        std::string File;
        std::string Reason;
    };
    // p.png is refused for its name, so its single byte doesn't matter; the other written files
    // have accepted endings and are refused for their content.
    const TCase cases[] = {
        {Write("grey.tga", MakeTga(picture, {.ImageType = 3})), "Only 24 and 32bit TGA supported."},
        {Write("short.tga", {0, 0, 2}), "shorter than 18 bytes"},
        {Write("half.jpg", jpeg), "Premature end of JPEG file"},
        {Write("junk.jpg", {0xFF, 0xD8, 0x00}), "Couldn't load JPG"},
        {Write("top.bmp", MakeBmp(picture, {.TopDown = true})), "Top-down bitmaps not supported"},
        {Write("p.png", {1}), "not a BMP, JPG or TGA file name"},
        {(Dir / "missing.bmp").string(), "Error opening"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File);
        ExpectRefusal(Run({c.File}), c.File, c.Reason);
    }
}

} // namespace
