// DejaVu fonts for the ImGui windows, with ImGui's own font when none is installed.
#include "platform/ImGuiFonts.h"

#include <imgui.h>

#include <filesystem>

namespace {

const char* const FontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const CondensedFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf";

} // namespace

ImFont* AddImGuiFont(const TImGuiFont& font) {
    ImGuiIO& io = ImGui::GetIO();
    std::error_code error;
    for (const char* file : {font.Condensed ? CondensedFontFile : FontFile, FontFile}) {
        if (std::filesystem::is_regular_file(file, error)) {
            return io.Fonts->AddFontFromFileTTF(file, font.PixelSize);
        }
    }
    ImFontConfig config;
    config.SizePixels = font.PixelSize;
    return io.Fonts->AddFontDefault(&config);
}
