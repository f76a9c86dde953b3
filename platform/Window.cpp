// SDL implementation of the main window and its rendering context.
#include "platform/Window.h"

#include "platform/XErrors.h"

#include "platform/Resources.h"
#include "platform/HostWindow.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <map>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

std::string SdlError(const std::string& what) {
    const char* error = SDL_GetError();
    return what + ": " + (error && *error ? error : "unknown error");
}

// No version and no profile: SDL then makes a context the old way, which the
// driver gives its highest compatibility version. Asking for a version (or a
// profile, which makes SDL ask for its default 2.1) fails outright on a
// driver below it, although everything drawn here needs only OpenGL 1.x.
void SetContextAttributes(int stencilBits) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, stencilBits);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_RED_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_GREEN_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_BLUE_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_ALPHA_SIZE, 0);
}

// The window with the given stencil size; null when X has no matching visual.
SDL_Window* CreateWindowWithStencil(const TWindowParams& params, int stencilBits) {
    SetContextAttributes(stencilBits);
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (params.Resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    if (params.Hidden) {
        flags |= SDL_WINDOW_HIDDEN;
    }
    const int x = params.Centered ? int(SDL_WINDOWPOS_CENTERED) : params.Left;
    const int y = params.Centered ? int(SDL_WINDOWPOS_CENTERED) : params.Top;
    return SDL_CreateWindow(params.Caption.c_str(), x, y, params.ClientWidth, params.ClientHeight,
                            flags);
}

// Without a display SDL falls back by itself on a driver that shows nothing
// (the off-screen one, or the dummy): the program would then run unseen for
// ever. Only a user who names that driver (SDL_VIDEODRIVER, as the benchmark
// and the tests do) gets it.
std::string NoDisplayMessage() {
    const char* display = SDL_getenv("DISPLAY");
    return display && *display ? std::string("cannot open display \"") + display + "\""
                               : std::string("cannot open display (DISPLAY is not set)");
}

// Without a Wayland session (WAYLAND_DISPLAY) and without a driver the user
// named, only X can show a window: SDL is then kept from probing Wayland,
// whose library writes an unrelated line about XDG_RUNTIME_DIR first.
bool OnlyXCanServe() {
    const char* named = SDL_getenv("SDL_VIDEODRIVER");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    return !(named && *named) && !(wayland && *wayland);
}

void RefuseAnInvisibleDriver() {
    const char* named = SDL_getenv("SDL_VIDEODRIVER");
    const char* driver = SDL_GetCurrentVideoDriver();
    if ((named && *named) || !driver) {
        return;
    }
    if (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw EPlatformError(NoDisplayMessage());
    }
}

// The windows' icon (_NET_WM_ICON on X), from the pixels built into the
// program; windows of programs without them (tests) keep none.
void SetProgramIcon(SDL_Window* window) {
    if (!HasResource(WindowIconName, "RGBA")) {
        return;
    }
    const TResource icon = FindResourceData(WindowIconName, "RGBA");
    const int side = int(std::lround(std::sqrt(double(icon.Size / 4))));
    if (side <= 0 || std::size_t(side) * std::size_t(side) * 4 != icon.Size) {
        return;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<unsigned char*>(icon.Data), side, side, 32, side * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface) {
        SDL_SetWindowIcon(window, surface);
        SDL_FreeSurface(surface);
    }
}

} // namespace

namespace {

// Windows made full screen by hand (where no window manager acts on the
// desktop's full-screen request), with the place they had before.
std::map<SDL_Window*, SDL_Rect>& HandMadeFullScreen() {
    static std::map<SDL_Window*, SDL_Rect> windows;
    return windows;
}

// Whether a window manager that follows the desktop's conventions (EWMH) runs:
// only then does anyone act on SDL's full-screen request.
bool WindowManagerRunning(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return true; // not X: SDL's own full screen is all there is
    }
    Display* display = info.info.x11.display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) {
        return false;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found =
        XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType,
                           &type, &format, &count, &after, &data) == Success &&
        count > 0;
    if (data) {
        XFree(data);
    }
    return found;
}

} // namespace

void PlatformInit() {
    // The desktop's screen saver and lock keep working unless asked otherwise
    // (SDL's own default is to switch them off while it runs).
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1", SDL_HINT_DEFAULT);
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        return;
    }
    // SDL on X names the windows' class after this variable, read once here,
    // else after the executable: the class docks tie to the desktop entry
    // (its StartupWMClass). Set for the start only, so programs the toy
    // opens (the browser) do not inherit it; a value the user set is kept.
    const bool classGiven = SDL_getenv(WindowClassVariable) != nullptr;
    if (!classGiven) {
        SDL_setenv(WindowClassVariable, WindowClass, 1);
    }
    // Before SDL starts, so that SDL's shutdown puts ours back (see XErrors.h).
    InstallXErrorHandler();
    const bool onlyX = OnlyXCanServe();
    if (onlyX) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    }
    const int failed = SDL_InitSubSystem(SDL_INIT_VIDEO);
    if (!classGiven) {
        ::unsetenv(WindowClassVariable);
    }
    if (failed != 0) {
        throw EPlatformError(onlyX ? NoDisplayMessage() : SdlError("Video initialisation failed"));
    }
    RefuseAnInvisibleDriver();
}

void PlatformQuit() {
    SDL_Quit();
}

TWindowHandle CreatePlatformWindow(const TWindowParams& params) {
    PlatformInit();
    SDL_Window* window = CreateWindowWithStencil(params, 8);
    if (!window) {
        // No visual with 8 stencil bits: the window without them (shadows
        // then stay off; the caller reads the stencil size the context got).
        window = CreateWindowWithStencil(params, 0);
    }
    if (!window) {
        throw EPlatformError(SdlError("Window creation failed"));
    }
    SetProgramIcon(window);
    return window;
}

void DestroyPlatformWindow(TWindowHandle window) {
    if (window) {
        ForgetHostWindow(window);
        HandMadeFullScreen().erase(window);
        SDL_DestroyWindow(window);
    }
}

void ShowPlatformWindow(TWindowHandle window) {
    if (IsHostWindow(window)) {
        return; // the host's own
    }
    SDL_ShowWindow(window);
}

TGLContextHandle CreateRenderingContext(TWindowHandle window) {
    if (!window) {
        throw EPlatformError("DC must not be 0");
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        throw EPlatformError(SdlError("Rendering context creation failed"));
    }
    return context;
}

void ActivateRenderingContext(TWindowHandle window, TGLContextHandle context) {
    if (!window) {
        throw EPlatformError("DC must not be 0");
    }
    if (!context) {
        throw EPlatformError("RC must not be 0");
    }
    if (SDL_GL_MakeCurrent(window, context) != 0) {
        throw EPlatformError(SdlError("Making the rendering context current failed"));
    }
}

void DeactivateRenderingContext(TWindowHandle window) {
    SDL_GL_MakeCurrent(window, nullptr);
}

void DeleteRenderingContext(TGLContextHandle context) {
    if (context) {
        SDL_GL_DeleteContext(context);
    }
}

void SwapWindowBuffers(TWindowHandle window) {
    SDL_GL_SwapWindow(window);
}

void SetWindowCaption(TWindowHandle window, const std::string& caption) {
    if (IsHostWindow(window)) {
        return; // the host's own
    }
    SDL_SetWindowTitle(window, caption.c_str());
}

std::string GetWindowCaption(TWindowHandle window) {
    return SDL_GetWindowTitle(window);
}

void GetClientSize(TWindowHandle window, int& width, int& height) {
    if (IsHostWindow(window)) {
        // Asked of the X server each time: SDL never hears of a host's resizes,
        // and a frame must not start on a host that is gone (0 x 0 then), for
        // the GL driver would size its buffers from a window it cannot read.
        width = height = 0;
        if (RefreshHostWindow(window)) {
            GetHostWindowSize(window, width, height);
        }
        return;
    }
    SDL_GetWindowSize(window, &width, &height);
}

void SetClientSize(TWindowHandle window, int width, int height) {
    if (IsHostWindow(window)) {
        return; // the host's own
    }
    SDL_SetWindowSize(window, width, height);
}

bool IsWindowMinimized(TWindowHandle window) {
    return (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) != 0;
}

bool IsWindowShown(TWindowHandle window) {
    if (IsHostWindow(window)) {
        return HostWindowMapped(window); // as read with its size (GetClientSize)
    }
    return (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) != 0;
}

void GetWindowOuterPosition(TWindowHandle window, int& left, int& top) {
    int x = 0, y = 0, borderTop = 0, borderLeft = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowBordersSize(window, &borderTop, &borderLeft, nullptr, nullptr);
    left = x - borderLeft;
    top = y - borderTop;
}

void SetWindowOuterPosition(TWindowHandle window, int left, int top) {
    if (IsHostWindow(window)) {
        return; // the host's own
    }
    int borderTop = 0, borderLeft = 0;
    SDL_GetWindowBordersSize(window, &borderTop, &borderLeft, nullptr, nullptr);
    SDL_SetWindowPosition(window, left + borderLeft, top + borderTop);
}

void MakeWindowBorderlessMaximized(TWindowHandle window) {
    if (IsHostWindow(window)) {
        return; // the host's own
    }
    SDL_SetWindowBordered(window, SDL_FALSE);
    SDL_Rect area{};
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display >= 0 && SDL_GetDisplayUsableBounds(display, &area) == 0) {
        SDL_SetWindowPosition(window, area.x, area.y);
        SDL_SetWindowSize(window, area.w, area.h);
    }
    SDL_MaximizeWindow(window);
}

void SetWindowFullScreen(TWindowHandle window, bool fullScreen) {
    if (IsHostWindow(window)) {
        return;
    }
    auto& handMade = HandMadeFullScreen();
    if (const auto found = handMade.find(window); found != handMade.end()) {
        if (!fullScreen) {
            const SDL_Rect before = found->second;
            handMade.erase(found);
            SDL_SetWindowBordered(window, SDL_TRUE);
            SDL_SetWindowSize(window, before.w, before.h);
            SDL_SetWindowPosition(window, before.x, before.y);
        }
        return;
    }
    SDL_Rect bounds{};
    const int display = SDL_GetWindowDisplayIndex(window);
    if (fullScreen && !WindowManagerRunning(window) && display >= 0 &&
        SDL_GetDisplayBounds(display, &bounds) == 0) {
        // Nobody would answer the request: cover the display ourselves.
        SDL_Rect before{};
        SDL_GetWindowPosition(window, &before.x, &before.y);
        SDL_GetWindowSize(window, &before.w, &before.h);
        handMade[window] = before;
        SDL_SetWindowBordered(window, SDL_FALSE);
        SDL_SetWindowPosition(window, bounds.x, bounds.y);
        SDL_SetWindowSize(window, bounds.w, bounds.h);
        SDL_RaiseWindow(window);
        return;
    }
    SDL_SetWindowFullscreen(window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool IsWindowFullScreen(TWindowHandle window) {
    return HandMadeFullScreen().count(window) != 0 ||
           (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
               SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void SetMinimumClientSize(TWindowHandle window, int width, int height) {
    if (!IsHostWindow(window)) {
        SDL_SetWindowMinimumSize(window, width, height);
    }
}

bool FitsOnADisplay(int left, int top, int width, int height) {
    const SDL_Rect area{left, top, width, height};
    for (int display = 0; display < SDL_GetNumVideoDisplays(); ++display) {
        SDL_Rect bounds{}, both{};
        if (SDL_GetDisplayBounds(display, &bounds) == 0 &&
            SDL_IntersectRect(&area, &bounds, &both) == SDL_TRUE && both.w == width &&
            both.h == height) {
            return true;
        }
    }
    return false;
}
