// What the main window's effect keys switched, said in the corner; the
// window's state as the state file carries it.
#include "app/KeyAnswers.h"

#include "app/Pendix_Configuration.h"
#include "app/Pendix_MainForm.h"
#include "frame/FrameQuality.h"
#include "frame/TimeScale.h"
#include "platform/HostWindow.h"
#include "platform/ScreenSaver.h"
#include "sound/CradleSound.h"
#include "toy/ViewControls.h"

#include <cstdio>
#include <string>

namespace {

std::string OnOff(const char* what, bool on) {
    return std::string(what) + (on ? " on" : " off");
}

// "Shadows on", "Shadows off", or why they cannot run at all.
std::string EffectAnswer(const char* what, bool on, const std::string& missing) {
    return missing.empty() ? OnOff(what, on) : std::string(what) + " unavailable: " + missing;
}

// Switched on where the level in effect leaves them out: drawn once it climbs.
std::string ShadowsAnswer() {
    const std::string answer =
        EffectAnswer("Shadows", UseShadows, ShadowsMissing(DriverCapabilities));
    return UseShadows && !CurrentQualityLevel().Shadows
               ? answer + ", left out at this quality level"
               : answer;
}

std::string ShadersAnswer() {
    if (ShaderManager) {
        return OnOff("Shaders", UseGLSL);
    }
    std::string why = ShadersMissing(DriverCapabilities);
    if (why.empty()) {
        why = ConfigForm && !ConfigForm->CheckBoxGLSL.Checked ? "switched off at start"
                                                              : "a program did not build";
    }
    return "Shaders unavailable: " + why;
}

} // namespace

void AnswerKey(char key) {
    switch (key) {
    case 's':
        SayInCorner(ShadowsAnswer());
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
        // The volumes are drawn with the shadows only.
        SayInCorner(!ShowShadowVolumes ? "Shadow volumes hidden"
                    : UseShadows       ? "Shadow volumes shown"
                                       : "Shadow volumes shown once shadows are on");
        break;
    case 'r':
        SayInCorner("Turning the view");
        break;
    case 'm':
        SayInCorner(EffectAnswer("Sound", !SoundMuted(), SoundMissing()));
        break;
    default:
        break;
    }
}

void AnswerLevelShadows(bool levelShadows) {
    // Not in a screensaver's host window: no key to answer there, and the
    // picture carries no words of its own.
    if (UseShadows && !HostWindowMode()) {
        SayInCorner(OnOff("Shadows", levelShadows));
    }
}

TStateFacts ViewStateFacts(TWindowHandle window) {
    char camera[96];
    std::snprintf(camera, sizeof camera, "%.4f,%.4f,%.4f", double(CameraRotation.x),
                  double(CameraRotation.y), double(CameraRotation.z));
    int width = 0, height = 0, left = 0, top = 0;
    GetClientSize(window, width, height);
    GetWindowOuterPosition(window, left, top);
    return {{"screensaver", ScreenSaverAllowed() ? "allowed" : "blocked"},
            {"camera", camera},
            {"autorotate", AutoRotate ? "1" : "0"},
            {"still", StillView() ? "1" : "0"},
            {"fullscreen", IsWindowFullScreen(window) ? "1" : "0"},
            {"client", std::to_string(width) + "x" + std::to_string(height)},
            {"position", std::to_string(left) + "," + std::to_string(top)},
            {"paused", PhysicsTimeScale().Paused ? "1" : "0"},
            {"timescale", TimeScaleText(PhysicsTimeScale())},
            {"corner", CornerLine()},
            {"keys", KeyListShown() ? "shown" : "hidden"}};
}
