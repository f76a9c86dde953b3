// What the toy adds to the main window beside its described behaviour: the
// keys '1' to '4' (lift that many balls) and 'p' (the physics panel), the demo
// cycle of --demo, and the panel's plot samples. The main window reaches it
// through a few calls: ToyKeyPress, DrawToyPanel, ToyAfterFrame, ToyFormDestroy,
// each given what it acts on (the cradle; for the panel also the window, its
// rendering context and the driver's capabilities).
// With no key pressed, no option given and the panel closed, nothing here
// changes what the window does.
#pragma once

#include "platform/Window.h"

struct TCradle;
struct TDriverCapabilities;
class TImGuiHost;

// What a key may act on: the window's cradle and what opening the panel needs.
struct TToyTarget {
    const TCradle* Cradle = nullptr;
    TWindowHandle Window = nullptr;
    TGLContextHandle Context = nullptr; // current while the key is handled
    const TDriverCapabilities* Capabilities = nullptr;
};

// --demo: on for the program's run (set before the main window runs).
void SetDemoMode(bool on);
// --demo-interval: seconds between the demo's lifts (8 unless given).
void SetDemoInterval(float seconds);
bool DemoMode();

// A typed character; true when it was one of the toy's keys and was acted on.
bool ToyKeyPress(char key, const TToyTarget& target);
// Whether the physics panel is open, and drawing it over the frame (the
// window times it as a pass of its own). GL state: left as found.
bool ToyPanelOpen();
void DrawToyPanel(const TCradle& cradle);
// The layer that sees the window's events before the form: the panel's ImGui
// host, or null while the panel was never opened.
TImGuiHost* ToyEventLayer();
// After the frame's physics: the demo's turn, then the plot's sample. dt in seconds.
void ToyAfterFrame(const TCradle& cradle, float dt);
// Frees the panel and starts the clock and the demo afresh (for the next
// window); call while the rendering context is still current.
void ToyFormDestroy();

// A lift or rest asked for by the user (keys, panel): the demo waits 8 s.
void LiftByUser(const TCradle& cradle, int count);
void RestByUser(const TCradle& cradle);
// Lifts the demo made since the window was created.
int DemoLifts();
