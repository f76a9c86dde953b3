// Builders of small BMP, TGA and JPEG files for tests and fuzz seeds. They write the
// formats by hand (and JPEG through libjpeg) so the readers are checked against bytes
// whose layout the test controls.
#include "tests/helpers/ImageFixtures.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include <jpeglib.h>

namespace {

// Turns pictures with bottom-first RGB(A) rows into BMP, TGA and JPEG bytes, and DDS headers into
// files with patterned texels. The encoders fetch pixels through PixelAt, which takes a row
// counted from the bottom, so each converts its file row first. BMP and TGA share PutSwapped for
// their blue-first order. Their options change header fields without resizing the pixel data,
// which lets a test make a header that disagrees with its body.
void PutU16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(std::uint8_t(value));
    out.push_back(std::uint8_t(value >> 8));
}

// Low half first, so the bytes are little-endian: 0x11223344 is written as 44 33 22 11.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

// Does no range check: x and glRow must lie inside the picture. The pointer goes stale if Pixels
// is reallocated.
const std::uint8_t* PixelAt(const TFixtureImage& picture, int x, int glRow) {
    return picture.Pixels.data() +
           (std::size_t(glRow) * std::size_t(picture.Width) + std::size_t(x)) *
               std::size_t(picture.Channels);
}

// One pixel in file order: B, G, R (and A).
void PutSwapped(std::vector<std::uint8_t>& out, const std::uint8_t* pixel, int channels) {
    out.insert(out.end(), {pixel[2], pixel[1], pixel[0]});
    if (channels == 4) {
        out.push_back(pixel[3]);
    }
}

// TGA run-length packets over the whole pixel stream (runs may cross row ends).
void PutTgaRle(std::vector<std::uint8_t>& out, const std::vector<const std::uint8_t*>& pixels,
               int channels) {
    auto same = [&](std::size_t a, std::size_t b) {
        return std::equal(pixels[a], pixels[a] + channels, pixels[b]);
    };
    std::size_t i = 0;
    while (i < pixels.size()) {
        std::size_t run = 1;
        // A packet stores its length less one in seven bits, so 128 pixels is the limit and a
        // longer run continues in a new packet.
        while (i + run < pixels.size() && run < 128 && same(i, i + run)) {
            ++run;
        }
        if (run > 1) {
            // The high bit marks a run: 2 equal pixels give 129, which is 0x80 plus 1, and 128
            // give 255.
            out.push_back(std::uint8_t(127 + run));
            PutSwapped(out, pixels[i], channels);
            i += run;
            continue;
        }
        std::size_t raw = 1;
        // A raw packet ends before a pixel that equals its successor, leaving that pair to a run
        // packet. For A B C C the output is header 1 with A and B, then header 129 with C.
        while (i + raw < pixels.size() && raw < 128 &&
               !(i + raw + 1 < pixels.size() && same(i + raw, i + raw + 1))) {
            ++raw;
        }
        out.push_back(std::uint8_t(raw - 1));
        for (std::size_t k = 0; k < raw; ++k) {
            PutSwapped(out, pixels[i + k], channels);
        }
        i += raw;
    }
}

} // namespace

TFixtureImage MakeTestPicture(int width, int height, int channels) {
    TFixtureImage picture{width, height, channels, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Values wrap at 256: at x = 7, y = 0 this is 260, stored as 4.
            picture.Pixels.push_back(std::uint8_t(x * 37 + y * 11 + 1));
            picture.Pixels.push_back(std::uint8_t(x * 5 + y * 53 + 2));
            picture.Pixels.push_back(std::uint8_t(x * 91 + y * 3 + 3));
            if (channels == 4) {
                picture.Pixels.push_back(std::uint8_t(x * 13 + y * 29 + 4));
            }
        }
    }
    return picture;
}

TFixtureImage MakeStripedPicture(int width, int height, int channels, int runLength) {
    TFixtureImage picture{width, height, channels, {}};
    for (int i = 0; i < width * height; ++i) {
        // Counts over the whole picture, not per row: with width 4 and runLength 6, the first
        // stripe covers row 0 and two pixels of row 1. runLength must not be zero.
        const int stripe = i / runLength;
        for (int c = 0; c < channels; ++c) {
            picture.Pixels.push_back(std::uint8_t(stripe * 40 + c * 60 + 7));
        }
    }
    return picture;
}

std::vector<std::uint8_t> MakeBmp(const TFixtureImage& picture, const TBmpOptions& options) {
    // Rounds the row up to a multiple of four: 5 pixels take 15 bytes, padded to 16.
    const std::size_t fileRow = (std::size_t(picture.Width) * 3 + 3) & ~std::size_t(3);
    const std::size_t dataSize = fileRow * std::size_t(picture.Height);
    // Pixels follow the 14-byte file header, the 40-byte info header and four bytes per palette
    // entry.
    const std::size_t dataStart = 54 + std::size_t(options.PaletteEntries) * 4;
    std::vector<std::uint8_t> out{'B', 'M'};
    PutU32(out, std::uint32_t(dataStart + dataSize));
    PutU32(out, 0);
    PutU32(out, std::uint32_t(dataStart));
    PutU32(out, 40);
    PutU32(out, std::uint32_t(options.Width.value_or(picture.Width)));
    const std::int32_t height = options.Height.value_or(picture.Height);
    PutU32(out, std::uint32_t(options.TopDown ? -height : height));
    PutU16(out, 1);
    PutU16(out, options.BitCount);
    PutU32(out, options.Compression);
    PutU32(out, std::uint32_t(dataSize));
    PutU32(out, 2835);
    PutU32(out, 2835);
    PutU32(out, options.PaletteEntries);
    PutU32(out, 0);
    // Fills the palette area with a dummy value; without palette entries the size is already 54
    // and nothing changes.
    out.resize(dataStart, 0x55);
    for (int y = 0; y < picture.Height; ++y) {
        // File row 0 is the picture's bottom row, or its top row when TopDown is set.
        const int glRow = options.TopDown ? picture.Height - 1 - y : y;
        for (int x = 0; x < picture.Width; ++x) {
            PutSwapped(out, PixelAt(picture, x, glRow), 3);
        }
        out.resize(dataStart + fileRow * std::size_t(y + 1), 0xEE); // visible padding
    }
    return out;
}

std::vector<std::uint8_t> MakeTga(const TFixtureImage& picture, const TTgaOptions& options) {
    // These 12 bytes run up to the width field; the sizes, depth and descriptor below complete the
    // 18-byte header.
    std::vector<std::uint8_t> out(12, 0);
    out[0] = options.IdLength;
    out[1] = options.ColourMapType;
    out[2] = options.ImageType ? options.ImageType : std::uint8_t(options.Rle ? 10 : 2);
    PutU16(out, std::uint32_t(picture.Width));
    PutU16(out, std::uint32_t(picture.Height));
    out.push_back(options.Depth ? options.Depth : std::uint8_t(picture.Channels * 8));
    out.push_back(std::uint8_t((options.TopDown ? 0x20 : 0) | (picture.Channels == 4 ? 8 : 0)));
    for (int i = 0; i < options.IdLength; ++i) {
        out.push_back(std::uint8_t('A' + i % 26));
    }
    // Flattening the rows into one list lets PutTgaRle form packets across row ends. The pointers
    // refer into picture.Pixels.
    std::vector<const std::uint8_t*> pixels;
    for (int y = 0; y < picture.Height; ++y) {
        const int glRow = options.TopDown ? picture.Height - 1 - y : y;
        for (int x = 0; x < picture.Width; ++x) {
            pixels.push_back(PixelAt(picture, x, glRow));
        }
    }
    if (options.Rle) {
        PutTgaRle(out, pixels, picture.Channels);
    } else {
        for (const std::uint8_t* pixel : pixels) {
            PutSwapped(out, pixel, picture.Channels);
        }
    }
    return out;
}

std::vector<std::uint8_t> MakeJpeg(const TFixtureImage& picture, bool grey) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error manager must be set before the compressor is created. The standard one ends the
    // process on a fatal error.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Given a null buffer, libjpeg allocates and grows one itself, which the caller must free.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(picture.Width);
    info.image_height = JDIMENSION(picture.Height);
    info.input_components = grey ? 1 : 3;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on the input colour space, so that is set first; quality and sampling
    // then override them.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    info.comp_info[0].h_samp_factor = 1; // 4:4:4, so colours stay put at block edges
    info.comp_info[0].v_samp_factor = 1;
    jpeg_start_compress(&info, TRUE);
    std::vector<std::uint8_t> row;
    // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
    while (info.next_scanline < info.image_height) {
        // JPEG stores the top row first; the picture keeps GL's bottom-first order.
        const int glRow = picture.Height - 1 - int(info.next_scanline);
        row.clear();
        for (int x = 0; x < picture.Width; ++x) {
            const std::uint8_t* pixel = PixelAt(picture, x, glRow);
            row.insert(row.end(), pixel, pixel + (grey ? 1 : 3));
        }
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    jpeg_finish_compress(&info);
    // buffer and size are final only after jpeg_finish_compress; the bytes are copied before the
    // buffer is freed.
    std::vector<std::uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

void WriteFileBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A failed open leaves the stream in a failed state, so this one check covers both opening and
    // writing.
    if (!file) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

// texelBytes is independent of the header, so a file can be made shorter or longer than its header
// claims.
std::vector<std::uint8_t> MakeDds(const dds::THeader& header, std::size_t texelBytes) {
    const auto head = dds::WriteHeader(header);
    const std::vector<std::uint8_t> texels = DdsTexels(texelBytes);
    std::vector<std::uint8_t> bytes(head.size() + texels.size());
    std::copy(head.begin(), head.end(), bytes.begin());
    std::copy(texels.begin(), texels.end(), bytes.begin() + std::ptrdiff_t(head.size()));
    return bytes;
}

std::vector<std::uint8_t> DdsTexels(std::size_t count) {
    std::vector<std::uint8_t> texels(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Wraps at 256: texel 36 is 255 and texel 37 is 6. As 7 is odd, the pattern repeats only
        // after 256 texels.
        texels[i] = std::uint8_t(i * 7 + 3);
    }
    return texels;
}
