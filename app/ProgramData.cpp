// The program's own data read at start: see ProgramData.h.
#include "app/ProgramData.h"

#include "render/Scene.h"

#include <filesystem>
#include <iostream>
#include <stdexcept>

namespace {

// The error for a file of the program's own data that cannot be used: its
// full path, what went wrong, and that the installation looks damaged.
std::runtime_error DamagedData(const std::string& path, const std::string& what) {
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    return std::runtime_error((error ? path : full.string()) + ": " + what +
                              "; the installation looks damaged");
}

} // namespace

std::unique_ptr<TAll3dsMesh> LoadModel(const std::string& fileName,
                                       const std::string& texturePath) {
    auto model = std::make_unique<TAll3dsMesh>();
    model->TexturePath = texturePath;
    try {
        model->LoadFromFile(fileName);
    } catch (const std::exception& error) {
        throw DamagedData(fileName, error.what());
    }
    model->BuildDisplayList();
    return model;
}

void LoadTextureFolder(TTextureManager& textures, const std::string& folder) {
    try {
        textures.AddTextureDirectory(folder, "*.jpg");
        textures.AddTextureDirectory(folder, "*.tga");
    } catch (const std::exception& error) {
        throw DamagedData(folder, error.what());
    }
    if (textures.IndexOf(LogoTextureName) < 0) {
        std::error_code error;
        std::cerr
            << "pendix: no logo: "
            << std::filesystem::absolute(folder + "/" + LogoTextureName + ".tga", error).string()
            << " is missing; the installation looks damaged" << std::endl;
    }
}
