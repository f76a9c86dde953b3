// The program's X error handler: see XErrors.h.
#include "platform/XErrors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <cstdio>

namespace {

unsigned long ExpectedWindow = 0;
bool Reported = false;
void (*EndOnGone)() = nullptr;

bool IsAboutAGoneWindow(const XErrorEvent& event) {
    return event.error_code == BadWindow || event.error_code == BadDrawable;
}

// The host window may go at any moment. SDL wakes its waiting event loop with
// a message sent on a second connection to one of its windows; when that
// window is destroyed just then (the dialog as Start closes it), the server
// may take the destruction first, and the message fails with BadWindow.
bool IsExpected(const XErrorEvent& event) {
    if (!IsAboutAGoneWindow(event)) {
        return false;
    }
    return (ExpectedWindow != 0 && event.resourceid == ExpectedWindow) ||
           event.request_code == X_SendEvent;
}

int ReportXErrorOnce(Display* display, XErrorEvent* event) {
    if (EndOnGone && ExpectedWindow != 0 && event->resourceid == ExpectedWindow &&
        IsAboutAGoneWindow(*event)) {
        EndOnGone();
    }
    if (!IsExpected(*event) && !Reported) {
        char text[256] = "";
        XGetErrorText(display, event->error_code, text, sizeof text);
        std::fprintf(stderr, "pendix: X error ignored: %s (request %d, resource 0x%lx)\n", text,
                     int(event->request_code), event->resourceid);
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

void EndOnErrorsAboutExpectedWindow(void (*end)()) {
    EndOnGone = end;
}
