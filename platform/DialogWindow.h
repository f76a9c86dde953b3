// Host for a small fixed-size dialog drawn with Dear ImGui: its own window,
// centred on the desktop, with its own GL context and ImGui context on the SDL
// and OpenGL2 back ends. The dialog code draws ImGui widgets between
// BeginFrame and EndFrame and never sees SDL.
#pragma once

#include "platform/Events.h"
#include "platform/ImGuiFonts.h"

#include <string>
#include <vector>

struct ImFont;

class TDialogWindow {
  public:
    // fonts: those the dialog uses, the first being the default; ImGui's
    // built-in font stands in when DejaVu is not installed.
    TDialogWindow(const std::string& caption, int clientWidth, int clientHeight,
                  const std::vector<TImGuiFont>& fonts);
    ~TDialogWindow();
    TDialogWindow(const TDialogWindow&) = delete;
    TDialogWindow& operator=(const TDialogWindow&) = delete;

    void Show();
    // Waits up to waitMilliseconds for an event, then drains the queue; every
    // event goes to ImGui and to the handlers.
    void PumpEvents(const TFormEvents& events, int waitMilliseconds);
    // Starts an ImGui frame; leaves the dialog's GL context current.
    void BeginFrame();
    // Clears to the face colour, renders the ImGui frame and swaps buffers.
    void EndFrame(float faceRed, float faceGreen, float faceBlue);
    ImFont* Font(std::size_t index) const;
    TWindowHandle Handle() const { return Window; }

  private:
    TWindowHandle Window = nullptr;
    TGLContextHandle Context = nullptr;
    std::vector<ImFont*> Fonts;
};
