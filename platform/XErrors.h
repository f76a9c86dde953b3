// The program's one X error handler. Xlib's default handler ends the process
// on any error, and SDL puts back at SDL_Quit whatever handler it found when
// video started; so ours goes in before SDL starts, and stays in force through
// the shutdown, when SDL's own connections are closed and read their last
// errors. Errors about the host window (which may go at any moment) and SDL's
// wake-up messages to a window just destroyed are expected and not reported;
// the first other one gets one stderr line. Once the host is drawn into, an
// error about it ends the run, at the error.
#pragma once

// Installs the handler; call before the video subsystem starts.
void InstallXErrorHandler();
// Errors about this window (BadWindow, BadDrawable) are expected from here on:
// the host window, named before anything asks the X server about it.
void ExpectXErrorsAbout(unsigned long windowId);
// From here on BadWindow or BadDrawable about that window means it is gone, and
// calls `end` (which must not return) inside the handler: the GL driver would
// go on with what the failed request left unwritten (Mesa's software driver
// sizes its buffers from a window size it never read, and corrupts its heap).
// nullptr turns this off.
void EndOnErrorsAboutExpectedWindow(void (*end)());
