// Dear ImGui drawn over a window's own frame: an ImGui context with the SDL
// and OpenGL2 back ends on the main window and its rendering context, for the
// physics panel. While it is shown, the window's events go to ImGui as well,
// and those ImGui claims reach the form no more: key presses while a widget
// takes the keyboard, button presses and the wheel over an ImGui window. The
// code that draws the widgets never sees SDL.
#pragma once

#include "platform/ImGuiFonts.h"
#include "platform/Window.h"

#include <functional>
#include <memory>

struct ImGuiContext;
struct TOverlayGLFeatures;

class TOverlay {
  public:
    // The window's rendering context must be current, here and in the destructor.
    TOverlay(TWindowHandle window, TGLContextHandle context, const TDialogFont& font);
    ~TOverlay();
    TOverlay(const TOverlay&) = delete;
    TOverlay& operator=(const TOverlay&) = delete;

    // Hidden, it neither draws nor sees events (nor keeps any for later).
    void SetShown(bool shown);
    bool Shown() const { return IsShown; }

    // One ImGui frame over the back buffer: `widgets` builds it between ImGui's
    // NewFrame and Render. GL state: everything is left as found (attributes,
    // client arrays, program, buffer and framebuffer bindings, the texture,
    // projection and modelview matrices).
    void Draw(const std::function<void()>& widgets);

    // What ImGui asked for in its last frame.
    bool WantsKeyboard() const;
    bool WantsMouse() const;

  private:
    TWindowHandle Window;
    ImGuiContext* Context = nullptr;
    std::unique_ptr<TOverlayGLFeatures> GL;
    bool IsShown = false;
    bool FontTextureSet = false;
    // The event filter: true keeps the event from the form.
    bool Claims(const void* sdlEvent);
    void SampleFontTextureNearest();
};
