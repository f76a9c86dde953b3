// pendix-inspect image: decodes a BMP, JPEG or TGA file with the program's own
// decoders (no GL) and prints its size, format and the texture target the upload
// would choose; --rgba OUT writes the pixels exactly as they would be handed to GL.
#include "tools/Inspect.h"

#include "textures/Textures.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// PrintJson sends both pixel formats and texture targets through here; a value outside the four
// cases becomes "unknown", so the JSON field still holds a string.
const char* EnumName(GLenum value) {
    switch (value) {
    case GL_RGB:
        return "GL_RGB";
    case GL_RGBA:
        return "GL_RGBA";
    case GL_TEXTURE_1D:
        return "GL_TEXTURE_1D";
    case GL_TEXTURE_2D:
        return "GL_TEXTURE_2D";
    default:
        return "unknown";
    }
}

int Refuse(const std::string& fileName, const std::string& reason) {
    std::fprintf(stderr, "pendix-inspect: %s: %s\n", fileName.c_str(), reason.c_str());
    return 1;
}

// A failed open leaves the stream in its failed state, in which the write does nothing, so the one
// test at the end reports both kinds of failure.
bool WritePixels(const std::string& path, const TDecodedImage& image) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(image.Pixels.data()),
              std::streamsize(image.Pixels.size()));
    return bool(out);
}

void PrintJson(const TDecodedImage& image) {
    std::printf("{\"width\": %d, \"height\": %d, \"format\": \"%s\", \"target\": \"%s\", "
                "\"pixel_format\": \"%s\", \"bytes_per_pixel\": %d}\n",
                image.Width, image.Height, EnumName(image.TextureFormat),
                EnumName(TextureTargetForHeight(image.Height)), EnumName(image.PixelFormat),
                image.PixelFormat == GL_RGBA ? 4 : 3);
}

} // namespace

int InspectImage(int argc, char** argv) {
    std::string fileName;
    std::string rgbaPath;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // A trailing --rgba with no path after it fails this test and, because it starts with two
        // dashes, the next one too, so it ends in the usage message. With a path, ++i consumes it
        // so that it is not taken for FILE.
        if (argument == "--rgba" && i + 1 < argc) {
            rgbaPath = argv[++i];
        } else if (fileName.empty() && argument.rfind("--", 0) != 0) {
            fileName = argument;
        } else {
            std::fprintf(stderr, "usage: pendix-inspect image FILE [--rgba OUT]\n");
            return 2;
        }
    }
    if (fileName.empty()) {
        std::fprintf(stderr, "usage: pendix-inspect image FILE [--rgba OUT]\n");
        return 2;
    }
    TDecodeResult result;
    try {
        // A refusal can arrive in two ways: as an exception caught here, or as a result whose Ok
        // is false, handled below.
        result = ReadImageFile(fileName);
    } catch (const std::exception& error) {
        return Refuse(fileName, error.what());
    }
    if (!result.Ok) {
        return Refuse(fileName, result.Refusal.Text.empty()
                                    ? "not a BMP, JPG or TGA file name (by its ending)"
                                    : result.Refusal.Caption + ": " + result.Refusal.Text);
    }
    // The pixels go out before the JSON, so a failed write leaves stdout empty.
    if (!rgbaPath.empty() && !WritePixels(rgbaPath, result.Image)) {
        return Refuse(fileName, "cannot write the pixels to " + rgbaPath);
    }
    PrintJson(result.Image);
    return 0;
}
