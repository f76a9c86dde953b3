// The main window and its OpenGL rendering context: an SDL window standing in
// for the form's window handle and device context, and an SDL GL context for
// the rendering context. Callers never see SDL types, only these opaque handles.
// Errors are raised as EPlatformError carrying the system's own message.
#pragma once

#include <stdexcept>
#include <string>

struct SDL_Window;

using TWindowHandle = SDL_Window*;
using TGLContextHandle = void*;

struct EPlatformError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct TWindowParams {
    std::string Caption;
    int Left = 0; // outer position; ignored when Centered
    int Top = 0;
    int ClientWidth = 640;
    int ClientHeight = 480;
    bool Centered = false;
    bool Resizable = true;
    bool Hidden = false; // shown later with ShowPlatformWindow
};

// The windows' class on X, the desktop entry's name and StartupWMClass.
inline const char* const WindowClass = "org.pendix.Pendix";
inline const char* const WindowClassVariable = "SDL_VIDEO_X11_WMCLASS";
// The resource (type "RGBA") holding the windows' icon.
inline const char* const WindowIconName = "ICON";

// Starts the SDL video subsystem once per process; safe to call again. Raises
// "cannot open display ..." when there is no display and SDL would fall back
// on a driver that shows nothing, unless SDL_VIDEODRIVER names the driver.
void PlatformInit();
// Shuts SDL down; windows and contexts must be gone by then.
void PlatformQuit();

// Creates a window able to carry a GL context of any version (the driver's
// compatibility context) with double buffering, RGBA 8888, 24 depth and 8
// stencil bits, or no stencil where no visual has 8 bits. The attributes are
// fixed here, before the window exists, because X11 chooses the visual at
// creation.
TWindowHandle CreatePlatformWindow(const TWindowParams& params);
void DestroyPlatformWindow(TWindowHandle window);
void ShowPlatformWindow(TWindowHandle window);

// Creates a rendering context for the window; raises the system's error text
// when that fails. The context is current on return (SDL makes it so).
TGLContextHandle CreateRenderingContext(TWindowHandle window);
// Refuses a null window with "DC must not be 0" and a null context with
// "RC must not be 0"; GL entry points resolve lazily through epoxy afterwards.
void ActivateRenderingContext(TWindowHandle window, TGLContextHandle context);
// Makes no context current.
void DeactivateRenderingContext(TWindowHandle window);
void DeleteRenderingContext(TGLContextHandle context);
void SwapWindowBuffers(TWindowHandle window);

void SetWindowCaption(TWindowHandle window, const std::string& caption);
std::string GetWindowCaption(TWindowHandle window);
void GetClientSize(TWindowHandle window, int& width, int& height);
// Resizes the client area (as a user dragging the frame would).
void SetClientSize(TWindowHandle window, int width, int height);
// Minimised (iconified): nothing of it is on screen.
bool IsWindowMinimized(TWindowHandle window);
// Mapped on the screen; window managers that iconify by unmapping (twm among
// them) leave a minimised window hidden rather than minimised. For a host
// window: its map state as GetClientSize last read it from the X server.
bool IsWindowShown(TWindowHandle window);
// Outer position of the window on the desktop (its frame's top-left corner).
void GetWindowOuterPosition(TWindowHandle window, int& left, int& top);
// Moves the window so that its outer frame starts at (left, top), as far as the
// window manager allows; without one the client area starts there.
void SetWindowOuterPosition(TWindowHandle window, int left, int top);
// Full screen without a display-mode change: no border, covering the usable
// area of the window's display.
void MakeWindowBorderlessMaximized(TWindowHandle window);
// The desktop's own full screen: the window covers its whole display, panels
// included, and the display mode is left alone; false returns to the window
// it was.
void SetWindowFullScreen(TWindowHandle window, bool fullScreen);
bool IsWindowFullScreen(TWindowHandle window);
// The smallest client area the user can drag the window to.
void SetMinimumClientSize(TWindowHandle window, int width, int height);
// Whether a client area at this desktop position lies wholly on one display.
bool FitsOnADisplay(int left, int top, int width, int height);
