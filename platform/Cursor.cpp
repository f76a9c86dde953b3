// SDL implementation of the cursor calls. On X the position is asked of the X
// server itself: SDL answers the global position from a cache that only its
// XInput2 raw-motion events refresh, and synthetic moves (and some servers)
// never send those, which would leave the camera reading a stale cursor.
#include "platform/Cursor.h"

#include "platform/HostWindow.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstring>

namespace {

// The X display SDL uses, when it runs on X and has a window to ask through.
Display* SdlX11Display() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) {
        return nullptr;
    }
    SDL_Window* window = SDL_GetMouseFocus();
    if (!window) {
        window = SDL_GL_GetCurrentWindow();
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return nullptr;
    }
    return info.info.x11.display;
}

} // namespace

TPoint GetCursorScreenPos() {
    TPoint p;
    if (Display* display = SdlX11Display()) {
        ::Window root, child;
        int windowX, windowY;
        unsigned int buttons;
        if (XQueryPointer(display, DefaultRootWindow(display), &root, &child, &p.X, &p.Y, &windowX,
                          &windowY, &buttons)) {
            return p;
        }
    }
    SDL_GetGlobalMouseState(&p.X, &p.Y);
    return p;
}

void SetCursorScreenPos(int x, int y) {
    if (HostWindowMode()) {
        return; // the pointer is the host's
    }
    SDL_WarpMouseGlobal(x, y);
}

void ShowMouseCursor(bool visible) {
    if (HostWindowMode()) {
        return; // SDL would set the cursor of the host window too
    }
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}
