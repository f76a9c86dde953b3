// pendix-inspect dds: loads a DDS file with the program's own LoadDDS into a 3D
// texture of a hidden GL context and prints what the driver then holds: width,
// height, depth and internal format. A refusal (of the reader, of the driver, or
// no GL context) is one line on stderr and status 1.
#include "tools/Inspect.h"

#include "platform/Window.h"
#include "textures/DDS.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

int Refuse(const std::string& fileName, const std::string& reason) {
    std::fprintf(stderr, "pendix-inspect: %s: %s\n", fileName.c_str(), reason.c_str());
    return 1;
}

const char* FormatName(GLint format) {
    switch (format) {
    case GL_LUMINANCE8:
        return "GL_LUMINANCE8";
    case GL_LUMINANCE:
        return "GL_LUMINANCE";
    default:
        return "unknown";
    }
}

GLint Level0(GLenum name) {
    GLint value = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_3D, 0, name, &value);
    return value;
}

// Loads the file into a new 3D texture of the current context and prints it.
int LoadAndPrint(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) {
        return Refuse(fileName, "cannot open the file");
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_3D, texture);
    std::string reason;
    const bool loaded = LoadDDS(in, &reason);
    const GLint width = Level0(GL_TEXTURE_WIDTH), height = Level0(GL_TEXTURE_HEIGHT),
                depth = Level0(GL_TEXTURE_DEPTH), format = Level0(GL_TEXTURE_INTERNAL_FORMAT);
    glDeleteTextures(1, &texture);
    if (!loaded) {
        return Refuse(fileName, reason);
    }
    if (width == 0) {
        return Refuse(fileName, "the GL driver did not take the volume (too large?)");
    }
    std::printf("{\"width\": %d, \"height\": %d, \"depth\": %d, \"format\": \"%s\"}\n", width,
                height, depth, FormatName(format));
    return 0;
}

} // namespace

int InspectDDS(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: pendix-inspect dds FILE\n");
        return 2;
    }
    const std::string fileName = argv[1];
    TWindowHandle window = nullptr;
    TGLContextHandle context = nullptr;
    int status = 1;
    try {
        TWindowParams params;
        params.Caption = "pendix-inspect";
        params.ClientWidth = params.ClientHeight = 16;
        params.Hidden = true;
        window = CreatePlatformWindow(params);
        context = CreateRenderingContext(window);
        ActivateRenderingContext(window, context);
        status = LoadAndPrint(fileName);
    } catch (const EPlatformError& error) {
        status = Refuse(fileName, std::string("no GL context: ") + error.what());
    }
    if (context) {
        DeleteRenderingContext(context);
    }
    DestroyPlatformWindow(window);
    PlatformQuit();
    return status;
}
