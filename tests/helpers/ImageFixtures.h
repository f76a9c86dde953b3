// Image files built in memory for the texture tests and the fuzz seeds: BMP, TGA and
// JPEG bytes from a known picture, with switches for the damaged variants, and DDS
// volumes from any header.
#pragma once

#include "textures/DDSLayout.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

// A picture as GL receives it: 8-bit components (3 = RGB, 4 = RGBA), rows bottom first,
// packed without padding.
struct TFixtureImage {
    int Width = 0;
    int Height = 0;
    int Channels = 3;
    std::vector<std::uint8_t> Pixels;
};

// A deterministic picture in which neighbouring pixels and rows differ.
TFixtureImage MakeTestPicture(int width, int height, int channels);
// A picture of horizontal stripes of runLength equal pixels, so runs cross row ends.
TFixtureImage MakeStripedPicture(int width, int height, int channels, int runLength);

struct TBmpOptions {
    std::uint16_t BitCount = 24;
    std::uint32_t Compression = 0;
    bool TopDown = false; // negative height
    std::uint32_t PaletteEntries = 0;
    std::optional<std::int32_t> Width = std::nullopt; // written instead of the picture's size
    std::optional<std::int32_t> Height = std::nullopt;
};
// 24-bit BMP with rows padded to four bytes.
std::vector<std::uint8_t> MakeBmp(const TFixtureImage& picture, const TBmpOptions& options = {});

struct TTgaOptions {
    bool Rle = false;
    bool TopDown = false; // rows stored top first, descriptor bit 5 set
    std::uint8_t IdLength = 0;
    std::uint8_t ImageType = 0; // non-zero: written instead of 2 / 10
    std::uint8_t ColourMapType = 0;
    std::uint8_t Depth = 0; // non-zero: written instead of Channels * 8
};
// TGA of a 3- or 4-channel picture (BGR(A) in the file).
std::vector<std::uint8_t> MakeTga(const TFixtureImage& picture, const TTgaOptions& options = {});

// Baseline JPEG of a 3-channel picture (quality 100), or grey scale from its red channel.
std::vector<std::uint8_t> MakeJpeg(const TFixtureImage& picture, bool grey = false);

// The header followed by texelBytes bytes of DdsTexels.
std::vector<std::uint8_t> MakeDds(const dds::THeader& header, std::size_t texelBytes);
// Texel i of a fixture volume: a pattern in which neighbours differ.
std::vector<std::uint8_t> DdsTexels(std::size_t count);

void WriteFileBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
