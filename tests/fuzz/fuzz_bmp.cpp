// libFuzzer target of the BMP decoder: any bytes give an image of the size it claims,
// a refusal, or a TTextureError; never a crash, a hang or a read out of bounds.
#include "textures/Textures.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const TDecodeResult result = DecodeBMP(std::span(data, size), "fuzz");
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
