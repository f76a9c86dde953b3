// What the toy adds to the main window beside its described behaviour: the
// keys '1' to '4' (lift that many balls) and 'p' (the physics panel), the demo
// cycle of --demo, and the panel's plot samples. The main window reaches it
// through a few calls: ToyKeyPress, DrawToyPanel, ToyAfterFrame, ToyFormDestroy.
// With no key pressed, no option given and the panel closed, nothing here
// changes what the window does.
#pragma once

// --demo: on for the program's run (set before the main window runs).
void SetDemoMode(bool on);
// --demo-interval: seconds between the demo's lifts (8 unless given).
void SetDemoInterval(float seconds);
bool DemoMode();

// A typed character; true when it was one of the toy's keys and was acted on.
bool ToyKeyPress(char key);
// Whether the physics panel is open, and drawing it over the frame (the
// window times it as a pass of its own). GL state: left as found.
bool ToyPanelOpen();
void DrawToyPanel();
// After the frame's physics: the demo's turn, then the plot's sample. dt in seconds.
void ToyAfterFrame(float dt);
// Frees the panel and starts the clock and the demo afresh (for the next
// window); call while the rendering context is still current.
void ToyFormDestroy();

// A lift or rest asked for by the user (keys, panel): the demo waits 8 s.
void LiftByUser(int count);
void RestByUser();
// Lifts the demo made since the window was created.
int DemoLifts();
