// Looking at a frame the way the scene tests need: where a model-space point
// lands in the window through the matrices the last frame left (viewport,
// modelview, projection), and the back buffer's pixels there.
#pragma once

#include "math/VectorMath.h"

#include <cstdint>

struct TWindowPoint {
    double X = 0, Y = 0; // window pixels, y from the bottom
    double Depth = 0;
};

// The point through the current viewport, modelview and projection matrices.
TWindowPoint ProjectToWindow(const TVector3f& point);
// The back buffer's RGB at a window point (y from the bottom), after glFinish.
void BackBufferPixel(int x, int y, std::uint8_t rgb[3]);
