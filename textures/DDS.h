// DDS volume images: the reader of the noise volume that ripples the water.
// Parsing (ParseDDSHeader, ParseDDS, ReadDDS) works without GL and never reads
// outside them; LoadDDS reads a stream and uploads one level of 8-bit luminance
// into the 3D texture bound on the active unit (it creates no texture and sets no
// texture parameters). Anything else - a bad header, a 2-D image, another pixel
// format, a size whose texel count overflows, a stream shorter than its data -
// is refused with false and nothing is uploaded.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

// What the header of an acceptable volume describes.
struct TDDSVolumeInfo {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    std::uint32_t Depth = 0;
    std::size_t TexelBytes = 0; // one byte per texel, x fastest, then y, then z
};

// Checks the 128 header bytes; on refusal returns false and sets Reason.
bool ParseDDSHeader(std::span<const std::uint8_t> Header, TDDSVolumeInfo& Info,
                    std::string& Reason);

// A whole file in memory: the header checks, and that the texels are all there.
struct TDDSVolume {
    TDDSVolumeInfo Info;
    std::span<const std::uint8_t> Texels; // inside the bytes given
};
bool ParseDDS(std::span<const std::uint8_t> Bytes, TDDSVolume& Volume, std::string& Reason);
// The same from a stream positioned at the start of the image; Texels gets the
// texels. Memory grows only as far as the stream really has data.
bool ReadDDS(std::istream& Stream, TDDSVolumeInfo& Info, std::vector<std::uint8_t>& Texels,
             std::string& Reason);

// Reads a DDS image from Stream (positioned at its start) and uploads it as a
// GL_LUMINANCE8 3D texture, level 0, into the texture bound to GL_TEXTURE_3D.
// Returns true when a volume was uploaded; Reason (if given) says why not.
// GL state: the unpack alignment is restored; the bound texture gets the image.
bool LoadDDS(std::istream& Stream, std::string* Reason = nullptr);
bool LoadDDS(std::span<const std::uint8_t> Bytes, std::string* Reason = nullptr);

// The noise texture of the water: a new 3D texture with linear filtering and
// repeat wrapping, loaded from the embedded resource "NOISEVOLUME" of type "DDS".
// Raises EResourceNotFound when the resource is not embedded.
// GL state: unit 0 active, the texture bound to GL_TEXTURE_3D, GL_TEXTURE_3D disabled.
GLuint CreateNoiseTexture();
