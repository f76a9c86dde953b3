// The view's remembered keys: their text, and writing them into the settings
// file with the dialog's switches left as they are.
#include "settings/ViewSettings.h"

#include "settings/SettingValues.h"
#include "settings/Settings.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace {

bool ParseBool(const std::string& key, const std::string& value, bool& out, std::string& reason) {
    if (!ParseBoolean(value, out)) {
        reason = key + " must be true or false (or yes/no, on/off, 1/0), not " + Quoted(value);
        return false;
    }
    return true;
}

// A whole decimal number within [low, high].
bool ParseInt(const std::string& text, int low, int high, int& out) {
    if (text.empty() || text.find_first_of(" \t+") != std::string::npos) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < low || value > high) {
        return false;
    }
    out = int(value);
    return true;
}

bool ParseWindowPlace(const std::string& value, TWindowPlace& place) {
    std::vector<std::string> parts;
    std::stringstream stream(value);
    for (std::string part; std::getline(stream, part, ',');) {
        parts.push_back(part);
    }
    return parts.size() == 4 && ParseInt(parts[0], -FarthestWindow, FarthestWindow, place.Left) &&
           ParseInt(parts[1], -FarthestWindow, FarthestWindow, place.Top) &&
           ParseInt(parts[2], MinimumClientWidth, FarthestWindow, place.Width) &&
           ParseInt(parts[3], MinimumClientHeight, FarthestWindow, place.Height);
}

} // namespace

bool IsViewSettingKey(const std::string& key) {
    return std::find(ViewSettingKeys.begin(), ViewSettingKeys.end(), key) != ViewSettingKeys.end();
}

bool ParseViewSetting(const std::string& key, const std::string& value, TViewSettings& view,
                      std::string& reason) {
    if (key == "keep-screen-on") {
        return ParseBool(key, value, view.KeepScreenOn, reason);
    }
    if (key == "still") {
        return ParseBool(key, value, view.Still, reason);
    }
    TWindowPlace place;
    if (key != "window" || !ParseWindowPlace(value, place)) {
        const std::string far = std::to_string(FarthestWindow);
        reason = key + " must be LEFT,TOP,WIDTH,HEIGHT with LEFT and TOP from -" + far + " to " +
                 far + " and a size from " + std::to_string(MinimumClientWidth) + " x " +
                 std::to_string(MinimumClientHeight) + " to " + far + " x " + far + ", not " +
                 Quoted(value);
        return false;
    }
    view.Window = place;
    return true;
}

std::string ViewSettingText(const TViewSettings& view, const std::string& key) {
    if (key == "keep-screen-on" || key == "still") {
        return (key == "still" ? view.Still : view.KeepScreenOn) ? "true" : "false";
    }
    if (const auto& w = view.Window; key == "window" && w) {
        return std::to_string(w->Left) + "," + std::to_string(w->Top) + "," +
               std::to_string(w->Width) + "," + std::to_string(w->Height);
    }
    return "";
}

std::string FormatViewSettings(const TViewSettings& view) {
    std::string text;
    for (const char* key : ViewSettingKeys) {
        if (const std::string value = ViewSettingText(view, key); !value.empty()) {
            text += std::string(key) + "=" + value + "\n";
        }
    }
    return text;
}

void RememberViewSettings(const TViewSettings& view, std::ostream& err) {
    const std::filesystem::path file = SettingsFilePath();
    std::ostringstream ignored; // what is wrong in the file was said at start
    TSwitchSettings settings = LoadSettings(file, ignored);
    settings.View = view;
    SaveSettings(file, settings, err);
}

TViewSettings RecalledViewSettings() {
    std::ostringstream ignored;
    return LoadSettings(SettingsFilePath(), ignored).View;
}
