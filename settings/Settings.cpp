// Reading and writing the remembered switches; settings/ReplaceFile does the safe
// write.
#include "settings/Settings.h"

#include "settings/ReplaceFile.h"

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

// Ties a key's spelling in the file to the member it sets, so that ParseLine and FormatSettings
// share one table and cannot disagree on a name.
struct TKey {
    const char* Name;
    bool TSwitchSettings::*Switch;
};

// A row's index is also its slot in the `seen` vector of ParseSettings, and the row order is the
// order in the written file. ParseSettings demands each row's key, so a row added here makes it
// refuse files written before that row existed.
const std::array<TKey, 4> Keys = {{{"fullscreen", &TSwitchSettings::FullScreen},
                                   {"shadows", &TSwitchSettings::Shadows},
                                   {"reflections", &TSwitchSettings::Reflections},
                                   {"glsl", &TSwitchSettings::GLSL}}};

// What a damaged file held, fit for a terminal: in double quotes, at most
// LongestQuote bytes of it, control and non-ASCII bytes written as \xNN.
constexpr std::size_t LongestQuote = 40;

std::string Quoted(const std::string& text) {
    static const char hex[] = "0123456789abcdef";
    std::string quoted = "\"";
    for (std::size_t i = 0; i < text.size() && i < LongestQuote; ++i) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte >= 0x7f) {
            quoted += {'\\', 'x', hex[byte >> 4], hex[byte & 15]};
        } else if (byte == '"' || byte == '\\') {
            quoted += {'\\', char(byte)};
        } else {
            quoted += char(byte);
        }
    }
    quoted += text.size() > LongestQuote ? "\"..." : "\"";
    return quoted;
}

// Carriage return counts as a blank, so a file with CR LF line ends reads like any other. For " a
// b " the first kept index is 1 and the last 3, which gives a length of 3 and the text "a b".
std::string Trimmed(const std::string& text) {
    const char* blanks = " \t\r";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) {
        return "";
    }
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The optional quality keys; false with the reason when the value is bad.
bool ParseQualityKey(const std::string& key, const std::string& value, TQualitySettings& quality,
                     std::vector<bool>& seen, std::string& reason) {
    // The slots after the switches: with four keys, quality uses 4 and target_fps 5. Any other key
    // would land in slot 5 too, so ParseLine must pass only these two.
    const std::size_t k = key == "quality" ? Keys.size() : Keys.size() + 1;
    if (seen[k]) {
        reason = key + " given twice";
        return false;
    }
    seen[k] = true;
    if (key == "quality") {
        if (value != "auto" && value != "full") {
            reason = "quality must be auto or full, not \"" + value + "\"";
            return false;
        }
        quality.Auto = value == "auto";
        return true;
    }
    char* end = nullptr;
    const long fps = std::strtol(value.c_str(), &end, 10);
    // strtol stops at the first character that is no digit, so "30fps" leaves `end` at the f and
    // is refused. A number too large for long comes back as LONG_MAX, which the upper bound
    // rejects without a look at errno. An empty value needs its own test because `end` would then
    // already stand at the terminator.
    if (value.empty() || *end != '\0' || fps < 1 || fps > LargestTargetFps) {
        reason = "target_fps must be a whole number from 1 to " + std::to_string(LargestTargetFps) +
                 ", not \"" + value + "\"";
        return false;
    }
    // The range check above has passed, so the narrowing to int loses nothing.
    quality.TargetFps = int(fps);
    return true;
}

// One key=value line into the settings; false with the reason when it is not one.
bool ParseLine(const std::string& line, TSwitchSettings& settings, std::vector<bool>& seen,
               std::string& seenView, std::string& reason) {
    // Only the first '=' splits the line; later ones stay in the value. "a=b=c" gives the key "a"
    // and the value "b=c".
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) {
        reason = "no '=' in " + Quoted(line);
        return false;
    }
    const std::string key = Trimmed(line.substr(0, equals));
    const std::string value = Trimmed(line.substr(equals + 1));
    // The keys are tried in three groups: quality keys, the switch table, then the view's keys.
    // What none of them knows is an error, so a misspelt key is reported instead of being ignored.
    if (key == "quality" || key == "target_fps") {
        return ParseQualityKey(key, value, settings.Quality, seen, reason);
    }
    for (std::size_t k = 0; k < Keys.size(); ++k) {
        if (key != Keys[k].Name) {
            continue;
        }
        if (seen[k]) {
            reason = key + " given twice";
            return false;
        }
        if (value != "true" && value != "false") {
            reason = key + " must be true or false, not " + Quoted(value);
            return false;
        }
        // Marked only once the value is accepted; ParseSettings uses these slots afterwards to
        // find a switch that was not given.
        seen[k] = true;
        settings.*Keys[k].Switch = value == "true";
        return true;
    }
    if (IsViewSettingKey(key)) {
        // Each key is searched with a newline on both sides, so one key can't match inside a
        // longer one. The newline put in front of seenView lets its first entry match as well:
        // after "still\n" the search runs over "\nstill\n".
        if (("\n" + seenView).find("\n" + key + "\n") != std::string::npos) {
            reason = key + " given twice";
            return false;
        }
        seenView += key + "\n";
        return ParseViewSetting(key, value, settings.View, reason);
    }
    reason = "unknown key " + Quoted(key);
    return false;
}

std::string SystemError(int error) {
    return std::strerror(error);
}

} // namespace

std::filesystem::path SettingsFilePath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::path folder;
    // A relative path falls through to HOME, since it would otherwise mean a different folder for
    // each working directory.
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
        folder = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        folder = std::filesystem::path(home) / ".config";
    } else {
        return {};
    }
    return folder / "pendix" / "pendix.conf";
}

// Writes both quality keys even when they hold defaults, though ParseSettings treats them as
// optional. The two heading lines start with '#', which ParseSettings skips, so the text can be
// read back. A new heading line needs the '#' too.
std::string FormatSettings(const TSwitchSettings& settings) {
    std::string text = "# Pendix: the settings dialog's switches, written when Start is pressed,\n"
                       "# and the picture quality chosen in the physics panel.\n";
    for (const TKey& key : Keys) {
        text += std::string(key.Name) + "=" + (settings.*key.Switch ? "true" : "false") + "\n";
    }
    text += std::string("quality=") + (settings.Quality.Auto ? "auto" : "full") + "\n";
    text += "target_fps=" + std::to_string(settings.Quality.TargetFps) + "\n";
    return text + FormatViewSettings(settings.View);
}

std::optional<TSwitchSettings> ParseSettings(const std::string& text, std::string& reason) {
    // Starts from the member defaults, which is what an optional key keeps when no line gives it.
    TSwitchSettings settings;
    std::vector<bool> seen(Keys.size() + 2, false); // the switches, then the two quality keys
    std::string seenView;                           // the view's keys given so far, one a line
    std::istringstream lines(text);
    std::string line;
    // Blank and comment lines are counted as well, so the number in the reason is the one a text
    // editor shows.
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::string trimmed = Trimmed(line);
        if (trimmed.empty() || trimmed[0] == '#') {
            continue;
        }
        std::string why;
        if (!ParseLine(trimmed, settings, seen, seenView, why)) {
            reason = "line " + std::to_string(number) + ": " + why;
            return std::nullopt;
        }
    }
    // Stops at Keys.size() on purpose: the two slots behind it belong to the quality keys, which
    // may be absent.
    for (std::size_t k = 0; k < Keys.size(); ++k) {
        if (!seen[k]) {
            reason = std::string(Keys[k].Name) + " is missing";
            return std::nullopt;
        }
    }
    return settings;
}

// Every failure ends in default settings, so the caller can tell a damaged file from a missing one
// only by whether something was written to `err`. RememberViewSettings relies on that.
TSwitchSettings LoadSettings(const std::filesystem::path& file, std::ostream& err) {
    if (file.empty()) {
        err << "pendix: no folder for the settings (neither XDG_CONFIG_HOME nor HOME is set); "
               "using the defaults\n";
        return {};
    }
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    // Tested before `error`, because a missing file may set the error code too and would then be
    // reported as unreadable. status follows links, so a link whose target is gone also counts as
    // a first start.
    if (status.type() == std::filesystem::file_type::not_found) {
        return {}; // the first start
    }
    const auto cannotRead = [&](const std::string& why) {
        err << "pendix: cannot read the settings file " << file.string() << ": " << why
            << "; using the defaults\n";
        return TSwitchSettings{};
    };
    if (error) {
        return cannotRead(error.message());
    }
    // Checked before opening: a folder has no text to read, and opening a named pipe could wait
    // for a writer.
    if (status.type() != std::filesystem::file_type::regular) {
        return cannotRead("not a regular file");
    }
    std::ifstream in(file, std::ios::binary);
    // One byte more than the limit is asked for, so a file that is too large shows itself by
    // filling the buffer: 4096 bytes are still accepted, 4097 are not. The rest of a huge file is
    // never read.
    std::string text(LargestFile + 1, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    // A file shorter than the buffer sets both eofbit and failbit, which is the normal case.
    // failbit without eofbit means that the stream did not open.
    if (in.bad() || (!in && !in.eof())) {
        return cannotRead(SystemError(errno));
    }
    text.resize(std::size_t(in.gcount()));
    // Holds the reason for the size case beforehand; ParseSettings runs only for text within the
    // limit and overwrites it when it refuses a line.
    std::string reason = "larger than " + std::to_string(LargestFile) + " bytes";
    const std::optional<TSwitchSettings> settings =
        text.size() > LargestFile ? std::nullopt : ParseSettings(text, reason);
    if (!settings) {
        err << "pendix: the settings file " << file.string() << " is damaged (" << reason
            << "); using the defaults\n";
        return {};
    }
    return *settings;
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
    // Must come first, because ReplaceFileContents needs the folder to exist.
    const std::string folderFailure = MakeFoldersPrivately(file.parent_path());
    if (!folderFailure.empty()) {
        return cannotSave(folderFailure);
    }
    const TReplaceResult result = ReplaceFileContents(file, FormatSettings(settings));
    // Names result.Target and not `file`, since the read-only file may be the one a link leads to.
    // This outcome still returns true below.
    if (result.Outcome == TReplaceOutcome::ReadOnly) {
        err << "pendix: the settings file " << result.Target.string()
            << " is read-only; left unchanged\n";
    }
    return result.Outcome == TReplaceOutcome::Failed ? cannotSave(result.Failure) : true;
}

// Loads, changes one member and saves, so switches and view keys survive. When loading fails they
// are the defaults, and those are what gets written. An empty path is silent in LoadSettings here
// but is reported by SaveSettings through `err`.
bool RememberQuality(const TQualitySettings& quality, std::ostream& err) {
    const std::filesystem::path file = SettingsFilePath();
    std::ostringstream ignored; // a damaged file was reported at start; it is replaced now
    TSwitchSettings settings = LoadSettings(file, ignored);
    settings.Quality = quality;
    return SaveSettings(file, settings, err);
}
