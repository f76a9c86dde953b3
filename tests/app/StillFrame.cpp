// pendix-still-frame OUT.ppm [LEVEL [WIDTH HEIGHT]] [--no-shadows]
// [--no-reflections]: draws one frame that depends on nothing but the driver
// (every effect on unless switched off, 400 x 300, the default
// view, clocks at zero, no physics step; enough frames first that every
// ball's cube map shows the others, in the mirror too) and writes the back buffer as a binary
// PPM. LEVEL is a level of the quality ladder: "full" (the default), "lowest"
// or its number. The picture tests run it under two of Mesa's rasterisers and
// against the full frame of the program before its quality adapted.
#include "app/Pendix_Configuration.h"
#include "app/Pendix_MainForm.h"
#include "frame/FrameQuality.h"

#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <stdexcept>
#include <vector>

namespace {

void WritePpm(const char* path, int width, int height, const std::vector<unsigned char>& rgb) {
    std::FILE* file = std::fopen(path, "wb");
    if (!file) {
        throw std::runtime_error(std::string("cannot write ") + path);
    }
    std::fprintf(file, "P6\n%d %d\n255\n", width, height);
    for (int y = height - 1; y >= 0; --y) { // top row first
        std::fwrite(&rgb[std::size_t(y) * std::size_t(width) * 3], 1, std::size_t(width) * 3, file);
    }
    std::fclose(file);
}

} // namespace

int main(int argc, char** argv) {
    // The switches last, after the positional arguments.
    bool shadows = true, reflections = true;
    while (argc > 2 && std::string(argv[argc - 1]).rfind("--no-", 0) == 0) {
        const std::string flag = argv[--argc];
        if (flag == "--no-shadows") {
            shadows = false;
        } else if (flag == "--no-reflections") {
            reflections = false;
        } else {
            argc = 0; // not a switch of ours: the usage below
        }
    }
    if (argc != 2 && argc != 3 && argc != 5) {
        std::fprintf(stderr, "usage: pendix-still-frame OUT.ppm [full|lowest|LEVEL [W H]] "
                             "[--no-shadows] [--no-reflections]\n");
        return 2;
    }
    try {
        TConfigForm dialog;
        dialog.CheckBoxFullScreen.Checked = false;
        dialog.CheckBoxShadows.Checked = shadows;
        dialog.CheckBoxReflections.Checked = reflections;
        ConfigForm = &dialog;
        const std::string level = argc >= 3 ? argv[2] : "full";
        FrameOptions = TFrameOptions{};
        FrameOptions.PinnedLevel = level == "full"     ? 0
                                   : level == "lowest" ? QualityLevelCount() - 1
                                                       : std::atoi(level.c_str());
        if (FrameOptions.PinnedLevel < 0 || FrameOptions.PinnedLevel >= QualityLevelCount()) {
            throw std::runtime_error("no level " + level);
        }
        const int width = argc == 5 ? std::atoi(argv[3]) : 400;
        const int height = argc == 5 ? std::atoi(argv[4]) : 300;
        if (width < 1 || height < 1 || width > 8192 || height > 8192) {
            throw std::runtime_error("the size must be 1 to 8192 pixels each way");
        }
        std::vector<unsigned char> rgb(std::size_t(width) * height * 3);
        {
            TForm1 form(width, height);
            form.Show();
            // Every ball's six faces, at the level's faces a frame, and one
            // frame more: a frame's mirror is drawn before its cube faces.
            const int frames = 5 * 6 / CurrentQualityLevel().CubeFacesPerFrame + 1;
            for (int frame = 0; frame < frames; ++frame) {
                WaterTime = 0;
                CameraRotation = {15, -45, 0};
                form.DrawFrame();
            }
            glFinish();
            glReadBuffer(GL_BACK);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        }
        ConfigForm = nullptr;
        WritePpm(argv[1], width, height, rgb);
        PlatformQuit();
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "pendix-still-frame: %s\n", error.what());
        return 1;
    }
}
