// The view's remembered keys: their text, and writing them into the settings
// file with the dialog's switches left as they are.
#include "settings/ViewSettings.h"

#include "settings/Settings.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace {

// Accepts the two lower-case words only, and leaves `out` as it was on failure.
bool ParseBool(const std::string& key, const std::string& value, bool& out, std::string& reason) {
    if (value != "true" && value != "false") {
        reason = key + " must be true or false, not \"" + value + "\"";
        return false;
    }
    out = value == "true";
    return true;
}

// A whole decimal number within [low, high].
bool ParseInt(const std::string& text, int low, int high, int& out) {
    // strtol by itself would skip leading blanks and take a plus sign, so " 5" and "+5" are turned
    // away first. A minus sign stays allowed, because a window's left or top may be negative.
    if (text.empty() || text.find_first_of(" \t+") != std::string::npos) {
        return false;
    }
    // strtol sets errno on overflow but never clears it, so an old error would otherwise make a
    // good number fail.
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
    constexpr int Far = 1 << 15; // X coordinates are 16-bit
    // The count is tested first, so the indexes below exist. Evaluation stops at the first bad
    // number, which can leave `place` partly filled; the caller must drop it on false.
    return parts.size() == 4 && ParseInt(parts[0], -Far, Far, place.Left) &&
           ParseInt(parts[1], -Far, Far, place.Top) &&
           ParseInt(parts[2], MinimumClientWidth, Far, place.Width) &&
           ParseInt(parts[3], MinimumClientHeight, Far, place.Height);
}

} // namespace

bool IsViewSettingKey(const std::string& key) {
    return key == "keep-screen-on" || key == "still" || key == "window";
}

bool ParseViewSetting(const std::string& key, const std::string& value, TViewSettings& view,
                      std::string& reason) {
    if (key == "keep-screen-on") {
        return ParseBool(key, value, view.KeepScreenOn, reason);
    }
    if (key == "still") {
        return ParseBool(key, value, view.Still, reason);
    }
    // Parsed into a local, so a refused line such as "10,20,100,480" (width below 320) leaves
    // view.Window untouched.
    TWindowPlace place;
    if (key != "window" || !ParseWindowPlace(value, place)) {
        reason = key + " must be LEFT,TOP,WIDTH,HEIGHT with at least " +
                 std::to_string(MinimumClientWidth) + " x " + std::to_string(MinimumClientHeight) +
                 ", not \"" + value + "\"";
        return false;
    }
    view.Window = place;
    return true;
}

std::string FormatViewSettings(const TViewSettings& view) {
    std::string text = std::string("keep-screen-on=") + (view.KeepScreenOn ? "true" : "false") +
                       "\nstill=" + (view.Still ? "true" : "false") + "\n";
    // Without a known place no window line is written, and reading the file back leaves Window
    // empty again.
    if (const auto& w = view.Window) {
        text += "window=" + std::to_string(w->Left) + "," + std::to_string(w->Top) + "," +
                std::to_string(w->Width) + "," + std::to_string(w->Height) + "\n";
    }
    return text;
}

void RememberViewSettings(const TViewSettings& view, std::ostream& err) {
    const std::filesystem::path file = SettingsFilePath();
    std::ostringstream complaint;
    TSwitchSettings settings = LoadSettings(file, complaint);
    // LoadSettings returns defaults for a damaged file and a missing one alike; only the captured
    // message tells them apart. A missing file gives no message, so it is created here with
    // default switches.
    if (!complaint.str().empty()) {
        return; // damaged or unreadable: the start said so; leave it for the user
    }
    settings.View = view;
    SaveSettings(file, settings, err);
}

// Reads the whole file anew on each call, so it sees what RememberViewSettings last saved.
TViewSettings RecalledViewSettings() {
    std::ostringstream ignored;
    return LoadSettings(SettingsFilePath(), ignored).View;
}
