// pendix-datagen: writes Pendix's generated data at build time.
//   pendix-datagen data DIR [--font FILE]     the data folder (models, textures)
//   pendix-datagen banner OUT.jpg [--font FILE] the settings dialog's banner
//   pendix-datagen icon OUT.png SIZE          the program's icon, SIZE x SIZE
//   pendix-datagen icon-rgba OUT SIZE          the same as bare RGBA pixels
//   pendix-datagen noise OUT.dds               the water's noise volume
// Prints one line on stderr and exits with 1 on any failure.
#include "tools/DataGenerator.h"

#include <cstdio>
#include <exception>
#include <string>

namespace {

const char* const kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

int Usage() {
    std::fprintf(stderr, "usage: pendix-datagen data DIR [--font FILE]\n"
                         "       pendix-datagen banner OUT.jpg [--font FILE]\n"
                         "       pendix-datagen icon OUT.png SIZE\n"
                         "       pendix-datagen icon-rgba OUT SIZE\n"
                         "       pendix-datagen noise OUT.dds\n");
    return 1;
}

// SIZE of the icon command: digits only.
bool ParseSize(const std::string& text, int& size) {
    if (text.empty() || text.size() > 4 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    size = std::stoi(text);
    return true;
}

int WriteIconFile(const std::string& file, const std::string& sizeText, bool rawPixels) {
    int size = 0;
    std::string error;
    if (!ParseSize(sizeText, size))
        return Usage();
    if (!datagen::WriteIcon(file, size, rawPixels, error)) {
        std::fprintf(stderr, "pendix-datagen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && (std::string(argv[1]) == "icon" || std::string(argv[1]) == "icon-rgba"))
        return WriteIconFile(argv[2], argv[3], std::string(argv[1]) == "icon-rgba");
    if (argc != 3 && argc != 5)
        return Usage();
    const std::string command = argv[1], target = argv[2];
    std::string font = kDefaultFont;
    if (argc == 5) {
        if (std::string(argv[3]) != "--font")
            return Usage();
        font = argv[4];
    }
    if (command != "data" && command != "banner" && command != "noise")
        return Usage();
    if (command == "noise" && argc != 3)
        return Usage();
    std::string error;
    bool ok = false;
    try {
        if (command == "data")
            ok = datagen::WriteDataFolder(target, font, error);
        else if (command == "banner")
            ok = datagen::WriteBanner(target, font, error);
        else
            ok = datagen::WriteNoiseVolume(target, error);
    } catch (const std::exception& e) { // the 3DS writer refuses data it cannot hold
        error = e.what();
    }
    if (!ok) {
        std::fprintf(stderr, "pendix-datagen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
