// Looking at a frame the way the scene tests need: where a model-space point
// lands in the window through the matrices the last frame left (viewport,
// modelview, projection), and the back buffer's pixels there or all of them.
#pragma once

#include "math/VectorMath.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

struct TWindowPoint {
    double X = 0, Y = 0; // window pixels, y from the bottom
    double Depth = 0;
};

// The point through the current viewport, modelview and projection matrices.
TWindowPoint ProjectToWindow(const TVector3f& point);
// The back buffer's RGB at a window point (y from the bottom), after glFinish.
void BackBufferPixel(int x, int y, std::uint8_t rgb[3]);

// The whole back buffer's RGB, bottom row first.
struct TPixels {
    int Width = 0, Height = 0;
    std::vector<std::uint8_t> Rgb;

    const std::uint8_t* At(int x, int y) const {
        return &Rgb[(std::size_t(y) * std::size_t(Width) + std::size_t(x)) * 3];
    }
    // Sum of the three channels' differences at one pixel.
    int Difference(const TPixels& other, int x, int y) const {
        const std::uint8_t* a = At(x, y);
        const std::uint8_t* b = other.At(x, y);
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
    }
};

// The back buffer, after glFinish. Leaves the read buffer at GL_BACK and the
// pack alignment at 1.
TPixels ReadBackBuffer(int width, int height);
