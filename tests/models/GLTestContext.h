// A GL compatibility context for the model drawing tests: a hidden SDL window and
// a 64 x 64 frame buffer object to draw into and read back, so pixel checks do not
// depend on the window being mapped. Needs a real X server (the DISPLAY tests).
#pragma once

#include <cstdint>
#include <string>

struct SDL_Window;

class TGLTestContext {
  public:
    static constexpr int Size = 64;

    TGLTestContext();
    ~TGLTestContext();
    TGLTestContext(const TGLTestContext&) = delete;
    TGLTestContext& operator=(const TGLTestContext&) = delete;

    bool Ok() const { return Error.empty(); }
    const std::string& Why() const { return Error; }

    // Clears the frame buffer to black and sets the fixed state the pixel tests
    // start from: orthographic view of [-1, 1]^2, lighting and depth test off,
    // culling of front faces selected (as the scene draws models) but not enabled.
    void Reset();
    // RGBA bytes of one pixel, x and y from the bottom left.
    void Pixel(int x, int y, std::uint8_t rgba[4]) const;

  private:
    SDL_Window* Window = nullptr;
    void* Context = nullptr;
    unsigned Framebuffer = 0, Colour = 0, Depth = 0;
    std::string Error;
};
