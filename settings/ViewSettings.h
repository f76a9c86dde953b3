// What the settings file remembers beside the dialog's four switches: the
// panel's "keep the screen on" and "still view" boxes, and the main window's
// place and size when it was last closed as a window. Each is an optional
// key=value line (files from before these keys still read):
//   keep-screen-on=true|false
//   still=true|false
//   window=LEFT,TOP,WIDTH,HEIGHT   (the client area, 320 x 240 to 32768 x 32768,
//                                   LEFT and TOP from -32768 to 32768)
// The dialog's Start keeps them as they are; the panel's boxes and the main
// window's close write them at once. The command line never changes them.
#pragma once

#include <array>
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
// The largest coordinate and size of a remembered place (X's are 16-bit).
constexpr int FarthestWindow = 1 << 15;

// These keys, in their order in the file.
constexpr std::array<const char*, 3> ViewSettingKeys = {"keep-screen-on", "still", "window"};
bool IsViewSettingKey(const std::string& key);
// One line's value into the settings; false with the reason when it is bad.
bool ParseViewSetting(const std::string& key, const std::string& value, TViewSettings& view,
                      std::string& reason);
// One key's value as the file holds it; "" for an unknown window.
std::string ViewSettingText(const TViewSettings& view, const std::string& key);
// The lines for the file, each ending in a newline; none for an unknown window.
std::string FormatViewSettings(const TViewSettings& view);

// Reads the settings file, changes only these keys, writes it back (one line
// on `err` when that fails). The file's other lines stay as they are (see
// SaveSettings).
void RememberViewSettings(const TViewSettings& view, std::ostream& err);
// These keys as the file holds them now (defaults, silently, when it cannot
// be read: the start already said so).
TViewSettings RecalledViewSettings();
