// The toy's keys, demo cycle and plot samples, on the main window's cradle.
#include "app/ToyControls.h"

#include "app/DemoCycle.h"
#include "app/Pendix_MainForm.h"
#include "app/PhysicsPanel.h"
#include "physics/Grabbing.h"
#include "physics/Lift.h"
#include "sound/CradleSound.h"

namespace {

bool Demo = false;
float DemoInterval = TDemoCycle::IntervalSeconds;
TDemoCycle Cycle;
int Lifts = 0;
double Clock = 0; // seconds of frames since the window was created

TPanelActions PanelActions() {
    return {LiftByUser, RestByUser};
}

// Lifts (or, for 0, rests) the balls; the sound is told the poses jumped.
void PoseCradle(int count) {
    if (count > 0) {
        LiftBalls(Cradle, count);
    } else {
        RestCradle(Cradle);
    }
    ForgetSoundHistory();
}

} // namespace

void SetDemoMode(bool on) {
    Demo = on;
}

void SetDemoInterval(float seconds) {
    DemoInterval = seconds;
    Cycle = TDemoCycle{DemoInterval};
}

bool DemoMode() {
    return Demo;
}

bool ToyKeyPress(char key) {
    if (key >= '1' && key <= '4') {
        LiftByUser(key - '0');
        return true;
    }
    if (key == 'p') {
        TogglePhysicsPanel(DeviceContext, RenderingContext);
        return true;
    }
    return false;
}

bool ToyPanelOpen() {
    return PhysicsPanelOpen();
}

void DrawToyPanel() {
    DrawPhysicsPanel(Cradle, PanelActions());
}

void ToyAfterFrame(float dt) {
    if (dt > 0) {
        Clock += double(dt);
    }
    if (Demo && Cradle.World) {
        if (const int count = Cycle.Advance(dt, GrabbedBody != nullptr)) {
            PoseCradle(count);
            ++Lifts;
        }
    }
    if (Cradle.World) {
        RecordPhysicsSample(Cradle, Clock);
    }
}

void ToyFormDestroy() {
    FreePhysicsPanel();
    Cycle = TDemoCycle{DemoInterval};
    Lifts = 0;
    Clock = 0;
}

void LiftByUser(int count) {
    if (count > 0) { // 0 would be a rest, which has its own call
        PoseCradle(count);
        Cycle.Restart();
    }
}

void RestByUser() {
    PoseCradle(0);
    Cycle.Restart();
}

int DemoLifts() {
    return Lifts;
}
