// What the settings file remembers beside the dialog's four switches: the
// panel's "keep the screen on" and "still view" boxes, and the main window's
// place and size when it was last closed as a window. Each is an optional
// key=value line (files from before these keys still read):
//   keep-screen-on=true|false
//   still=true|false
//   window=LEFT,TOP,WIDTH,HEIGHT   (the client area, at least 320 x 240)
// The dialog's Start keeps them as they are; the panel's boxes and the main
// window's close write them at once. The command line never changes them.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

struct TWindowPlace {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool operator==(const TWindowPlace&) const = default;
};

struct TViewSettings {
    bool KeepScreenOn = false;
    bool Still = false;
    std::optional<TWindowPlace> Window = std::nullopt;
    bool operator==(const TViewSettings&) const = default;
};

// The smallest client area the main window takes.
constexpr int MinimumClientWidth = 320;
constexpr int MinimumClientHeight = 240;

// Which keys are these (their order in the file).
bool IsViewSettingKey(const std::string& key);
// One line's value into the settings; false with the reason when it is bad.
bool ParseViewSetting(const std::string& key, const std::string& value, TViewSettings& view,
                      std::string& reason);
// The lines for the file, each ending in a newline; none for an unknown window.
std::string FormatViewSettings(const TViewSettings& view);

// Reads the settings file, changes only these keys, writes it back (one line
// on `err` when that fails). Nothing is written when the file is damaged, so
// the user can still mend it.
void RememberViewSettings(const TViewSettings& view, std::ostream& err);
// These keys as the file holds them now (defaults, silently, when it cannot
// be read: the start already said so).
TViewSettings RecalledViewSettings();
