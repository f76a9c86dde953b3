// The settings dialog's four switches, remembered between runs in
// $XDG_CONFIG_HOME/pendix/pendix.conf (~/.config/pendix/pendix.conf when the
// variable is unset, empty or not an absolute path): plain key=value lines,
// written whole to a temporary file in the same folder and then renamed over
// the old one, so a crash never leaves half a file. Pressing Start writes
// them; the next start ticks them. A missing file is a first start (the
// dialog's own defaults, silently). A file that cannot be read or is damaged,
// or one that cannot be written (its folder cannot be made), costs one line on
// the error stream; the program runs on, with the defaults when reading failed.
// Command-line options change the run they are given for, never the file.
#pragma once

#include "app/ViewSettings.h"

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

class TConfigForm;
struct TCommandLine;

struct TSwitchSettings {
    bool FullScreen = true;
    bool Shadows = true;
    bool Reflections = true;
    bool GLSL = true;
    TViewSettings View{}; // the keys of app/ViewSettings.h
    bool operator==(const TSwitchSettings&) const = default;
};

// Where the file lives, from the environment; empty when neither
// XDG_CONFIG_HOME nor HOME names a folder.
std::filesystem::path SettingsFilePath();

// The file's text, and back. Parsing refuses (with the reason) anything but
// comment lines (#), blank lines and each of the four keys exactly once with
// the value true or false.
std::string FormatSettings(const TSwitchSettings& settings);
std::optional<TSwitchSettings> ParseSettings(const std::string& text, std::string& reason);

// The remembered switches, or the defaults: silently when there is no file,
// after one line on `err` when it cannot be read or is damaged.
TSwitchSettings LoadSettings(const std::filesystem::path& file, std::ostream& err);
// Writes the file atomically (temporary file, then rename), making its folder
// when needed. False, after one line on `err`, when that fails; no temporary
// file is left behind.
bool SaveSettings(const std::filesystem::path& file, const TSwitchSettings& settings,
                  std::ostream& err);

TSwitchSettings SwitchesOf(const TConfigForm& dialog);
void TickSwitches(TConfigForm& dialog, const TSwitchSettings& settings);
// What Start remembers: the dialog's switches, except each one a command-line
// option unticked and the user left unticked, which keeps its remembered value;
// the view's keys as remembered.
TSwitchSettings SwitchesToRemember(const TSwitchSettings& remembered,
                                   const TSwitchSettings& atStart, const TCommandLine& options);

// What a start found in the file, and whether it already said something was wrong.
struct TRecalledSwitches {
    TSwitchSettings Switches;
    bool Complained = false;
};

// The program's two steps: at start, tick the dialog's boxes from the file;
// after Start, write what is to be remembered. One run says at most one line
// about the file: a write that fails after a failed read stays silent.
TRecalledSwitches RecallSwitches(TConfigForm& dialog, std::ostream& err);
void RememberSwitches(const TConfigForm& dialog, const TRecalledSwitches& recalled,
                      const TCommandLine& options, std::ostream& err);
