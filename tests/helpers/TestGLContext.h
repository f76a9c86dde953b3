// A hidden window with a current compatibility GL context for the GL tests, made by the
// program's own platform layer (the calls the main window and the dialog use), on the
// real driver under X (tests registered with DISPLAY). A Size x Size frame buffer object
// stays bound for drawing and reading, so pixel checks do not depend on the window being
// mapped. Must not need GoogleTest: the fuzz build compiles this folder without it.
#pragma once

#include "platform/Window.h"

#include <cstdint>
#include <string>

class TTestGLContext {
  public:
    static constexpr int Size = 64;

    TTestGLContext();
    ~TTestGLContext();
    TTestGLContext(const TTestGLContext&) = delete;
    TTestGLContext& operator=(const TTestGLContext&) = delete;

    // Empty when the context is current and the frame buffer complete; otherwise why not.
    const std::string& Error() const { return ErrorText; }
    // RGBA bytes of one pixel of the frame buffer, x and y from the bottom left.
    void Pixel(int x, int y, std::uint8_t rgba[4]) const;

  private:
    void CreateFramebuffer();

    TWindowHandle Window = nullptr;
    TGLContextHandle Context = nullptr;
    unsigned Framebuffer = 0, Colour = 0, Depth = 0;
    std::string ErrorText;
};
