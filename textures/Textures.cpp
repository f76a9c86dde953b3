// Image loading: pure decoders for BMP, JPEG and TGA on bytes in memory, the file
// readers that choose among them, and the upload to GL with a GLU mipmap chain.
// Decoders never read outside their input, never touch GL and never show messages;
// a refusal is returned and shown by the Load* functions.
#include "textures/Textures.h"

#include "platform/MessageBox.h"

#include <GL/glu.h>

#include <jpeglib.h>
// after jpeglib.h, which it needs
#include <jerror.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

TTextureInfo LastTexture;

namespace {

const char* const BmpCaption = "BMP Unit";
const char* const TgaErrorCaption = "TGA File Error";

using TBytes = std::span<const std::uint8_t>;

TDecodeResult Refuse(const std::string& caption, const std::string& text) {
    TDecodeResult result;
    result.Refusal = {caption, text};
    return result;
}

TDecodeResult Accept(TDecodedImage image) {
    TDecodeResult result;
    result.Ok = true;
    result.Image = std::move(image);
    return result;
}

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

std::uint32_t ReadU16(TBytes bytes, std::size_t at) {
    return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8;
}

std::uint32_t ReadU32(TBytes bytes, std::size_t at) {
    return ReadU16(bytes, at) | ReadU16(bytes, at + 2) << 16;
}

// Reverses the row order of packed pixels in place.
void FlipRows(std::vector<std::uint8_t>& pixels, std::size_t rowBytes, int height) {
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(pixels.begin() + std::ptrdiff_t(top * rowBytes),
                         pixels.begin() + std::ptrdiff_t((top + 1) * rowBytes),
                         pixels.begin() + std::ptrdiff_t(bottom * rowBytes));
    }
}

// Whole file as bytes; nothing when it is not a regular file or cannot be read.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& fileName) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(fileName, error)) {
        return std::nullopt;
    }
    std::ifstream file(fileName, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                    std::istreambuf_iterator<char>());
    if (file.bad()) {
        return std::nullopt;
    }
    return bytes;
}

// ---- BMP ----------------------------------------------------------------------

constexpr std::size_t BmpHeadersSize = 14 + 40;

// Header fields that decide whether the pixel data can be read; empty text = fine.
std::string CheckBmpHeader(std::int32_t width, std::int32_t height, std::uint32_t bitCount,
                           std::uint32_t compression) {
    if (bitCount != 24) {
        return "Only 24 bit bitmaps supported";
    }
    if (compression != 0) {
        return "Compressed bitmaps not supported";
    }
    if (height < 0) {
        return "Top-down bitmaps not supported";
    }
    if (width <= 0 || height == 0) {
        return "Bitmaps without pixels not supported";
    }
    if (width > MaxImageSide || height > MaxImageSide) {
        return "Bitmaps larger than " + std::to_string(MaxImageSide) + " pixels not supported";
    }
    return {};
}

} // namespace

TDecodeResult DecodeBMP(TBytes bytes, const std::string&) {
    if (bytes.size() < BmpHeadersSize) {
        return Refuse(BmpCaption, "Error reading bitmap header");
    }
    const auto width = std::int32_t(ReadU32(bytes, 14 + 4));
    const auto height = std::int32_t(ReadU32(bytes, 14 + 8));
    const std::string headerError =
        CheckBmpHeader(width, height, ReadU16(bytes, 14 + 14), ReadU32(bytes, 14 + 16));
    if (!headerError.empty()) {
        return Refuse(BmpCaption, headerError);
    }
    // The colour table (unused for 24-bit pixels) sits between the header and the data.
    const std::uint64_t paletteBytes = std::uint64_t(ReadU32(bytes, 14 + 32)) * 4;
    if (BmpHeadersSize + paletteBytes > bytes.size()) {
        return Refuse(BmpCaption, "Error reading palette");
    }
    // Every row in the file is padded to a multiple of four bytes.
    const std::size_t packedRow = std::size_t(width) * 3;
    const std::size_t fileRow = (packedRow + 3) & ~std::size_t(3);
    const std::size_t dataStart = BmpHeadersSize + std::size_t(paletteBytes);
    if (bytes.size() - dataStart < fileRow * std::size_t(height)) {
        return Refuse(BmpCaption, "Error reading bitmap data");
    }
    TDecodedImage image{width, height, GL_RGB, GL_RGB, {}};
    image.Pixels.resize(packedRow * std::size_t(height));
    for (std::size_t y = 0; y < std::size_t(height); ++y) {
        const std::uint8_t* in = bytes.data() + dataStart + y * fileRow;
        std::uint8_t* out = image.Pixels.data() + y * packedRow;
        for (std::size_t x = 0; x < packedRow; x += 3) {
            out[x] = in[x + 2]; // BGR to RGB; rows stay bottom-up, as GL wants them
            out[x + 1] = in[x + 1];
            out[x + 2] = in[x];
        }
    }
    return Accept(std::move(image));
}

// ---- JPEG ---------------------------------------------------------------------

namespace {

// libjpeg reports errors through these callbacks; error_exit must not return, so it
// jumps back into DecodeJpegWithLibjpeg instead of calling exit().
struct TJpegErrorManager {
    jpeg_error_mgr Public;
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

[[noreturn]] void JpegErrorExit(j_common_ptr info) {
    auto* manager = reinterpret_cast<TJpegErrorManager*>(info->err);
    manager->Public.format_message(info, manager->Message);
    std::longjmp(manager->Jump, 1);
}

// Warnings are silent, except that data ending before the picture does, at the
// file's end or at a marker, is an error: libjpeg would otherwise make up the
// missing part (a few hundred bytes could stand for millions of grey pixels).
void JpegEmitMessage(j_common_ptr info, int level) {
    const int code = info->err->msg_code;
    if (level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER)) {
        JpegErrorExit(info);
    }
}

void JpegOutputMessage(j_common_ptr) {}

enum class TJpegStage { Header, Data, TooLarge, Done };

// Runs libjpeg between setjmp and the end. Only objects owned by the caller change
// here, so nothing with a destructor is skipped by the jump. libjpeg writes the
// pixels itself, R, G, B, 255 each, and each row where GL wants it: the file's
// top row last.
TJpegStage DecodeJpegWithLibjpeg(jpeg_decompress_struct& info, TJpegErrorManager& errors,
                                 TBytes bytes, TJpegStage& stage, TDecodedImage& image) {
    if (setjmp(errors.Jump) != 0) {
        return stage;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    if (info.image_width > unsigned(MaxImageSide) || info.image_height > unsigned(MaxImageSide)) {
        return TJpegStage::TooLarge;
    }
    stage = TJpegStage::Data;
    info.out_color_space = JCS_EXT_RGBA; // grey-scale images come out with R = G = B
    info.mem->max_memory_to_use = 256L << 20;
    jpeg_start_decompress(&info);
    image.Width = int(info.output_width);
    image.Height = int(info.output_height);
    const std::size_t rowBytes = std::size_t(info.output_width) * 4;
    // Sized once and written in place: the sky alone has 8 million pixels.
    image.Pixels.resize(rowBytes * std::size_t(image.Height));
    while (info.output_scanline < info.output_height) {
        const std::size_t bottomUp = info.output_height - 1 - info.output_scanline;
        JSAMPROW rowPointer = image.Pixels.data() + bottomUp * rowBytes;
        if (jpeg_read_scanlines(&info, &rowPointer, 1) != 1) {
            // Not with data in memory (its end is an error above); a picture
            // without all its rows is none.
            std::snprintf(errors.Message, sizeof errors.Message, "the rows end at %u of %u",
                          info.output_scanline, info.output_height);
            return TJpegStage::Data;
        }
    }
    return TJpegStage::Done;
}

} // namespace

TDecodeResult DecodeJPG(TBytes bytes, const std::string& fileName) {
    const std::string refusal = "Couldn't load JPG - " + Quoted(fileName);
    jpeg_decompress_struct info{};
    TJpegErrorManager errors{};
    info.err = jpeg_std_error(&errors.Public);
    errors.Public.error_exit = JpegErrorExit;
    errors.Public.emit_message = JpegEmitMessage;
    errors.Public.output_message = JpegOutputMessage;
    TJpegStage stage = TJpegStage::Header;
    TDecodedImage image{0, 0, GL_RGBA, GL_RGB, {}};
    const TJpegStage end = DecodeJpegWithLibjpeg(info, errors, bytes, stage, image);
    jpeg_destroy_decompress(&info);
    switch (end) {
    case TJpegStage::Header:
        return Refuse(BmpCaption, refusal);
    case TJpegStage::TooLarge:
        return Refuse(BmpCaption, refusal + ". Images larger than " + std::to_string(MaxImageSide) +
                                      " pixels not supported.");
    case TJpegStage::Data:
        throw TTextureError(refusal + ": " + errors.Message);
    case TJpegStage::Done:
        break;
    }
    return Accept(std::move(image));
}

// ---- TGA ----------------------------------------------------------------------

namespace {

constexpr std::size_t TgaHeaderSize = 18;

// Header checks in the order the loader makes them; empty = fine.
std::string CheckTgaHeader(unsigned imageType, unsigned colourMapType, unsigned depth,
                           unsigned width, unsigned height) {
    if (imageType != 2 && imageType != 10) {
        return ". Only 24 and 32bit TGA supported.";
    }
    if (colourMapType != 0) {
        return ". Colormapped TGA files not supported.";
    }
    if (depth != 24 && depth != 32) {
        return ". Only 24 and 32 bit TGA files supported.";
    }
    if (width == 0 || height == 0) {
        return ". TGA files without pixels not supported.";
    }
    if (width > unsigned(MaxImageSide) || height > unsigned(MaxImageSide)) {
        return ". TGA files larger than " + std::to_string(MaxImageSide) + " pixels not supported.";
    }
    return {};
}

void CopyPixelSwapped(const std::uint8_t* in, std::uint8_t* out, std::size_t bytesPerPixel) {
    out[0] = in[2]; // BGR(A) to RGB(A)
    out[1] = in[1];
    out[2] = in[0];
    if (bytesPerPixel == 4) {
        out[3] = in[3];
    }
}

// Run-length packets into exactly pixelCount pixels. A packet reaching past the image is
// cut at its end; false when the data end before the image is full.
bool DecodeTgaRle(TBytes data, std::size_t bytesPerPixel, std::size_t pixelCount,
                  std::uint8_t* out) {
    std::size_t at = 0;
    std::size_t written = 0;
    while (written < pixelCount) {
        if (at >= data.size()) {
            return false;
        }
        const unsigned header = data[at++];
        const std::size_t count = std::min<std::size_t>((header & 0x7F) + 1, pixelCount - written);
        const bool run = header >= 128;
        const std::size_t needed = run ? bytesPerPixel : count * bytesPerPixel;
        if (data.size() - at < needed) {
            return false;
        }
        for (std::size_t i = 0; i < count; ++i, ++written) {
            CopyPixelSwapped(data.data() + at + (run ? 0 : i * bytesPerPixel),
                             out + written * bytesPerPixel, bytesPerPixel);
        }
        at += needed;
    }
    return true;
}

} // namespace

TDecodeResult DecodeTGA(TBytes bytes, const std::string& fileName) {
    if (bytes.size() < TgaHeaderSize) {
        throw TTextureError("Couldn't read the header of " + Quoted(fileName) +
                            ": the file is shorter than 18 bytes.");
    }
    const unsigned width = ReadU16(bytes, 12);
    const unsigned height = ReadU16(bytes, 14);
    const unsigned depth = bytes[16];
    const std::string headerError = CheckTgaHeader(bytes[2], bytes[1], depth, width, height);
    if (!headerError.empty()) {
        return Refuse(TgaErrorCaption, "Couldn't load " + Quoted(fileName) + headerError);
    }
    const std::string readError = "Couldn't read file " + Quoted(fileName) + ".";
    // The image-ID field (its length in byte 0) comes before the pixels.
    const std::size_t dataStart = TgaHeaderSize + bytes[0];
    const TBytes data = bytes.subspan(std::min(dataStart, bytes.size()));
    const std::size_t bytesPerPixel = depth / 8;
    const std::size_t pixelCount = std::size_t(width) * height;
    // A run packet of 1 + bytesPerPixel bytes yields at most 128 pixels: refuse data that
    // cannot fill the image before allocating for it.
    const std::size_t mostPixels = (data.size() / (1 + bytesPerPixel) + 1) * 128;
    const bool rle = bytes[2] == 10;
    if (rle ? pixelCount > mostPixels : data.size() < pixelCount * bytesPerPixel) {
        return Refuse(TgaErrorCaption, readError);
    }
    const GLenum format = depth == 32 ? GL_RGBA : GL_RGB;
    TDecodedImage image{int(width), int(height), format, format, {}};
    image.Pixels.resize(pixelCount * bytesPerPixel);
    if (!rle) {
        for (std::size_t i = 0; i < pixelCount; ++i) {
            CopyPixelSwapped(data.data() + i * bytesPerPixel,
                             image.Pixels.data() + i * bytesPerPixel, bytesPerPixel);
        }
    } else if (!DecodeTgaRle(data, bytesPerPixel, pixelCount, image.Pixels.data())) {
        return Refuse(TgaErrorCaption, readError);
    }
    // Bit 5 of the image descriptor: rows stored top first; GL wants the bottom first.
    if (bytes[17] & 0x20) {
        FlipRows(image.Pixels, width * bytesPerPixel, int(height));
    }
    return Accept(std::move(image));
}

// ---- Files --------------------------------------------------------------------

namespace {

enum class TImageKind { Unknown, BMP, JPG, TGA };

// Chosen by the last four characters, compared without regard to ASCII case.
TImageKind KindOfFileName(const std::string& fileName) {
    if (fileName.size() < 4) {
        return TImageKind::Unknown;
    }
    std::string ending = fileName.substr(fileName.size() - 4);
    for (char& c : ending) {
        c = char(std::toupper(static_cast<unsigned char>(c)));
    }
    if (ending == ".BMP") {
        return TImageKind::BMP;
    }
    if (ending == ".JPG") {
        return TImageKind::JPG;
    }
    return ending == ".TGA" ? TImageKind::TGA : TImageKind::Unknown;
}

// Reads and decodes one file of a known kind, with that loader's messages.
TDecodeResult ReadImageOfKind(TImageKind kind, const std::string& fileName) {
    // As for the other loaders, a folder is no file: it is "not found", not unreadable.
    std::error_code error;
    if (kind == TImageKind::TGA && (!std::filesystem::exists(fileName, error) ||
                                    std::filesystem::is_directory(fileName, error))) {
        return Refuse("TGA Texture", "File not found  - " + fileName);
    }
    const std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFile(fileName);
    switch (kind) {
    case TImageKind::BMP:
        return bytes ? DecodeBMP(*bytes, fileName)
                     : Refuse(BmpCaption, "Error opening " + fileName);
    case TImageKind::JPG:
        return bytes ? DecodeJPG(*bytes, fileName)
                     : Refuse(BmpCaption, "Couldn't load JPG - " + Quoted(fileName));
    case TImageKind::TGA:
        if (!bytes) {
            throw TTextureError("Couldn't open " + Quoted(fileName) + " for reading.");
        }
        return DecodeTGA(*bytes, fileName);
    case TImageKind::Unknown:
        break;
    }
    return Refuse("", "");
}

// Shows a refusal or uploads the image; the texture name goes to textureID on success.
bool UploadOrReport(const TDecodeResult& result, GLuint& textureID, GLenum magFilter,
                    GLenum minFilter) {
    if (!result.Ok) {
        if (!result.Refusal.Text.empty()) {
            ShowMessageBox(result.Refusal.Caption, result.Refusal.Text);
        }
        return false;
    }
    const TDecodedImage& image = result.Image;
    textureID = CreateTexture(image.Width, image.Height, image.PixelFormat, image.Pixels.data(),
                              magFilter, minFilter);
    LastTexture.Format = image.TextureFormat;
    return true;
}

bool LoadOfKind(TImageKind kind, const std::string& fileName, GLuint& textureID, GLenum magFilter,
                GLenum minFilter) {
    return UploadOrReport(ReadImageOfKind(kind, fileName), textureID, magFilter, minFilter);
}

} // namespace

TDecodeResult ReadImageFile(const std::string& fileName) {
    return ReadImageOfKind(KindOfFileName(fileName), fileName);
}

// ---- Upload -------------------------------------------------------------------

GLenum TextureTargetForHeight(int height) {
    return height == 1 ? GL_TEXTURE_1D : GL_TEXTURE_2D;
}

GLuint CreateTexture(int width, int height, GLenum format, const void* pixels, GLenum magFilter,
                     GLenum minFilter) {
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_TEXTURE_2D);
    GLuint name = 0;
    glGenTextures(1, &name);
    LastTexture.Format = format == GL_RGBA ? GL_RGBA : GL_RGB;
    LastTexture.Width = std::uint16_t(width);
    LastTexture.Height = std::uint16_t(height);
    LastTexture.TextureID = name;
    // Rows are packed: 3-byte pixels of any width only arrive intact with alignment 1.
    GLint oldAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &oldAlignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (height > 1) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(magFilter));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(minFilter));
        gluBuild2DMipmaps(GL_TEXTURE_2D, format == GL_RGBA ? GL_RGBA8 : GL_RGB8, width, height,
                          format, GL_UNSIGNED_BYTE, pixels);
        LastTexture.Target = GL_TEXTURE_2D;
    } else if (height == 1) {
        glEnable(GL_TEXTURE_1D);
        glBindTexture(GL_TEXTURE_1D, name);
        gluBuild1DMipmaps(GL_TEXTURE_1D, GLint(format), width, format, GL_UNSIGNED_BYTE, pixels);
        glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        LastTexture.Target = GL_TEXTURE_1D;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, oldAlignment);
    return name;
}

// ---- Loaders ------------------------------------------------------------------

bool LoadTexture(const std::string& fileName, GLuint& textureID, GLenum magFilter,
                 GLenum minFilter) {
    const TImageKind kind = KindOfFileName(fileName);
    if (kind == TImageKind::Unknown) {
        return false;
    }
    return LoadOfKind(kind, fileName, textureID, magFilter, minFilter);
}

bool LoadBMPTexture(const std::string& fileName, GLuint& textureID, GLenum magFilter,
                    GLenum minFilter) {
    return LoadOfKind(TImageKind::BMP, fileName, textureID, magFilter, minFilter);
}

bool LoadJPGTexture(const std::string& fileName, GLuint& textureID, GLenum magFilter,
                    GLenum minFilter) {
    return LoadOfKind(TImageKind::JPG, fileName, textureID, magFilter, minFilter);
}

bool LoadTGATexture(const std::string& fileName, GLuint& textureID, GLenum magFilter,
                    GLenum minFilter) {
    return LoadOfKind(TImageKind::TGA, fileName, textureID, magFilter, minFilter);
}
