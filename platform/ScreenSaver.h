// Whether the desktop's screen saver (blanking and the screen lock) may run
// while Pendix is on the screen. SDL switches it off by default for as long as
// a program runs; Pendix leaves it on unless the user asks to keep the screen
// on, so walking away from the toy still locks the machine.
#pragma once

// Sets the rule: before the video subsystem starts (it reads it then) and at
// any time after (it takes effect at once).
void AllowScreenSaver(bool allow);
// What SDL reports now: true when the screen saver may run.
bool ScreenSaverAllowed();
