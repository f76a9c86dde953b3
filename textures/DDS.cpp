// DDS volume reading and upload. The header is checked before anything is
// allocated, texels are read in chunks so a header that promises more than the
// stream holds costs no more memory than the stream has, and only 8-bit
// luminance volumes reach GL: other formats' bytes would be taken as luminance.
#include "textures/DDS.h"

#include "platform/Resources.h"
#include "textures/DDSLayout.h"

#include <algorithm>
#include <climits>
#include <istream>
#include <vector>

namespace {

bool Refuse(std::string& reason, std::string text) {
    reason = std::move(text);
    return false;
}

std::string SizeText(const dds::THeader& header) {
    return std::to_string(header.Width) + " x " + std::to_string(header.Height) + " x " +
           std::to_string(header.Depth);
}

// Exactly 8-bit luminance: no colour, alpha, YUV or compressed layout mixed in.
bool IsLuminance8(const dds::THeader& header) {
    const std::uint32_t kinds = dds::PixelAlphaPixels | dds::PixelAlpha | dds::PixelFourCC |
                                dds::PixelRGB | dds::PixelYUV | dds::PixelLuminance;
    return (header.PixelFormatFlags & kinds) == dds::PixelLuminance && header.RGBBitCount == 8;
}

// Width x height x depth bytes, or false when a side does not fit GL's signed
// sizes or the product does not fit in memory sizes.
bool TexelCount(const dds::THeader& header, std::size_t& count) {
    const std::uint32_t sides[3] = {header.Width, header.Height, header.Depth};
    std::size_t product = 1;
    for (std::uint32_t side : sides) {
        if (side > std::uint32_t(INT_MAX) || __builtin_mul_overflow(product, side, &product)) {
            return false;
        }
    }
    count = product;
    return true;
}

// Appends count bytes of the stream to bytes, in chunks; false when it ends early.
bool ReadExactly(std::istream& stream, std::vector<std::uint8_t>& bytes, std::size_t count) {
    constexpr std::size_t Chunk = std::size_t(1) << 20;
    bytes.clear();
    bytes.reserve(std::min(count, Chunk));
    while (bytes.size() < count) {
        const std::size_t done = bytes.size();
        const std::size_t step = std::min(Chunk, count - done);
        bytes.resize(done + step);
        stream.read(reinterpret_cast<char*>(bytes.data() + done), std::streamsize(step));
        if (std::size_t(stream.gcount()) != step) {
            return false;
        }
    }
    return true;
}

bool Upload(const TDDSVolumeInfo& info, const std::uint8_t* texels, std::string& reason) {
    if (epoxy_gl_version() < 12) {
        return Refuse(reason, "3D textures need OpenGL 1.2");
    }
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1); // rows of any width are packed
    glTexImage3D(GL_TEXTURE_3D, 0, GL_LUMINANCE8, GLsizei(info.Width), GLsizei(info.Height),
                 GLsizei(info.Depth), 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, texels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    return true;
}

} // namespace

bool ParseDDSHeader(std::span<const std::uint8_t> Header, TDDSVolumeInfo& Info,
                    std::string& Reason) {
    if (Header.size() < dds::HeaderBytes) {
        return Refuse(Reason, "shorter than the 128-byte DDS header");
    }
    const dds::THeader header = dds::ReadHeader(Header.first<dds::HeaderBytes>());
    if (header.MagicNumber != dds::Magic) {
        return Refuse(Reason, "not a DDS file (no \"DDS \" magic)");
    }
    if (header.Size != dds::HeaderSize) {
        return Refuse(Reason, "header size " + std::to_string(header.Size) + " is not 124");
    }
    if ((header.Flags & dds::FlagCaps) == 0 || (header.Flags & dds::FlagPixelFormat) == 0) {
        return Refuse(Reason, "header flags lack caps or pixel format");
    }
    const std::uint32_t depth = (header.Flags & dds::FlagDepth) ? header.Depth : 0;
    if (depth == 0) {
        return Refuse(Reason, "not a volume (no depth)");
    }
    if (!IsLuminance8(header)) {
        return Refuse(Reason, "pixel format is not 8-bit luminance");
    }
    std::size_t count = 0;
    if (!TexelCount(header, count)) {
        return Refuse(Reason, "texel count of " + SizeText(header) + " overflows");
    }
    if (count == 0) {
        return Refuse(Reason, "size " + SizeText(header) + " has no texels");
    }
    Info = {header.Width, header.Height, depth, count};
    return true;
}

bool ParseDDS(std::span<const std::uint8_t> Bytes, TDDSVolume& Volume, std::string& Reason) {
    TDDSVolumeInfo info;
    if (!ParseDDSHeader(Bytes, info, Reason)) {
        return false;
    }
    if (Bytes.size() - dds::HeaderBytes < info.TexelBytes) {
        return Refuse(Reason,
                      "shorter than its " + std::to_string(info.TexelBytes) + " bytes of texels");
    }
    Volume.Info = info;
    Volume.Texels = Bytes.subspan(dds::HeaderBytes, info.TexelBytes);
    return true;
}

bool ReadDDS(std::istream& Stream, TDDSVolumeInfo& Info, std::vector<std::uint8_t>& Texels,
             std::string& Reason) {
    std::uint8_t header[dds::HeaderBytes];
    Stream.read(reinterpret_cast<char*>(header), std::streamsize(sizeof header));
    const std::size_t got = std::size_t(std::max<std::streamsize>(Stream.gcount(), 0));
    if (!ParseDDSHeader(std::span(header, got), Info, Reason)) {
        return false;
    }
    if (!ReadExactly(Stream, Texels, Info.TexelBytes)) {
        Texels.clear();
        return Refuse(Reason,
                      "shorter than its " + std::to_string(Info.TexelBytes) + " bytes of texels");
    }
    return true;
}

bool LoadDDS(std::istream& Stream, std::string* Reason) {
    std::string reason;
    TDDSVolumeInfo info;
    std::vector<std::uint8_t> texels;
    const bool ok = ReadDDS(Stream, info, texels, reason) && Upload(info, texels.data(), reason);
    if (Reason) {
        *Reason = reason;
    }
    return ok;
}

bool LoadDDS(std::span<const std::uint8_t> Bytes, std::string* Reason) {
    std::string reason;
    TDDSVolume volume;
    const bool ok =
        ParseDDS(Bytes, volume, reason) && Upload(volume.Info, volume.Texels.data(), reason);
    if (Reason) {
        *Reason = reason;
    }
    return ok;
}

GLuint CreateNoiseTexture() {
    const TResource resource = FindResourceData("NOISEVOLUME", "DDS");
    GLuint texture = 0;
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_3D);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_3D, texture);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // A refusal leaves the texture without an image; the water still draws.
    LoadDDS(std::span(resource.Data, resource.Size));
    glDisable(GL_TEXTURE_3D);
    return texture;
}
