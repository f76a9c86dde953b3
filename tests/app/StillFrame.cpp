// pendix-still-frame OUT.ppm: draws one frame that depends on nothing but the
// driver (every effect on, 400 x 300, the default view, clocks at zero, no
// physics step; five frames first so every ball's cube map shows the others)
// and writes the back buffer as a binary PPM. The picture tests run it under
// two of Mesa's rasterisers and compare.
#include "app/Pendix_Configuration.h"
#include "app/Pendix_MainForm.h"

#include <epoxy/gl.h>

#include <cstdio>
#include <exception>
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
    if (argc != 2) {
        std::fprintf(stderr, "usage: pendix-still-frame OUT.ppm\n");
        return 2;
    }
    try {
        TConfigForm dialog;
        dialog.CheckBoxFullScreen.Checked = false;
        ConfigForm = &dialog;
        const int width = 400, height = 300;
        std::vector<unsigned char> rgb(std::size_t(width) * height * 3);
        {
            TForm1 form(width, height);
            form.Show();
            for (int frame = 0; frame < 5; ++frame) {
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
