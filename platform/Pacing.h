// What the frame pacing asks of the platform: a swap interval (adaptive
// vsync, else vsync), the display's refresh rate, a sleep of a given length
// and the number of CPUs the program may run on. Used by the main window's
// frame limit and its hand-over to a software rasteriser.
#pragma once

#include "platform/Window.h"

// Asks the current context for adaptive vsync (-1), then for vsync (1);
// returns the interval in effect: -1, 1, or 0 when the driver has no swap
// control (as under Xvfb).
int RequestSwapInterval();
// The refresh rate of the display that shows the window, in Hz; 0 unknown.
int DisplayRefreshRate(TWindowHandle window);
// Sleeps about this long (nothing for 0 or less).
void SleepMilliseconds(double milliseconds);
// The CPUs this process may run on (its affinity mask, else all online); at
// least 1.
int UsableProcessorCount();
