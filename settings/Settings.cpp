// Reading and writing the remembered switches; settings/ReplaceFile does the safe
// write.
#include "settings/Settings.h"

#include "settings/ReplaceFile.h"
#include "settings/SettingValues.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ostream>
#include <sstream>
#include <vector>

namespace {

// A settings file is a few dozen bytes; anything much larger is not ours.
constexpr std::uintmax_t LargestFile = 4096;

struct TKey {
    const char* Name;
    bool TSwitchSettings::*Switch;
};

const std::array<TKey, 4> Keys = {{{"fullscreen", &TSwitchSettings::FullScreen},
                                   {"shadows", &TSwitchSettings::Shadows},
                                   {"reflections", &TSwitchSettings::Reflections},
                                   {"glsl", &TSwitchSettings::GLSL}}};

std::string Trimmed(const std::string& text) {
    const char* blanks = " \t\r";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) {
        return "";
    }
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Every key this version knows, in the order a new file lists them.
std::vector<std::string> KnownKeys() {
    std::vector<std::string> keys;
    for (const TKey& key : Keys) {
        keys.push_back(key.Name);
    }
    keys.insert(keys.end(), {"quality", "target_fps"});
    keys.insert(keys.end(), ViewSettingKeys.begin(), ViewSettingKeys.end());
    return keys;
}

bool IsKnownKey(const std::string& key) {
    const std::vector<std::string> keys = KnownKeys();
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// The quality keys; false with the reason when the value is bad.
bool ParseQualityKey(const std::string& key, const std::string& value, TQualitySettings& quality,
                     std::string& reason) {
    if (key == "quality") {
        const std::string word = Lowered(value);
        if (word == "auto" || word == "full") {
            quality.Auto = word == "auto";
            return true;
        }
        reason = "quality must be auto or full, not " + Quoted(value);
        return false;
    }
    char* end = nullptr;
    const long fps = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || *end != '\0' || fps < 1 || fps > LargestTargetFps) {
        reason = "target_fps must be a whole number from 1 to " + std::to_string(LargestTargetFps) +
                 ", not " + Quoted(value);
        return false;
    }
    quality.TargetFps = int(fps);
    return true;
}

// One known key's value into the settings; false with the reason when it is bad.
bool ParseKey(const std::string& key, const std::string& value, TSwitchSettings& settings,
              std::string& reason) {
    if (key == "quality" || key == "target_fps") {
        return ParseQualityKey(key, value, settings.Quality, reason);
    }
    for (const TKey& k : Keys) {
        if (key == k.Name) {
            if (ParseBoolean(value, settings.*k.Switch)) {
                return true;
            }
            reason = key + " must be true or false (or yes/no, on/off, 1/0), not " + Quoted(value);
            return false;
        }
    }
    return ParseViewSetting(key, value, settings.View, reason);
}

// One key's value as the file holds it; "" when the key has no line (a window
// not remembered).
std::string ValueText(const TSwitchSettings& settings, const std::string& key) {
    for (const TKey& k : Keys) {
        if (key == k.Name) {
            return settings.*k.Switch ? "true" : "false";
        }
    }
    if (key == "quality") {
        return settings.Quality.Auto ? "auto" : "full";
    }
    if (key == "target_fps") {
        return std::to_string(settings.Quality.TargetFps);
    }
    return ViewSettingText(settings.View, key);
}

// A line split at its first '=': key and value trimmed; false without '='.
bool SplitLine(const std::string& line, std::string& key, std::string& value) {
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) {
        return false;
    }
    key = Trimmed(line.substr(0, equals));
    value = Trimmed(line.substr(equals + 1));
    return true;
}

// Whether a line holds no setting: blank, or a comment.
bool IsQuiet(const std::string& trimmed) {
    return trimmed.empty() || trimmed[0] == '#';
}

// Whether the text has a byte no text file of settings holds (binary data).
bool HasControlBytes(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const unsigned char byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && c != '\t' && c != '\n' && c != '\r') || byte == 0x7f;
    });
}

// What is at the settings file's place.
struct TFileText {
    enum { Missing, Unreadable, NotSettings, Readable } Kind = Missing;
    std::string Text;
    std::string Why; // when Unreadable or NotSettings
};

std::string SystemError(int error) {
    return std::strerror(error);
}

TFileText ReadFileText(const std::filesystem::path& file) {
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        return {};
    }
    if (error) {
        return {TFileText::Unreadable, "", error.message()};
    }
    if (status.type() != std::filesystem::file_type::regular) {
        return {TFileText::Unreadable, "", "not a regular file"};
    }
    std::ifstream in(file, std::ios::binary);
    std::string text(LargestFile + 1, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    if (in.bad() || (!in && !in.eof())) {
        return {TFileText::Unreadable, "", SystemError(errno)};
    }
    text.resize(std::size_t(in.gcount()));
    if (text.size() > LargestFile) {
        return {TFileText::NotSettings, "",
                "larger than " + std::to_string(LargestFile) + " bytes"};
    }
    if (HasControlBytes(text)) {
        return {TFileText::NotSettings, "", "it holds binary data"};
    }
    return {TFileText::Readable, text, ""};
}

// The file's lines with the settings' values: each known key's first good
// line keeps its text when its value is unchanged and takes the new value
// when not; a known key's later lines, and a window not remembered, are left
// out; comments, blank lines and lines this version does not know stay as
// they are, in place; keys the file lacks follow at the end.
std::string MergedText(const std::string& old, const TSwitchSettings& settings) {
    std::string text;
    std::vector<std::string> written;
    std::istringstream lines(old);
    for (std::string line; std::getline(lines, line);) {
        std::string key, value;
        if (IsQuiet(Trimmed(line)) || !SplitLine(Trimmed(line), key, value) || !IsKnownKey(key)) {
            text += line + "\n";
            continue;
        }
        if (std::find(written.begin(), written.end(), key) != written.end()) {
            continue;
        }
        written.push_back(key);
        const std::string wanted = ValueText(settings, key);
        TSwitchSettings asRead = settings;
        std::string ignored;
        if (!wanted.empty()) {
            const bool same =
                ParseKey(key, value, asRead, ignored) && ValueText(asRead, key) == wanted;
            text += same ? line + "\n" : key + "=" + wanted + "\n";
        }
    }
    for (const std::string& key : KnownKeys()) {
        const std::string wanted = ValueText(settings, key);
        if (std::find(written.begin(), written.end(), key) == written.end() && !wanted.empty()) {
            text += key + "=" + wanted + "\n";
        }
    }
    return text;
}

} // namespace

std::filesystem::path SettingsFilePath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::path folder;
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
        folder = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        folder = std::filesystem::path(home) / ".config";
    } else {
        return {};
    }
    return folder / "pendix" / "pendix.conf";
}

std::string FormatSettings(const TSwitchSettings& settings) {
    std::string text = "# Pendix: the settings dialog's switches, written when Start is pressed,\n"
                       "# and the picture quality chosen in the physics panel.\n";
    for (const std::string& key : KnownKeys()) {
        if (const std::string value = ValueText(settings, key); !value.empty()) {
            text += key + "=" + value + "\n";
        }
    }
    return text;
}

TSwitchSettings ParseSettings(const std::string& text, std::vector<std::string>& problems) {
    TSwitchSettings settings;
    std::vector<std::pair<std::string, int>> seen; // each key read well, and its line
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::string trimmed = Trimmed(line);
        const std::string at = "line " + std::to_string(number) + ": ";
        std::string key, value, why;
        if (IsQuiet(trimmed)) {
            continue;
        }
        if (!SplitLine(trimmed, key, value)) {
            problems.push_back(at + "not a key=value line " + Quoted(trimmed) + "; kept as it is");
            continue;
        }
        if (!IsKnownKey(key)) {
            problems.push_back(at + "unknown key " + Quoted(key) + "; kept as it is");
            continue;
        }
        const auto first =
            std::find_if(seen.begin(), seen.end(), [&](const auto& s) { return s.first == key; });
        if (first != seen.end()) {
            problems.push_back(at + key + " given again (first on line " +
                               std::to_string(first->second) + "); this line is ignored");
        } else if (TSwitchSettings read = settings; ParseKey(key, value, read, why)) {
            settings = read;
            seen.emplace_back(key, number);
        } else {
            problems.push_back(at + why + "; using the default");
        }
    }
    return settings;
}

TSwitchSettings LoadSettings(const std::filesystem::path& file, std::ostream& err) {
    if (file.empty()) {
        err << "pendix: no folder for the settings (neither XDG_CONFIG_HOME nor HOME is set); "
               "using the defaults\n";
        return {};
    }
    const TFileText read = ReadFileText(file);
    if (read.Kind == TFileText::Unreadable) {
        err << "pendix: cannot read the settings file " << file.string() << ": " << read.Why
            << "; using the defaults\n";
    } else if (read.Kind == TFileText::NotSettings) {
        std::filesystem::path kept;
        const std::string failure = KeepCopyBeside(file, "bad", kept);
        err << "pendix: the settings file " << file.string() << " cannot be read as settings ("
            << read.Why << "); "
            << (failure.empty()
                    ? "kept as " + kept.string()
                    : "it could not be kept beside (" + failure + ") and is left as it is")
            << "; using the defaults\n";
    }
    if (read.Kind != TFileText::Readable) {
        return {};
    }
    std::vector<std::string> problems;
    const TSwitchSettings settings = ParseSettings(read.Text, problems);
    for (const std::string& problem : problems) {
        err << "pendix: the settings file " << file.string() << ", " << problem << "\n";
    }
    return settings;
}

bool SaveSettings(const std::filesystem::path& file, const TSwitchSettings& settings,
                  std::ostream& err) {
    const auto cannotSave = [&](const std::string& why) {
        err << "pendix: cannot save the settings to " << file.string() << ": " << why << "\n";
        return false;
    };
    if (file.empty()) {
        return cannotSave("no folder (neither XDG_CONFIG_HOME nor HOME is set)");
    }
    const std::string folderFailure = MakeFoldersPrivately(file.parent_path());
    if (!folderFailure.empty()) {
        return cannotSave(folderFailure);
    }
    const TFileText read = ReadFileText(file);
    std::filesystem::path kept;
    if (read.Kind == TFileText::Unreadable) {
        return cannotSave("the file there cannot be read (" + read.Why + "); left as it is");
    }
    if (read.Kind == TFileText::NotSettings) {
        if (const std::string failure = KeepCopyBeside(file, "bad", kept); !failure.empty()) {
            return cannotSave("the damaged file there could not be kept beside (" + failure +
                              "); left as it is");
        }
    }
    const bool merge = read.Kind == TFileText::Readable &&
                       read.Text.find_first_not_of(" \t\r\n") != std::string::npos;
    const TReplaceResult result = ReplaceFileContents(file, merge ? MergedText(read.Text, settings)
                                                                  : FormatSettings(settings));
    if (result.Outcome == TReplaceOutcome::ReadOnly) {
        err << "pendix: the settings file " << result.Target.string()
            << " is read-only; left unchanged\n";
    }
    return result.Outcome == TReplaceOutcome::Failed ? cannotSave(result.Failure) : true;
}

bool RememberQuality(const TQualitySettings& quality, std::ostream& err) {
    const std::filesystem::path file = SettingsFilePath();
    std::ostringstream ignored; // a damaged file was reported at start; it is replaced now
    TSwitchSettings settings = LoadSettings(file, ignored);
    settings.Quality = quality;
    return SaveSettings(file, settings, err);
}
