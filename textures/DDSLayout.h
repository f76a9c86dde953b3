// The DirectDraw Surface file layout: the 4-byte magic and the 124-byte header,
// shared by the reader (textures/DDS) and the writers (the data generator and the
// test fixtures) so both sides agree on every offset. Plain bytes; no GL.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace dds {

constexpr std::size_t HeaderBytes = 128;    // magic + header
constexpr std::uint32_t Magic = 0x20534444; // "DDS "
constexpr std::uint32_t HeaderSize = 124;

// Header flags.
constexpr std::uint32_t FlagCaps = 0x1;
constexpr std::uint32_t FlagHeight = 0x2;
constexpr std::uint32_t FlagWidth = 0x4;
constexpr std::uint32_t FlagPixelFormat = 0x1000;
constexpr std::uint32_t FlagDepth = 0x800000;

// Pixel-format flags.
constexpr std::uint32_t PixelAlphaPixels = 0x1;
constexpr std::uint32_t PixelAlpha = 0x2;
constexpr std::uint32_t PixelFourCC = 0x4;
constexpr std::uint32_t PixelRGB = 0x40;
constexpr std::uint32_t PixelYUV = 0x200;
constexpr std::uint32_t PixelLuminance = 0x20000;

constexpr std::uint32_t CapsTexture = 0x1000;
constexpr std::uint32_t Caps2Volume = 0x200000;

// The fields in file order; reserved words are left out and written as 0.
struct THeader {
    std::uint32_t MagicNumber = Magic;
    std::uint32_t Size = HeaderSize;
    std::uint32_t Flags = 0;
    std::uint32_t Height = 0;
    std::uint32_t Width = 0;
    std::uint32_t PitchOrLinearSize = 0;
    std::uint32_t Depth = 0;
    std::uint32_t MipMapCount = 0;
    std::uint32_t PixelFormatSize = 32;
    std::uint32_t PixelFormatFlags = 0;
    std::uint32_t FourCC = 0;
    std::uint32_t RGBBitCount = 0;
    std::uint32_t RBitMask = 0, GBitMask = 0, BBitMask = 0, ABitMask = 0;
    std::uint32_t Caps = 0, Caps2 = 0;
};

// Each field of THeader with its byte offset in the file.
struct TField {
    std::size_t Offset;
    std::uint32_t THeader::*Member;
};
constexpr TField HeaderFields[] = {
    {0, &THeader::MagicNumber},
    {4, &THeader::Size},
    {8, &THeader::Flags},
    {12, &THeader::Height},
    {16, &THeader::Width},
    {20, &THeader::PitchOrLinearSize},
    {24, &THeader::Depth},
    {28, &THeader::MipMapCount},
    {76, &THeader::PixelFormatSize},
    {80, &THeader::PixelFormatFlags},
    {84, &THeader::FourCC},
    {88, &THeader::RGBBitCount},
    {92, &THeader::RBitMask},
    {96, &THeader::GBitMask},
    {100, &THeader::BBitMask},
    {104, &THeader::ABitMask},
    {108, &THeader::Caps},
    {112, &THeader::Caps2},
};

// Reads the header fields from the first HeaderBytes of a file (little-endian).
inline THeader ReadHeader(std::span<const std::uint8_t, HeaderBytes> bytes) {
    THeader header;
    for (const TField& field : HeaderFields) {
        const std::uint8_t* p = bytes.data() + field.Offset;
        header.*field.Member = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 |
                               std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
    }
    return header;
}

inline std::array<std::uint8_t, HeaderBytes> WriteHeader(const THeader& header) {
    std::array<std::uint8_t, HeaderBytes> bytes{};
    for (const TField& field : HeaderFields) {
        for (std::size_t b = 0; b < 4; ++b) {
            bytes[field.Offset + b] = std::uint8_t(header.*field.Member >> (8 * b));
        }
    }
    return bytes;
}

// The header of a one-level volume of 8-bit luminance texels.
inline THeader LuminanceVolumeHeader(std::uint32_t width, std::uint32_t height,
                                     std::uint32_t depth) {
    THeader header;
    header.Flags = FlagCaps | FlagHeight | FlagWidth | FlagPixelFormat | FlagDepth;
    header.Width = width;
    header.Height = height;
    header.Depth = depth;
    header.PixelFormatFlags = PixelLuminance;
    header.RGBBitCount = 8;
    header.RBitMask = 0xFF;
    header.Caps = CapsTexture;
    header.Caps2 = Caps2Volume;
    return header;
}

} // namespace dds
