// The image decoders on bytes built in memory: no GL, no files, no message boxes.
#include "textures/Textures.h"

#include "tests/helpers/ImageFixtures.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The format pair is passed separately because the layout of the decoded bytes and the format the
// texture counts as can differ, as they do for JPEG. A failed ASSERT leaves only this helper; the
// calling test goes on with its next case.
void ExpectImage(const TDecodeResult& result, const TFixtureImage& expected, GLenum pixelFormat,
                 GLenum textureFormat) {
    ASSERT_TRUE(result.Ok) << result.Refusal.Text;
    EXPECT_EQ(result.Image.Width, expected.Width);
    EXPECT_EQ(result.Image.Height, expected.Height);
    EXPECT_EQ(result.Image.PixelFormat, pixelFormat);
    EXPECT_EQ(result.Image.TextureFormat, textureFormat);
    EXPECT_EQ(result.Image.Pixels, expected.Pixels);
}

// Widths 1, 2, 3, 5 and 7 leave 3, 2, 3, 1 and 3 padding bytes per BMP row.
TEST(DecodeBMP, ReadsPaddedRowsBottomUpAsRgb) {
    // Width 4 is the case without padding: 4 x 3 = 12 bytes is already a multiple of 4.
    for (int width : {1, 2, 3, 4, 5, 7}) {
        SCOPED_TRACE(width);
        const TFixtureImage picture = MakeTestPicture(width, 3, 3);
        ExpectImage(DecodeBMP(MakeBmp(picture), "a.bmp"), picture, GL_RGB, GL_RGB);
    }
}

TEST(DecodeBMP, SkipsTheColourTable) {
    const TFixtureImage picture = MakeTestPicture(3, 2, 3);
    TBmpOptions options;
    // The colour table lies between the headers and the pixels. A decoder that ignored it would
    // take table bytes for the first pixels and shift the whole picture.
    options.PaletteEntries = 2;
    ExpectImage(DecodeBMP(MakeBmp(picture, options), "a.bmp"), picture, GL_RGB, GL_RGB);
}

// Each case spoils one property of a valid 5 x 4 file. Its rows take 15 bytes padded to 16, so the
// file has 54 bytes of headers and 64 of pixel data.
TEST(DecodeBMP, RefusesWhatItCannotReadWithAMessage) {
    const TFixtureImage picture = MakeTestPicture(5, 4, 3);
    struct TCase {
        const char* Name;
        std::function<std::vector<std::uint8_t>()> Bytes;
        const char* Text;
    };
    // The returned lambda runs later, when the loop below calls Bytes. `change` is therefore
    // copied into it, while `picture` can be held by reference because it lives until the test
    // ends.
    auto with = [&](auto change) {
        return [&picture, change] {
            TBmpOptions options;
            change(options);
            return MakeBmp(picture, options);
        };
    };
    // Takes the number of bytes to remove from the end, not the length to keep.
    auto cut = [&](std::size_t bytes) {
        return [&picture, bytes] {
            auto file = MakeBmp(picture);
            file.resize(file.size() - bytes);
            return file;
        };
    };
    // The header case keeps 53 bytes, one fewer than the 54 of the file and info headers. The huge
    // width, 1 << 20 = 1048576, must be refused for its size and not for the data it lacks. Height
    // 5 would need 80 bytes of pixel data where 64 are present.
    const TCase cases[] = {
        {"empty", [] { return std::vector<std::uint8_t>{}; }, "Error reading bitmap header"},
        {"header cut", cut(MakeBmp(picture).size() - 53), "Error reading bitmap header"},
        {"8 bit", with([](TBmpOptions& o) { o.BitCount = 8; }), "Only 24 bit bitmaps supported"},
        {"32 bit", with([](TBmpOptions& o) { o.BitCount = 32; }), "Only 24 bit bitmaps supported"},
        {"RLE", with([](TBmpOptions& o) { o.Compression = 1; }),
         "Compressed bitmaps not supported"},
        {"top-down", with([](TBmpOptions& o) { o.TopDown = true; }),
         "Top-down bitmaps not supported"},
        {"zero width", with([](TBmpOptions& o) { o.Width = 0; }),
         "Bitmaps without pixels not supported"},
        {"negative width", with([](TBmpOptions& o) { o.Width = -5; }),
         "Bitmaps without pixels not supported"},
        {"zero height", with([](TBmpOptions& o) { o.Height = 0; }),
         "Bitmaps without pixels not supported"},
        {"huge", with([](TBmpOptions& o) { o.Width = 1 << 20; }),
         "Bitmaps larger than 16384 pixels not supported"},
        {"palette past end",
         [&] {
             auto file = MakeBmp(picture);
             // Bytes 46 to 49 hold the number of colour table entries. With all bits set, the
             // table would reach far beyond the end of the file.
             file[46] = file[47] = file[48] = file[49] = 0xFF;
             return file;
         },
         "Error reading palette"},
        // Padding counts: one byte short of the last padded row is not enough.
        {"last padding byte missing", cut(1), "Error reading bitmap data"},
        {"taller than data", with([](TBmpOptions& o) { o.Height = 5; }),
         "Error reading bitmap data"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TDecodeResult result = DecodeBMP(c.Bytes(), "a.bmp");
        EXPECT_FALSE(result.Ok);
        EXPECT_EQ(result.Refusal.Caption, "BMP Unit");
        // The whole text is compared, so a changed wording fails here even if the same files are
        // refused.
        EXPECT_EQ(result.Refusal.Text, c.Text);
    }
}

// The same picture is stored in each layout and must come back identical: row order, run-length
// packets and the ID field may leave no trace in the pixels.
TEST(DecodeTGA, ReadsEveryLayoutToTheSamePixels) {
    struct TCase {
        const char* Name;
        int Channels;
        TTgaOptions Options;
    };
    // Options left out keep their defaults. An ID length of 255 is the largest its one-byte field
    // can hold, and the pixels start after that many bytes.
    const TCase cases[] = {
        {"24 bit", 3, {}},
        {"32 bit", 4, {}},
        {"24 bit RLE", 3, {.Rle = true}},
        {"32 bit RLE", 4, {.Rle = true}},
        {"top-down", 4, {.TopDown = true}},
        {"top-down RLE", 3, {.Rle = true, .TopDown = true}},
        {"image ID", 3, {.IdLength = 17}},
        {"image ID RLE", 4, {.Rle = true, .IdLength = 255}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // For TGA the channel count decides both formats, unlike JPEG, whose RGBA bytes count as
        // RGB.
        const GLenum format = c.Channels == 4 ? GL_RGBA : GL_RGB;
        // Stripes of 4 pixels in rows of 3: runs cross row ends; odd width checks packing.
        for (const TFixtureImage& picture :
             {MakeTestPicture(5, 3, c.Channels), MakeStripedPicture(3, 7, c.Channels, 4)}) {
            ExpectImage(DecodeTGA(MakeTga(picture, c.Options), "a.tga"), picture, format, format);
        }
    }
}

TEST(DecodeTGA, RunsStopAtTheLastPixel) {
    // One run packet of 128 pixels for a 2 x 2 image: only four are written.
    TFixtureImage picture = MakeStripedPicture(2, 2, 3, 4);
    std::vector<std::uint8_t> file = MakeTga(picture, {.Rle = true});
    // 18 header bytes and one packet: a count byte and the 3 bytes of the colour that all four
    // pixels share.
    ASSERT_EQ(file.size(), 18u + 4u);
    // The high bit marks a run and the low seven bits hold its length less one, so 0xFF is a run
    // of 128. The decoder has to clip it at the end of the 2 x 2 image.
    file[18] = 0xFF;
    ExpectImage(DecodeTGA(file, "a.tga"), picture, GL_RGB, GL_RGB);
}

TEST(DecodeTGA, RefusesWhatItCannotReadWithAMessage) {
    const TFixtureImage rgb = MakeTestPicture(4, 3, 3);
    struct TCase {
        const char* Name;
        std::vector<std::uint8_t> Bytes;
        // Null stands for the general "Couldn't read file" message, which the files that end too
        // early get. Otherwise it is what follows the quoted file name.
        const char* Ending;
    };
    // Takes the file by value and returns the shortened copy, so `runsShort` can be used for
    // several cases.
    auto cut = [](std::vector<std::uint8_t> bytes, std::size_t count) {
        bytes.resize(bytes.size() - count);
        return bytes;
    };
    std::vector<std::uint8_t> huge = MakeTga(rgb, {.Rle = true});
    // Bytes 12 to 15 are width and height as 16-bit numbers. Both become 65535, which is over the
    // limit of 16384.
    huge[12] = huge[13] = huge[14] = huge[15] = 0xFF;
    // Stripes as long as a row give runs of 4 pixels, each stored as a count byte and 3 colour
    // bytes. Cutting 1 byte breaks the colour of the last run; cutting 4 removes its packet
    // entirely.
    std::vector<std::uint8_t> runsShort = MakeTga(MakeStripedPicture(4, 3, 3, 4), {.Rle = true});
    // In the ID case the file has 18 + 200 + 36 bytes. Without the last 40, all the pixels and 4
    // bytes of the ID are gone. The header-only case removes everything after the first 18 bytes.
    const TCase cases[] = {
        {"grey scale", MakeTga(rgb, {.ImageType = 3}), ". Only 24 and 32bit TGA supported."},
        {"colour mapped", MakeTga(rgb, {.ImageType = 1}), ". Only 24 and 32bit TGA supported."},
        {"colour map present", MakeTga(rgb, {.ColourMapType = 1}),
         ". Colormapped TGA files not supported."},
        {"16 bit", MakeTga(rgb, {.Depth = 16}), ". Only 24 and 32 bit TGA files supported."},
        {"40 bit", MakeTga(rgb, {.Depth = 40}), ". Only 24 and 32 bit TGA files supported."},
        {"zero width", MakeTga(TFixtureImage{0, 3, 3, {}}),
         ". TGA files without pixels not supported."},
        {"too large", huge, ". TGA files larger than 16384 pixels not supported."},
        {"pixels cut", cut(MakeTga(rgb), 1), nullptr},
        {"ID field past end", cut(MakeTga(rgb, {.IdLength = 200}), 40), nullptr},
        {"RLE packet cut", cut(MakeTga(rgb, {.Rle = true}), 2), nullptr},
        {"RLE run pixel cut", cut(runsShort, 1), nullptr},
        {"RLE packets missing", cut(runsShort, 4), nullptr},
        {"RLE header only",
         cut(MakeTga(rgb, {.Rle = true}), MakeTga(rgb, {.Rle = true}).size() - 18), nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TDecodeResult result = DecodeTGA(c.Bytes, "dir/a.tga");
        EXPECT_FALSE(result.Ok);
        EXPECT_EQ(result.Refusal.Caption, "TGA File Error");
        EXPECT_EQ(result.Refusal.Text, c.Ending
                                           ? std::string("Couldn't load \"dir/a.tga\"") + c.Ending
                                           : "Couldn't read file \"dir/a.tga\".");
    }
}

TEST(DecodeTGA, TooShortForTheHeaderIsAnError) {
    // One byte fewer than the 18-byte header. This is thrown as TTextureError, whereas the damaged
    // files above come back as a result with Ok false and a message.
    EXPECT_THROW(DecodeTGA(std::vector<std::uint8_t>(17, 0), "a.tga"), TTextureError);
}

TEST(DecodeJPG, DecodesToRgbaBottomRowFirstCountedAsRgb) {
    // Flat colour blocks survive quality-100 JPEG almost exactly; rows are told apart.
    TFixtureImage picture{16, 16, 3, {}};
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // The picture keeps its bottom row first, so the upper half of the image has the
            // larger y. The edges at 8 fall between JPEG's 8 x 8 blocks.
            const bool top = y >= 8;
            picture.Pixels.insert(picture.Pixels.end(),
                                  {std::uint8_t(top ? 250 : 10), std::uint8_t(x < 8 ? 200 : 40),
                                   std::uint8_t(top ? 30 : 220)});
        }
    }
    // In the grey round the expected value of all three colour channels is the picture's first
    // one.
    for (bool grey : {false, true}) {
        SCOPED_TRACE(grey);
        const TDecodeResult result = DecodeJPG(MakeJpeg(picture, grey), "a.jpg");
        ASSERT_TRUE(result.Ok) << result.Refusal.Text;
        EXPECT_EQ(result.Image.Width, 16);
        EXPECT_EQ(result.Image.Height, 16);
        // The decoder delivers four bytes per pixel, but the image counts as RGB because a JPEG
        // has no alpha.
        EXPECT_EQ(result.Image.PixelFormat, GLenum(GL_RGBA));
        EXPECT_EQ(result.Image.TextureFormat, GLenum(GL_RGB));
        ASSERT_EQ(result.Image.Pixels.size(), 16u * 16u * 4u);
        for (int i = 0; i < 16 * 16; ++i) {
            // Input and output share the pixel index and differ only in stride, 3 bytes against 4,
            // so a flipped picture would fail here.
            const std::uint8_t* in = &picture.Pixels[std::size_t(i) * 3];
            const std::uint8_t* out = &result.Image.Pixels[std::size_t(i) * 4];
            for (int c = 0; c < 3; ++c) {
                // JPEG rounds its values, so a difference of up to 4 is allowed.
                ASSERT_NEAR(out[c], grey ? in[0] : in[c], 4) << "pixel " << i << " channel " << c;
            }
            // The decoder fills in the alpha as fully opaque.
            ASSERT_EQ(out[3], 255);
        }
    }
}

TEST(DecodeJPG, RefusesAnUnreadableHeaderWithAMessage) {
    const std::vector<std::uint8_t> valid = MakeJpeg(MakeTestPicture(8, 8, 3));
    // Nothing at all, three bytes that are no JPEG, and a valid file cut off after 40 bytes,
    // before its header is complete. All three give the same refusal; only failures after the
    // header throw.
    for (std::vector<std::uint8_t> bytes :
         {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{'n', 'o', 't'},
          std::vector<std::uint8_t>(valid.begin(), valid.begin() + 40)}) {
        const TDecodeResult result = DecodeJPG(bytes, "x/a.jpg");
        EXPECT_FALSE(result.Ok);
        EXPECT_EQ(result.Refusal.Caption, "BMP Unit");
        EXPECT_EQ(result.Refusal.Text, "Couldn't load JPG - \"x/a.jpg\"");
    }
}

// The header reads; the data do not: the caller gets libjpeg's message, not a
// message box. Data that stop half-way, at the file's end or at a marker (the
// end-of-image marker here), are an error: libjpeg would make up the rest (a
// file of 470 bytes came out as 9224 x 2048 grey pixels).
TEST(DecodeJPG, DataThatFailAfterTheHeaderAreAnError) {
    const std::vector<std::uint8_t> valid = MakeJpeg(MakeTestPicture(64, 64, 3));
    const std::vector<std::uint8_t> half(valid.begin(),
                                         valid.begin() + std::ptrdiff_t(valid.size() / 2));
    std::vector<std::uint8_t> halfThenEnd = half;
    // 0xFF 0xD9 is JPEG's end-of-image marker. With it the file ends formally, so the lack of data
    // has to be noticed in the compressed data itself.
    halfThenEnd.insert(halfThenEnd.end(), {0xFF, 0xD9});
    const struct {
        const char* Name;
        std::vector<std::uint8_t> Bytes;
        std::string Message;
    } cases[] = {
        {"cut off", half, "Premature end of JPEG file"},
        {"cut off, then the end marker", halfThenEnd, "premature end of data segment"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            DecodeJPG(c.Bytes, "a.jpg");
            // Reached only when DecodeJPG returns, so a decoder that accepts the damaged data
            // fails the test.
            ADD_FAILURE() << "no error";
        } catch (const TTextureError& error) {
            const std::string text = error.what();
            // rfind with position 0 can match only at the start, so this checks that the text
            // begins with the prefix; libjpeg's own message follows it.
            EXPECT_EQ(text.rfind("Couldn't load JPG - \"a.jpg\": ", 0), 0u) << text;
            EXPECT_NE(text.find(c.Message), std::string::npos) << text;
        }
    }
}

TEST(ReadImageFile, ChoosesTheDecoderByTheEndingInAnyCase) {
    const std::filesystem::path dir = testing::TempDir() + "read_image_file";
    std::filesystem::create_directories(dir);
    const TFixtureImage picture = MakeTestPicture(3, 2, 3);
    WriteFileBytes(dir / "a.Jpg", MakeJpeg(picture));
    WriteFileBytes(dir / "b.JPG", MakeJpeg(picture));
    WriteFileBytes(dir / "c.bMp", MakeBmp(picture));
    WriteFileBytes(dir / "d.TGA", MakeTga(picture));
    // e.jpeg and f.png hold a valid JPEG, so only their endings can be the ground for refusing
    // them.
    WriteFileBytes(dir / "e.jpeg", MakeJpeg(picture));
    WriteFileBytes(dir / "f.png", MakeJpeg(picture));
    for (const char* name : {"a.Jpg", "b.JPG", "c.bMp", "d.TGA"}) {
        EXPECT_TRUE(ReadImageFile((dir / name).string()).Ok) << name;
    }
    // "g" is never written, yet it gets the same empty text as the other two and not a message
    // about a missing file: a name without a known ending has no loader to report one.
    for (const char* name : {"e.jpeg", "f.png", "g"}) {
        const TDecodeResult result = ReadImageFile((dir / name).string());
        EXPECT_FALSE(result.Ok) << name;
        EXPECT_EQ(result.Refusal.Text, "") << name;
    }
}

// Names that are no file: missing ones, and folders named like an image.
TEST(ReadImageFile, MissingFilesGetEachLoadersMessage) {
    const std::string missing = testing::TempDir() + "missing/x";
    const std::string folder = testing::TempDir() + "folder_images/x";
    for (const char* ending : {".bmp", ".jpg", ".tga"}) {
        // Creates x.bmp, x.jpg and x.tga as directories. The names exist, but cannot be read as
        // files, and must give the same messages as the missing ones.
        std::filesystem::create_directories(folder + ending);
    }
    struct TCase {
        std::string FileName, Caption, Text;
    };
    // The texts differ by loader, down to the two spaces in the TGA one. A missing JPEG gets the
    // same words as one with an unreadable header.
    const TCase cases[] = {
        {missing + ".bmp", "BMP Unit", "Error opening " + missing + ".bmp"},
        {missing + ".jpg", "BMP Unit", "Couldn't load JPG - \"" + missing + ".jpg\""},
        {missing + ".tga", "TGA Texture", "File not found  - " + missing + ".tga"},
        {folder + ".bmp", "BMP Unit", "Error opening " + folder + ".bmp"},
        {folder + ".jpg", "BMP Unit", "Couldn't load JPG - \"" + folder + ".jpg\""},
        {folder + ".tga", "TGA Texture", "File not found  - " + folder + ".tga"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.FileName);
        const TDecodeResult result = ReadImageFile(c.FileName);
        EXPECT_FALSE(result.Ok);
        EXPECT_EQ(result.Refusal.Caption, c.Caption);
        EXPECT_EQ(result.Refusal.Text, c.Text);
    }
}

} // namespace
