// The toy's keys, demo cycle and plot samples, on the main window's cradle.
#include "toy/ToyControls.h"

#include "frame/FrameQuality.h"
#include "physics/Cradle.h"
#include "physics/Grabbing.h"
#include "physics/Lift.h"
#include "settings/Settings.h"
#include "sound/CradleSound.h"
#include "toy/DemoCycle.h"
#include "toy/PhysicsPanel.h"

#include <iostream>

namespace {

// Number keys, panel buttons and the demo cycle all pose the cradle through PoseCradle, and the
// user's paths also restart the demo's wait. ToyAfterFrame takes each frame's time and advances
// the clock, then the demo, then the plot, so a sample is read after any lift in that frame.
// ToyFormDestroy resets the cycle, count and clock but keeps Demo and DemoInterval for the next
// window.
bool Demo = false;
float DemoInterval = TDemoCycle::IntervalSeconds;
TDemoCycle Cycle;
int Lifts = 0;
double Clock = 0; // seconds of frames since the window was created

TPanelActions PanelActions(const TCradle& cradle) {
    TPanelActions actions;
    // Captures the cradle by reference, so the actions must not outlive it; DrawToyPanel builds
    // them anew on each call.
    actions.Lift = [&cradle](int count) { LiftByUser(cradle, count); };
    actions.Rest = [&cradle] { RestByUser(cradle); };
    actions.Quality = [] {
        return TPanelQuality{FrameOptions.AutoQuality, FrameOptions.TargetFps,
                             CurrentQualityName()};
    };
    actions.SetQuality = [](bool autoQuality, int targetFps, bool remember) {
        FrameOptions.AutoQuality = autoQuality;
        FrameOptions.TargetFps = targetFps;
        if (remember) {
            RememberQuality({autoQuality, targetFps}, std::cerr);
        }
    };
    return actions;
}

// Lifts (or, for 0, rests) the balls; the sound is told the poses jumped.
void PoseCradle(const TCradle& cradle, int count) {
    if (count > 0) {
        LiftBalls(cradle, count);
    } else {
        RestCradle(cradle);
    }
    ForgetSoundHistory();
}

} // namespace

void SetDemoMode(bool on) {
    Demo = on;
}

void SetDemoInterval(float seconds) {
    DemoInterval = seconds;
    // The new cycle starts again at one ball with no wait, so the next demo frame lifts at once
    // unless a ball is held.
    Cycle = TDemoCycle{DemoInterval};
}

bool DemoMode() {
    return Demo;
}

bool ToyKeyPress(char key, const TToyTarget& target) {
    if (key >= '1' && key <= '4' && target.Cradle) {
        LiftByUser(*target.Cradle, key - '0');
        return true;
    }
    if (key == 'p' && target.Capabilities) {
        TogglePhysicsPanel(target.Window, target.Context, *target.Capabilities);
        return true;
    }
    return false;
}

bool ToyPanelOpen() {
    return PhysicsPanelOpen();
}

void DrawToyPanel(const TCradle& cradle) {
    DrawPhysicsPanel(cradle, PanelActions(cradle));
}

TImGuiHost* ToyEventLayer() {
    return PhysicsPanelHost();
}

void ToyAfterFrame(const TCradle& cradle, float dt) {
    // A negative or NaN dt leaves the clock alone, so sample times do not run backwards.
    if (dt > 0) {
        Clock += double(dt);
    }
    if (Demo && cradle.World) {
        if (const int count = Cycle.Advance(dt, GrabbedBody != nullptr)) {
            PoseCradle(cradle, count);
            ++Lifts;
        }
    }
    if (cradle.World) {
        RecordPhysicsSample(cradle, Clock);
    }
}

void ToyFormDestroy() {
    FreePhysicsPanel();
    Cycle = TDemoCycle{DemoInterval};
    Lifts = 0;
    // Goes together with the history cleared by FreePhysicsPanel: against old samples, Due would
    // refuse new ones counted from 0.
    Clock = 0;
}

void LiftByUser(const TCradle& cradle, int count) {
    if (count > 0) { // 0 would be a rest, which has its own call
        PoseCradle(cradle, count);
        Cycle.Restart();
    }
}

void RestByUser(const TCradle& cradle) {
    PoseCradle(cradle, 0);
    Cycle.Restart();
}

int DemoLifts() {
    return Lifts;
}
