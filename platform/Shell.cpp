// SDL and std::filesystem implementation of the shell services.
#include "platform/Shell.h"

#include <SDL.h>

#include <cctype>
#include <stdexcept>
#include <system_error>

// Settles the process's working folder at start and turns local files into addresses a browser can
// open. SetWorkingFolderToData takes the program's folder from SDL and lets ChooseWorkingFolder
// pick the first candidate holding data/. Both walk the list from DataFolderCandidates, so the
// error names the same folders the choice tried.
void OpenURL(const std::string& url) {
    SDL_OpenURL(url.c_str());
}

std::vector<std::filesystem::path>
DataFolderCandidates(const std::filesystem::path& executableFolder,
                     const std::filesystem::path& currentFolder) {
    if (executableFolder.empty())
        return {currentFolder};
    return {executableFolder, (executableFolder / InstalledDataFolder).lexically_normal(),
            currentFolder};
}

std::filesystem::path ChooseWorkingFolder(const std::filesystem::path& executableFolder,
                                          const std::filesystem::path& currentFolder) {
    for (const std::filesystem::path& folder :
         DataFolderCandidates(executableFolder, currentFolder)) {
        std::error_code error;
        // With an error code an unreadable folder counts as having no data/, and the search goes
        // on instead of throwing.
        if (std::filesystem::is_directory(folder / "data", error))
            return folder;
    }
    return currentFolder;
}

std::filesystem::path FindReadme(const std::filesystem::path& dataFolderParent) {
    for (const std::filesystem::path& file :
         {dataFolderParent / "README.md",
          dataFolderParent / ".." / "doc" / "pendix" / "README.md"}) {
        std::error_code error;
        if (std::filesystem::is_regular_file(file, error))
            return file.lexically_normal();
    }
    return {};
}

std::string FileAddress(const std::filesystem::path& file) {
    static const char* const Hex = "0123456789ABCDEF";
    std::string address = "file://";
    // Unsigned, because a negative char would be invalid for isalnum and as an index into Hex. A
    // space (0x20) becomes %20, and a two-byte UTF-8 letter becomes two escapes.
    for (const unsigned char c : file.string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            address += char(c);
        } else {
            address += '%';
            address += Hex[c >> 4];
            address += Hex[c & 15];
        }
    }
    return address;
}

std::filesystem::path SetWorkingFolderToData() {
    std::filesystem::path executableFolder;
    // Without a base path the folder stays empty, which leaves the current folder as the sole
    // candidate.
    if (char* base = SDL_GetBasePath()) {
        executableFolder = base;
        SDL_free(base);
    }
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    const std::filesystem::path chosen = ChooseWorkingFolder(executableFolder, current);
    // Checked again because ChooseWorkingFolder falls back on the current folder without saying
    // whether it holds data/.
    if (!std::filesystem::is_directory(chosen / "data", error)) {
        std::string searched;
        for (const std::filesystem::path& folder :
             DataFolderCandidates(executableFolder, current)) {
            const std::string data = (folder.lexically_normal() / "data").string();
            // Lists a folder once when candidates coincide, as when the program starts from its
            // own folder: the comma test finds earlier entries, ends_with the last one.
            if (searched.find(data + ",") == std::string::npos && !searched.ends_with(data))
                searched += (searched.empty() ? "" : ", ") + data;
        }
        throw std::runtime_error("the program's data folder is missing (searched " + searched +
                                 "); the installation looks damaged");
    }
    if (chosen != current) {
        std::filesystem::current_path(chosen, error);
    }
    return std::filesystem::current_path(error);
}
