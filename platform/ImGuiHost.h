// The ImGui host: Dear ImGui drawn over a window's own frame, an ImGui context
// with the SDL and OpenGL2 back ends on the main window and its rendering
// context, for the physics panel. While it is shown, the window's events
// passed through it (DispatchWindowEvents) go to ImGui as well, and those
// ImGui claims reach the form no more: key presses while a widget takes the
// keyboard, button presses and the wheel over an ImGui window. The code that
// draws the widgets never sees SDL. (The logo strip is the scene's overlay
// pass, not this.)
#pragma once

#include "platform/ImGuiFonts.h"
#include "platform/Window.h"

#include <functional>
#include <memory>

struct ImGuiContext;

// What the rendering context offers of the state the host saves and resets
// around ImGui's drawing; the caller fills it from the capabilities it read
// once after making the context.
struct TImGuiHostGL {
    bool Program20 = false;      // GL 2.0 programs
    bool ProgramObjects = false; // GL_ARB_shader_objects
    bool Buffers = false;        // buffer objects
    bool Framebuffers = false;   // framebuffer objects
    int TextureUnits = 1;        // fixed-function units
    bool CubeMaps = false;
    bool Texture3D = false;
};

class TImGuiHost {
  public:
    // The window's rendering context must be current, here and in the destructor.
    TImGuiHost(TWindowHandle window, TGLContextHandle context, const TImGuiFont& font,
               const TImGuiHostGL& gl);
    ~TImGuiHost();
    TImGuiHost(const TImGuiHost&) = delete;
    TImGuiHost& operator=(const TImGuiHost&) = delete;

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

    // The event layer before the form: ImGui sees the event (an SDL_Event of
    // the host's window); true keeps it from the form. Nothing while hidden.
    bool Claims(const void* sdlEvent);

  private:
    TWindowHandle Window;
    ImGuiContext* Context = nullptr;
    TImGuiHostGL GL;
    bool IsShown = false;
    bool FontTextureSet = false;
    void SampleFontTextureNearest();
};
