// Image files to OpenGL textures: BMP (24-bit, uncompressed), JPEG (libjpeg) and
// TGA (24/32-bit, plain or run-length encoded).
// Decoding and uploading are separate: the Decode* functions work on bytes in memory
// and never touch GL, so they are safe on any input and usable without a context;
// CreateTexture and the Load* functions need the rendering context current.
// Refusals are shown through the replaceable message box (platform/MessageBox.h).
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

// Parameters of one created texture.
struct TTextureInfo {
    GLenum Format = 0; // GL_RGB or GL_RGBA: whether the drawing code must honour alpha
    GLenum Target = 0; // GL_TEXTURE_2D or GL_TEXTURE_1D
    GLuint TextureID = 0;
    std::uint16_t Width = 0;
    std::uint16_t Height = 0;
};

// The texture created last by CreateTexture, as corrected by the JPEG and TGA loaders.
extern TTextureInfo LastTexture;

// Errors that the loaders do not turn into a message box but hand to their caller:
// a TGA too short for its header, a JPEG whose data fail after a good header.
class TTextureError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Sides above this are refused: no GL texture can be that large, and the limit keeps
// a few header bytes from asking for gigabytes.
constexpr int MaxImageSide = 16384;

// Pixels as they are handed to GL: 8-bit components, R first, rows from the bottom of
// the image to the top, packed without row padding.
struct TDecodedImage {
    int Width = 0;
    int Height = 0;
    GLenum PixelFormat = 0;   // layout of Pixels: GL_RGB (3 bytes) or GL_RGBA (4 bytes)
    GLenum TextureFormat = 0; // what LastTexture.Format records (a JPEG counts as GL_RGB)
    std::vector<std::uint8_t> Pixels;
};

// A refusal as the loader shows it. Empty text: refused without a message.
struct TImageRefusal {
    std::string Caption;
    std::string Text;
};

struct TDecodeResult {
    bool Ok = false;
    TDecodedImage Image;
    TImageRefusal Refusal;
};

// Decoders. FileName only goes into the messages. None of them reads outside Bytes.
TDecodeResult DecodeBMP(std::span<const std::uint8_t> Bytes, const std::string& FileName);
// Throws TTextureError with libjpeg's message when the header reads but the data do not.
// Also used without GL, e.g. for pictures embedded in the program.
TDecodeResult DecodeJPG(std::span<const std::uint8_t> Bytes, const std::string& FileName);
// Throws TTextureError when the bytes cannot hold the 18-byte header.
TDecodeResult DecodeTGA(std::span<const std::uint8_t> Bytes, const std::string& FileName);

// Reads FileName and decodes it with the decoder its ending selects (".bmp", ".jpg",
// ".tga", any case). Unknown endings are refused without a message. No GL.
TDecodeResult ReadImageFile(const std::string& FileName);

// GL texture target the upload chooses for an image of this height.
GLenum TextureTargetForHeight(int Height);

// Uploads Pixels (GL_RGB or GL_RGBA, packed rows) with a GLU mipmap chain; fills
// LastTexture. Leaves the new texture bound and its target enabled on the active unit,
// the other of 1D/2D disabled; the unpack alignment is restored.
GLuint CreateTexture(int Width, int Height, GLenum Format, const void* Pixels, GLenum MagFilter,
                     GLenum MinFilter);

// Load a file into a new texture. On success store its name in TextureID and return true;
// on a refusal show the message and return false, TextureID unchanged.
bool LoadTexture(const std::string& FileName, GLuint& TextureID, GLenum MagFilter,
                 GLenum MinFilter);
bool LoadBMPTexture(const std::string& FileName, GLuint& TextureID, GLenum MagFilter,
                    GLenum MinFilter);
bool LoadJPGTexture(const std::string& FileName, GLuint& TextureID, GLenum MagFilter,
                    GLenum MinFilter);
bool LoadTGATexture(const std::string& FileName, GLuint& TextureID, GLenum MagFilter,
                    GLenum MinFilter);
