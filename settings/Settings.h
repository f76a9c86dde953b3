// The settings dialog's four switches, the picture quality and the view's
// keys, remembered between runs in $XDG_CONFIG_HOME/pendix/pendix.conf
// (~/.config/pendix/pendix.conf when the variable is unset, empty or not an
// absolute path): plain key=value lines, written whole to a temporary file
// and then renamed over the old one, so a crash never leaves half a file
// (settings/ReplaceFile: links are written through, the file keeps its mode,
// new folders are private). A missing file is a first start (the dialog's own
// defaults, silently). The file is the user's too: every good line is read,
// a bad line takes its default with one line on the error stream, and a save
// keeps comments and lines this version does not know where they were. A
// file that is not settings at all (binary, too large) is copied beside it
// (pendix.conf.bad, .bad.1, ...) before anything replaces it. Command-line
// options change the run they are given for, never the file.
#pragma once

#include "settings/ViewSettings.h"

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

// The picture quality: `auto` adapts the frame's cost to keep TargetFps,
// `full` always draws the full frame. Changed in the physics panel; optional
// in the file (a file without them gives these defaults).
struct TQualitySettings {
    bool Auto = true;
    int TargetFps = 30; // 1 to 240
    bool operator==(const TQualitySettings&) const = default;
};

struct TSwitchSettings {
    bool FullScreen = true;
    bool Shadows = true;
    bool Reflections = true;
    bool GLSL = true;
    TQualitySettings Quality;
    TViewSettings View{}; // the keys of settings/ViewSettings.h
    bool operator==(const TSwitchSettings&) const = default;
};

// The largest target frame rate the file and the options accept.
constexpr int LargestTargetFps = 240;

// Where the file lives, from the environment; empty when neither
// XDG_CONFIG_HOME nor HOME names a folder.
std::filesystem::path SettingsFilePath();

// A new file's text: a comment, then every key.
std::string FormatSettings(const TSwitchSettings& settings);
// The settings a file's text gives: each key's first good line; a missing key
// or a bad value gives the default. Each line that is not read (a bad value,
// a key given again, an unknown key, a line without '=') adds "line N: what"
// to `problems`, quoting at most a short piece of it, its control and
// non-ASCII bytes escaped. Blank lines and comments (#) are quiet.
// Booleans read true/false, yes/no, on/off, 1/0 in any case.
TSwitchSettings ParseSettings(const std::string& text, std::vector<std::string>& problems);

// The remembered settings: silently the defaults when there is no file; one
// line on `err` for each line not read; the defaults after one line when the
// file cannot be read, or cannot be read as settings (then copied beside it
// first, the line saying where).
TSwitchSettings LoadSettings(const std::filesystem::path& file, std::ostream& err);
// Writes the file atomically (temporary file, then rename), making its folder
// (0700) when needed: the lines the file has, with these values (see
// ParseSettings), or a new file when there is none, it is empty or it is not
// settings (copied beside first). False, after one line on `err`, when that
// fails, or when the file there cannot be read or copied (then it is left as
// it is); no temporary file is left behind. A read-only file is left as it
// is, after one line on `err` (true: the user pinned the settings).
bool SaveSettings(const std::filesystem::path& file, const TSwitchSettings& settings,
                  std::ostream& err);

// A quality chosen in the panel: the file keeps its switches (read again; the
// defaults when it is missing) and takes the new quality. False, after one
// line on `err`, when the file cannot be written.
bool RememberQuality(const TQualitySettings& quality, std::ostream& err);
