// SDL and std::filesystem implementation of the shell services.
#include "platform/Shell.h"

#include <SDL.h>

#include <system_error>

void OpenURL(const std::string& url) {
    SDL_OpenURL(url.c_str());
}

std::filesystem::path ChooseWorkingFolder(const std::filesystem::path& executableFolder,
                                          const std::filesystem::path& currentFolder) {
    if (executableFolder.empty())
        return currentFolder;
    const std::filesystem::path installed =
        (executableFolder / InstalledDataFolder).lexically_normal();
    for (const std::filesystem::path& folder : {executableFolder, installed}) {
        std::error_code error;
        if (std::filesystem::is_directory(folder / "data", error))
            return folder;
    }
    return currentFolder;
}

std::filesystem::path SetWorkingFolderToData() {
    std::filesystem::path executableFolder;
    if (char* base = SDL_GetBasePath()) {
        executableFolder = base;
        SDL_free(base);
    }
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    const std::filesystem::path chosen = ChooseWorkingFolder(executableFolder, current);
    if (chosen != current) {
        std::filesystem::current_path(chosen, error);
    }
    return std::filesystem::current_path(error);
}
