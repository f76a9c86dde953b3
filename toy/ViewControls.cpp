// The view's keys, answers and remembered state on the main window.
#include "toy/ViewControls.h"

#include "platform/ScreenSaver.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <sstream>

namespace {

// Holds the view's state in file-level variables that the key handlers, the physics scaling and
// the drawing code share. SetViewOptions loads the starting state, ViewFormCreate clears what
// belongs to a single window, and ViewAfterFrame ages the corner line and counts frames. What
// should outlast the run sits in Options.Remembered and goes out through RememberView. Nothing
// here is locked, so calls must come from one thread.
constexpr float CornerSeconds = 2.0f;

TViewOptions Options;
TTimeScale TimeScale;
// Kept apart from Options.Remembered so that an option given for one run is not written as a
// lasting choice: with options.Still true and Remembered.Still false this is true, yet a later
// write records false unless SetStillView was called.
bool Still = false;
bool ScreenOn = false;
bool KeyList = false;
std::string Corner;
float CornerLeft = 0;
// The frame rate of the last whole second, for -fps.
int FramesThisSecond = 0;
float SecondClock = 0;
int FramesPerSecond = 0;

void RememberView() {
    if (!Options.Remember) {
        return;
    }
    std::ostringstream complaint;
    RememberViewSettings(Options.Remembered, complaint);
    // Tested before the flag is updated below; the other way round, the first complaint would
    // silence itself.
    if (!Options.SettingsComplained) {
        std::cerr << complaint.str();
    }
    Options.SettingsComplained = Options.SettingsComplained || !complaint.str().empty();
}

} // namespace

void SetViewOptions(const TViewOptions& options) {
    Options = options;
    TimeScale = TTimeScale{};
    // An option can only switch this on; without it the remembered value decides.
    Still = options.Still || options.Remembered.Still;
    ScreenOn = options.KeepScreenOn || options.Remembered.KeepScreenOn;
    AllowScreenSaver(!ScreenOn);
    KeyList = false;
    Corner.clear();
    CornerLeft = 0;
}

bool ViewKeyPress(char key) {
    switch (key) {
    case ' ':
        // Only the flag flips, so the balls resume at the time scale they had before the pause.
        TimeScale.Paused = !TimeScale.Paused;
        SayInCorner(TimeScale.Paused ? "Paused" : "Running");
        return true;
    case '[':
        HalveTimeScale(TimeScale);
        SayInCorner("Time scale " + TimeScaleText(TimeScale));
        return true;
    case ']':
        DoubleTimeScale(TimeScale);
        SayInCorner("Time scale " + TimeScaleText(TimeScale));
        return true;
    default:
        return false;
    }
}

bool ViewFunctionKey(TWindowHandle window, int number) {
    if (number == 1) {
        KeyList = !KeyList;
        return true;
    }
    if (number == 11) {
        // Read once before the switch, because afterwards the query would describe the new state;
        // the same value also picks the answer's text.
        const bool full = !IsWindowFullScreen(window);
        SetWindowFullScreen(window, full);
        SayInCorner(full ? "Full screen" : "Window");
        return true;
    }
    return false;
}

void SayInCorner(const std::string& text) {
    // A new line replaces the one showing and restarts its time; nothing is queued.
    Corner = text;
    CornerLeft = CornerSeconds;
}

const std::string& CornerLine() {
    return Corner;
}

bool KeyListShown() {
    return KeyList;
}

const TTimeScale& PhysicsTimeScale() {
    return TimeScale;
}

void SetPhysicsTimeScale(const TTimeScale& scale) {
    TimeScale = scale;
}

float ScaledPhysicsMilliseconds(float wallMilliseconds, bool holding) {
    // Works on a copy, so the stored pause survives. Paused and holding gives true && !true, which
    // is false, and time runs; on release the flag is true again.
    TTimeScale running = TimeScale;
    running.Paused = running.Paused && !holding;
    return ScaledMilliseconds(running, wallMilliseconds);
}

bool StillView() {
    return Still;
}

void SetStillView(bool still) {
    Still = still;
    // Must come before RememberView, which writes the whole of Options.Remembered.
    Options.Remembered.Still = still;
    RememberView();
}

bool KeepScreenOn() {
    return ScreenOn;
}

void SetKeepScreenOn(bool on) {
    ScreenOn = on;
    AllowScreenSaver(!on);
    Options.Remembered.KeepScreenOn = on;
    RememberView();
}

void ViewAfterFrame(TWindowHandle window, float dt, bool drawn) {
    if (Options.Remember && window && !IsWindowFullScreen(window)) {
        int width = 0, height = 0;
        GetClientSize(window, width, height);
        // A size of 0, as a minimised window may report, is left alone instead of being enlarged.
        if (width > 0 && height > 0 &&
            (width < MinimumClientWidth || height < MinimumClientHeight)) {
            SetClientSize(window, std::max(width, MinimumClientWidth),
                          std::max(height, MinimumClientHeight));
        }
    }
    // Written this way to turn away NaN as well as zero and negatives; a NaN added to SecondClock
    // would stay there and the frame rate would never update again.
    if (!(dt > 0)) {
        return;
    }
    if (CornerLeft > 0) {
        // With 2 s left and dt 0.5 the line goes on the fourth call.
        CornerLeft -= dt;
        if (CornerLeft <= 0) {
            Corner.clear();
        }
    }
    // Undrawn frames still advance the clock below, so the figure counts pictures drawn, not
    // passes of the loop.
    FramesThisSecond += drawn ? 1 : 0;
    SecondClock += dt;
    if (SecondClock >= 1.0f) {
        FramesPerSecond = FramesThisSecond;
        FramesThisSecond = 0;
        SecondClock = 0;
    }
}

std::optional<TWindowPlace> RestoredWindowPlace() {
    const auto& place = Options.Remembered.Window;
    // The order matters: place is tested for a value before its fields are read.
    if (!Options.Remember || !place ||
        !FitsOnADisplay(place->Left, place->Top, place->Width, place->Height)) {
        return std::nullopt;
    }
    return place;
}

void ViewFormCreate(TWindowHandle window) {
    // Every window starts at full speed, with nothing over its view.
    TimeScale = TTimeScale{};
    KeyList = false;
    Corner.clear();
    CornerLeft = 0;
    if (Options.Remember) {
        SetMinimumClientSize(window, MinimumClientWidth, MinimumClientHeight);
    }
}

void ViewFormDestroy(TWindowHandle window) {
    // In full screen the size would be the screen's, so the place remembered earlier is kept.
    if (!Options.Remember || !window || IsWindowFullScreen(window)) {
        return;
    }
    TWindowPlace place;
    GetWindowOuterPosition(window, place.Left, place.Top);
    GetClientSize(window, place.Width, place.Height);
    if (place.Width >= MinimumClientWidth && place.Height >= MinimumClientHeight) {
        Options.Remembered.Window = place;
        RememberView();
    }
}

std::string CornerOverlayText() {
    return Corner;
}

std::string KeyListText() {
    if (!KeyList) {
        return "";
    }
    // KeyTable in the overlay relies on this format: a tab between the two columns and a newline
    // between rows.
    return "Left button\tgrab a ball, pull it along the row\n"
           "Right button\tturn the view\n"
           "Wheel\tnearer, farther\n"
           "1 to 4\tlift that many balls\n"
           "Space\tpause the balls\n"
           "[  ]\tslower, faster (1/16 to 1)\n"
           "s  c  g\tshadows, reflections, shaders\n"
           "a  d\tcircling light, shadow volumes\n"
           "r\tturn the view\n"
           "m\tsound\n"
           "p\tphysics panel\n"
           "F11\tfull screen or window\n"
           "F1\tthis list\n"
           "Esc\tquit";
}

std::string FrameRateText() {
    return Options.ShowFps ? std::to_string(FramesPerSecond) + " FPS" : "";
}
