// Drawing into a window Pendix did not make: the window an X11 screensaver
// daemon hands over (by id) or the root window. SDL draws with OpenGL into
// such a window but sends no events for it, so the host's size is read from
// the X server once per pass of the loop, and its end is noticed there too.
// While a host window is in use Pendix changes nothing of it: no mapping,
// moving, resizing, title or cursor; X errors are counted, never fatal, but
// for those about the host once adopted: the host is gone then, and like the
// display going away and SIGTERM/SIGINT that ends the program with status 0.
#pragma once

#include "platform/Window.h"

#include <optional>
#include <string>

// An X window id as given on a command line or in XSCREENSAVER_WINDOW:
// decimal, or hexadecimal with 0x; nothing else, and never 0.
std::optional<unsigned long> ParseWindowId(const std::string& text);

// The root window of the default screen of $DISPLAY; raises EPlatformError
// when there is no X display.
unsigned long RootWindowId();

// Takes the X window as the main window: from here on the platform calls
// leave it as the host made it (see above). The GL context made for it takes
// the host's visual. Raises EPlatformError naming the id when it cannot.
TWindowHandle AdoptHostWindow(unsigned long windowId);
// True for the window AdoptHostWindow returned (until it is destroyed).
bool IsHostWindow(TWindowHandle window);
// Whether any host window is in use: the cursor is then left alone.
bool HostWindowMode();

// Reads the host's size and map state from the X server; false once the host
// is gone. GetClientSize then answers with this size, IsWindowShown with this
// state (SDL fixes its own at adoption and never hears of a map or unmap).
bool RefreshHostWindow(TWindowHandle window);
// Whether the host was viewable (mapped, its ancestors too) at the last read.
bool HostWindowMapped(TWindowHandle window);
// The size read last (0 x 0 before the first read).
void GetHostWindowSize(TWindowHandle window, int& width, int& height);
// DestroyPlatformWindow's part: the host itself stays as it is.
void ForgetHostWindow(TWindowHandle window);

// SIGTERM and SIGINT end the program with status 0: before the loop runs at
// once, afterwards at the next pass of the loop, which sees StopRequested(),
// or 0.7 s after the signal when that pass has not come by then.
void InstallStopSignals();
// A small watcher process of its own X connection that sends the program
// SIGTERM when the host window is destroyed: the program may then be deep in
// a frame the GL driver makes slow for a window it can no longer read. Call
// before the video subsystem starts (it forks).
void WatchHostWindow(unsigned long windowId);
void SetLoopRunning(bool running);
bool StopRequested();
// Ends a screensaver's run with status 0 once its loop has ended, without
// unbinding or deleting the GL context: the host may be gone by then (it is
// when the daemon destroyed it), and Mesa 25 crashes unbinding a context from
// a destroyed window. The screensaver keeps nothing; the X server frees what
// the connection held.
[[noreturn]] void EndScreensaverRun();
