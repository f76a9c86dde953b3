// The view's keys, answers and remembered state on the main window.
#include "app/ViewControls.h"

#include "app/Pendix_Configuration.h"
#include "app/Pendix_MainForm.h"
#include "platform/ScreenSaver.h"
#include "sound/CradleSound.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <sstream>

namespace {

// Turns key presses into changes to the view's settings and pacing, answers them with a short line
// that expires, and keeps some settings for later runs. The functions share the variables below:
// SetViewOptions loads them, and ViewFormCreate resets those that belong to one window.
// ViewAfterFrame, given each frame's dt, ages the corner line and counts frames. Whatever is to be
// remembered goes into Options.Remembered first and is then written by RememberView.
constexpr float CornerSeconds = 2.0f;

TViewOptions Options;
TTimeScale TimeScale;
bool Still = false;
bool ScreenOn = false;
bool KeyList = false;
std::string Corner;
float CornerLeft = 0;
// The frame rate of the last whole second, for -fps.
int FramesThisSecond = 0;
// Sum of dt since the last count. It restarts at 0 and drops any excess: with dt 0.3 the fourth
// frame brings it to 1.2, so 4 is reported.
float SecondClock = 0;
int FramesPerSecond = 0;

std::string OnOff(const char* what, bool on) {
    return std::string(what) + (on ? " on" : " off");
}

// "Shadows on", "Shadows off", or why they cannot run at all.
std::string EffectAnswer(const char* what, bool on, const std::string& missing) {
    // A missing requirement wins over the switch, so an effect that is on but cannot run is still
    // reported as unavailable.
    return missing.empty() ? OnOff(what, on) : std::string(what) + " unavailable: " + missing;
}

std::string ShadersAnswer() {
    if (ShaderManager) {
        return OnOff("Shaders", UseGLSL);
    }
    // Without a ShaderManager the reason is found by elimination: first what the driver lacks,
    // then the unticked box, and a failed build only when neither applies. A null ConfigForm also
    // ends at the failed build.
    std::string why = ShadersMissing(DriverCapabilities);
    if (why.empty()) {
        why = ConfigForm && !ConfigForm->CheckBoxGLSL.Checked ? "switched off at start"
                                                              : "a program did not build";
    }
    return "Shaders unavailable: " + why;
}

void RememberView() {
    if (!Options.Remember) {
        return;
    }
    std::ostringstream complaint;
    RememberViewSettings(Options.Remembered, complaint);
    // Only the first complaint is printed, as this runs on every changed setting and would
    // otherwise repeat it. The flag lives in Options, so SetViewOptions replaces it too.
    if (!Options.SettingsComplained) {
        std::cerr << complaint.str();
    }
    Options.SettingsComplained = Options.SettingsComplained || !complaint.str().empty();
}

} // namespace

void SetViewOptions(const TViewOptions& options) {
    Options = options;
    TimeScale = TTimeScale{};
    // Either source can turn this on. Options.Remembered is not changed here, so a switch given
    // for one run is not saved as a remembered setting.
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
        // The state is read before the change, so full is the wanted state for both the call and
        // the answer.
        const bool full = !IsWindowFullScreen(window);
        SetWindowFullScreen(window, full);
        SayInCorner(full ? "Full screen" : "Window");
        return true;
    }
    return false;
}

// Changes no switch, only reports the current values, so the key must already have taken effect or
// the answer tells the old state.
void AnswerKey(char key) {
    switch (key) {
    case 's':
        SayInCorner(EffectAnswer("Shadows", UseShadows, ShadowsMissing(DriverCapabilities)));
        break;
    case 'c':
        SayInCorner(
            EffectAnswer("Reflections", UseReflections, ReflectionsMissing(DriverCapabilities)));
        break;
    case 'g':
        SayInCorner(ShadersAnswer());
        break;
    case 'a':
        SayInCorner(OnOff("Circling light", AnimateLight));
        break;
    case 'd':
        SayInCorner(ShowShadowVolumes ? "Shadow volumes shown" : "Shadow volumes hidden");
        break;
    case 'r':
        SayInCorner("Turning the view");
        break;
    case 'm':
        SayInCorner(OnOff("Sound", !SoundMuted()));
        break;
    default:
        break;
    }
}

// Replaces a line still showing and restarts its time; texts are not queued.
void SayInCorner(const std::string& text) {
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
    TTimeScale running = TimeScale;
    // Holding lifts the pause for this call only. The change is made on a copy, so TimeScale stays
    // paused and the balls stop again once holding is false; a slower scale still applies.
    running.Paused = running.Paused && !holding;
    return ScaledMilliseconds(running, wallMilliseconds);
}

bool StillView() {
    return Still;
}

void SetStillView(bool still) {
    Still = still;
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
    // Runs before the dt check, so a frame without elapsed time also corrects the size. Full
    // screen is left alone, and a zero size is skipped. Only the side below its minimum grows.
    if (Options.Remember && window && !IsWindowFullScreen(window)) {
        int width = 0, height = 0;
        GetClientSize(window, width, height);
        if (width > 0 && height > 0 &&
            (width < MinimumClientWidth || height < MinimumClientHeight)) {
            SetClientSize(window, std::max(width, MinimumClientWidth),
                          std::max(height, MinimumClientHeight));
        }
    }
    // Written as a negation so that a NaN is turned away too; once added to the sums below it
    // would never leave them.
    if (!(dt > 0)) {
        return;
    }
    if (CornerLeft > 0) {
        CornerLeft -= dt;
        if (CornerLeft <= 0) {
            Corner.clear();
        }
    }
    // An undrawn frame adds its time but no count, so the rate is that of drawn frames.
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
    // The test for an empty place must come before FitsOnADisplay, which dereferences it.
    if (!Options.Remember || !place ||
        !FitsOnADisplay(place->Left, place->Top, place->Width, place->Height)) {
        return std::nullopt;
    }
    return place;
}

// Still and ScreenOn are not reset, so they carry over to the next window.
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

// Needs a window that still exists, since its place is read here. When it closes in full screen,
// the place remembered earlier stays.
void ViewFormDestroy(TWindowHandle window) {
    if (!Options.Remember || !window || IsWindowFullScreen(window)) {
        return;
    }
    TWindowPlace place;
    // The position is the outer frame's but the size is the client area's; whoever restores the
    // place must apply them the same way.
    GetWindowOuterPosition(window, place.Left, place.Top);
    GetClientSize(window, place.Width, place.Height);
    if (place.Width >= MinimumClientWidth && place.Height >= MinimumClientHeight) {
        Options.Remembered.Window = place;
        RememberView();
    }
}

TStateFacts ViewStateFacts(TWindowHandle window) {
    char camera[96];
    // A rotation of 15, -45, 0 gives "15.0000,-45.0000,0.0000".
    std::snprintf(camera, sizeof camera, "%.4f,%.4f,%.4f", double(CameraRotation.x),
                  double(CameraRotation.y), double(CameraRotation.z));
    int width = 0, height = 0, left = 0, top = 0;
    GetClientSize(window, width, height);
    GetWindowOuterPosition(window, left, top);
    return {{"screensaver", ScreenSaverAllowed() ? "allowed" : "blocked"},
            {"camera", camera},
            {"autorotate", AutoRotate ? "1" : "0"},
            {"still", Still ? "1" : "0"},
            {"fullscreen", IsWindowFullScreen(window) ? "1" : "0"},
            {"client", std::to_string(width) + "x" + std::to_string(height)},
            {"position", std::to_string(left) + "," + std::to_string(top)},
            {"paused", TimeScale.Paused ? "1" : "0"},
            {"timescale", TimeScaleText(TimeScale)},
            {"corner", Corner},
            {"keys", KeyList ? "shown" : "hidden"}};
}

std::string CornerOverlayText() {
    return Corner;
}

// Each row is the keys, a tab and their meaning. The text is not derived from the handlers, so a
// changed key must be changed here as well.
std::string KeyListText() {
    if (!KeyList) {
        return "";
    }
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

// Shows 0 until the first second has been counted. The counting goes on without ShowFps, and the
// last figure is kept across windows.
std::string FrameRateText() {
    return Options.ShowFps ? std::to_string(FramesPerSecond) + " FPS" : "";
}
