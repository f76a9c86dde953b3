// The body shared by the image decoders' libFuzzer targets: any bytes give an image of
// the size it claims, a refusal with a message, or a TTextureError; never a crash, a
// hang or a read out of bounds. A broken promise aborts, which libFuzzer reports.
#pragma once

#include "textures/Textures.h"

#include <cstdlib>

using TImageDecoder = TDecodeResult (*)(std::span<const std::uint8_t>, const std::string&);

inline int FuzzImageDecoder(TImageDecoder decode, const std::uint8_t* data, std::size_t size) {
    try {
        const TDecodeResult result = decode(std::span(data, size), "fuzz");
        if (result.Ok) {
            const TDecodedImage& image = result.Image;
            const std::size_t bytesPerPixel = image.PixelFormat == GL_RGBA ? 4 : 3;
            if (image.Width <= 0 || image.Height <= 0 ||
                image.Pixels.size() !=
                    std::size_t(image.Width) * std::size_t(image.Height) * bytesPerPixel) {
                std::abort();
            }
        } else if (result.Refusal.Text.empty()) {
            std::abort(); // every refusal of a decoder has a message
        }
    } catch (const TTextureError&) {
    }
    return 0;
}
