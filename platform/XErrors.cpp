// The program's X error handler: see XErrors.h.
#include "platform/XErrors.h"

#include <X11/Xlib.h>

#include <cstdio>

namespace {

unsigned long ExpectedWindow = 0;
bool Reported = false;

int ReportXErrorOnce(Display* display, XErrorEvent* event) {
    const bool expected = ExpectedWindow != 0 &&
                          (event->error_code == BadWindow || event->error_code == BadDrawable) &&
                          event->resourceid == ExpectedWindow;
    if (!expected && !Reported) {
        char text[256] = "";
        XGetErrorText(display, event->error_code, text, sizeof text);
        std::fprintf(stderr, "pendix: X error ignored: %s (request %d)\n", text,
                     int(event->request_code));
        Reported = true;
    }
    return 0;
}

} // namespace

void InstallXErrorHandler() {
    XSetErrorHandler(ReportXErrorOnce);
}

void ExpectXErrorsAbout(unsigned long windowId) {
    ExpectedWindow = windowId;
}
