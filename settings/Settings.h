// The settings dialog's four switches, remembered between runs in
// $XDG_CONFIG_HOME/pendix/pendix.conf (~/.config/pendix/pendix.conf when the
// variable is unset, empty or not an absolute path): plain key=value lines,
// written whole to a temporary file and then renamed over the old one, so a
// crash never leaves half a file (settings/ReplaceFile: links are written through,
// the file keeps its mode, new folders are private). Pressing Start writes
// them; the next start ticks them. A missing file is a first start (the
// dialog's own defaults, silently). A file that cannot be read or is damaged,
// or one that cannot be written (its folder cannot be made), costs one line on
// the error stream; the program runs on, with the defaults when reading failed.
// Command-line options change the run they are given for, never the file.
#pragma once

#include "settings/ViewSettings.h"

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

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

// The file's text, and back. Parsing refuses (with the reason) anything but
// comment lines (#), blank lines, each of the four switches exactly once with
// the value true or false, and at most once each quality=auto|full and
// target_fps=N (1 to 240). The reason quotes at most a short piece of the
// file, its control and non-ASCII bytes escaped.
std::string FormatSettings(const TSwitchSettings& settings);
std::optional<TSwitchSettings> ParseSettings(const std::string& text, std::string& reason);

// The remembered switches, or the defaults: silently when there is no file,
// after one line on `err` when it cannot be read or is damaged.
TSwitchSettings LoadSettings(const std::filesystem::path& file, std::ostream& err);
// Writes the file atomically (temporary file, then rename), making its folder
// (0700) when needed. False, after one line on `err`, when that fails; no
// temporary file is left behind. A read-only file is left as it is, after one
// line on `err` (true: the user pinned the settings).
bool SaveSettings(const std::filesystem::path& file, const TSwitchSettings& settings,
                  std::ostream& err);

// A quality chosen in the panel: the file keeps its switches (read again; the
// defaults when it is missing) and takes the new quality. False, after one
// line on `err`, when the file cannot be written.
bool RememberQuality(const TQualitySettings& quality, std::ostream& err);
