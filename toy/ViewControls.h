// What makes the main window pleasant to leave running, beside its described
// behaviour: Space pauses the physics, '[' and ']' slow it down and speed it
// up again (frame/TimeScale), the still view (no idle turning), F11 between full
// screen and window, F1 the list of keys, a short line in a corner answering
// each key for 2 s, the frame rate in a corner (-fps), keeping the screen on,
// and the window's place and size remembered. The main window reaches it
// through a few calls: ViewKeyPress, ViewFunctionKey, SayInCorner,
// ScaledPhysicsMilliseconds, ViewAfterFrame, DrawViewOverlay, ViewFormCreate,
// ViewFormDestroy. With no option given and none of its keys pressed, nothing
// here changes what the window does.
#pragma once

#include "frame/TimeScale.h"
#include "platform/Window.h"
#include "settings/ViewSettings.h"

#include <optional>
#include <string>

// How the program's run starts (set before the main window is made).
struct TViewOptions {
    bool Still = false;
    bool KeepScreenOn = false;
    bool ShowFps = false;
    // The program's own window (not a test's, the benchmark's or a host): the
    // place is restored and remembered, the minimum size applies, and the
    // panel's boxes are written to the settings file.
    bool Remember = false;
    TViewSettings Remembered{}; // what the settings file holds
    // The run already said something about the settings file: the view's
    // writes say no more (one line a run).
    bool SettingsComplained = false;
};
void SetViewOptions(const TViewOptions& options);

// Space, '[' and ']'; true when it was one of them and was acted on.
bool ViewKeyPress(char key);
// F1 and F11 (1 to 12); true when acted on.
bool ViewFunctionKey(TWindowHandle window, int number);
// Shows `text` in the corner for 2 s.
void SayInCorner(const std::string& text);
const std::string& CornerLine();
bool KeyListShown();

// The physics: the pause, the time scale, and whether the world steps (paused
// it does not, except while a ball is held: see ScaledPhysicsMilliseconds).
const TTimeScale& PhysicsTimeScale();
void SetPhysicsTimeScale(const TTimeScale& scale);
// Milliseconds of simulated time for this much wall-clock time. While paused
// nothing, except while the mouse holds a ball: then the world runs at the
// current scale so the ball follows the hand, and stops again on release.
float ScaledPhysicsMilliseconds(float wallMilliseconds, bool holding);

// The still view: the idle turning never starts by itself.
bool StillView();
void SetStillView(bool still);
// Keeping the screen on (the screen saver and lock may not run).
bool KeepScreenOn();
void SetKeepScreenOn(bool on);

// After the frame: the corner line's clock, the frame rate, and the window
// kept at its minimum size where no window manager does it. dt in seconds.
void ViewAfterFrame(TWindowHandle window, float dt, bool drawn);
// The window was made (before FormCreate: full speed, nothing shown over the
// view); and the window is closing (remembers its place unless full screen).
void ViewFormCreate(TWindowHandle window);
void ViewFormDestroy(TWindowHandle window);
// Where the restored place puts the window, when it still fits a screen.
std::optional<TWindowPlace> RestoredWindowPlace();

// The corner line, the key list (lines of "keys<TAB>what they do") and the
// frame rate, as text to draw (empty when none is to be shown).
std::string CornerOverlayText();
std::string KeyListText();
std::string FrameRateText();
