// The named texture manager: folder scans, loading through the image loaders,
// case-insensitive look-up and binding. GL is touched only by BindTexture (which
// leaves the chosen unit active, its texture bound and the alpha test set for it)
// and by the destructor.
#include "textures/glTextureManager.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <filesystem>

namespace {

std::string UpperCase(std::string text) {
    for (char& c : text) {
        c = char(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

// Clock time of day, HH:MM:SS, for the log lines.
std::string TimeOfDay() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}

std::string LogLine(const std::string& name, const std::string& ending) {
    return TimeOfDay() + " : TextureManager->AddTexture->\"" + name + "\"" + ending;
}

// Puts the current directory back when the scan ends, however it ends.
struct TCurrentDirectoryGuard {
    std::filesystem::path Saved = std::filesystem::current_path();
    ~TCurrentDirectoryGuard() {
        std::error_code error;
        std::filesystem::current_path(Saved, error);
    }
};

} // namespace

std::string TextureEntryName(const std::string& fileName) {
    return fileName.substr(0, fileName.find('.'));
}

bool MatchesFileMask(const std::string& fileName, const std::string& mask) {
    // Iterative wildcard match: remember the last "*" and retry from one further on.
    std::size_t name = 0, pattern = 0, star = std::string::npos, resume = 0;
    auto same = [](char a, char b) {
        return std::toupper(static_cast<unsigned char>(a)) ==
               std::toupper(static_cast<unsigned char>(b));
    };
    while (name < fileName.size()) {
        if (pattern < mask.size() &&
            (mask[pattern] == '?' || same(mask[pattern], fileName[name]))) {
            ++name;
            ++pattern;
        } else if (pattern < mask.size() && mask[pattern] == '*') {
            star = pattern++;
            resume = name;
        } else if (star != std::string::npos) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (pattern < mask.size() && mask[pattern] == '*') {
        ++pattern;
    }
    return pattern == mask.size();
}

TTextureManager::~TTextureManager() {
    for (GLuint& id : TextureIDs) {
        glDeleteTextures(1, &id);
    }
}

void TTextureManager::AddTextureDirectory(const std::string& directory, const std::string& mask) {
    TCurrentDirectoryGuard guard;
    std::filesystem::current_path(directory); // throws when the folder cannot be entered
    std::vector<std::string> fileNames;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        const std::string fileName = entry.path().filename().string();
        if (MatchesFileMask(fileName, mask)) {
            fileNames.push_back(fileName);
        }
    }
    std::sort(fileNames.begin(), fileNames.end()); // a fixed order, whatever the file system
    for (const std::string& fileName : fileNames) {
        AddTexture(fileName, TextureEntryName(fileName));
    }
}

int TTextureManager::AddTexture(const std::string& fileName, const std::string& name) {
    Log.push_back(name);
    std::error_code error;
    if (!std::filesystem::is_regular_file(fileName, error)) {
        Log.push_back(LogLine(name, "->File not found"));
        return 0;
    }
    if (const int existing = IndexOf(name); existing >= 0) {
        Log.push_back(LogLine(name, "->Already in list"));
        return existing;
    }
    // Load first, then append to all three lists, so a loader error leaves them in step.
    GLuint id = 0;
    LoadTexture(fileName, id, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR);
    const int index = int(TextureIDs.size());
    TextureIDs.push_back(id);
    Names.emplace(UpperCase(name), index);
    TextureInfos.push_back(LastTexture);
    Log.push_back(LogLine(name, ""));
    return index;
}

int TTextureManager::IndexOf(const std::string& name) const {
    const auto found = Names.find(UpperCase(name));
    return found == Names.end() ? -1 : found->second;
}

void TTextureManager::BindTexture(const std::string& name, GLenum textureUnit) {
    int index = IndexOf(name);
    if (index < 0 && name.find('.') != std::string::npos) {
        index = IndexOf(TextureEntryName(name));
    }
    if (index < 0) {
        return;
    }
    const TTextureInfo& info = TextureInfos[std::size_t(index)];
    glActiveTexture(textureUnit);
    glEnable(info.Target);
    glBindTexture(info.Target, TextureIDs[std::size_t(index)]);
    if (info.Format == GL_RGBA) {
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0.1f);
    } else {
        glDisable(GL_ALPHA_TEST);
    }
}
