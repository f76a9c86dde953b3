// The mipmaps of a cube map built on the CPU, for a driver that rasterises on
// the CPU anyway (llvmpipe): one read-back of the six faces instead of a draw per level
// and face (48 small passes, each a hand-over to the rasteriser's threads, for
// faces of 256 texels).
#pragma once

#include <epoxy/gl.h>

#include <cstdint>

// Halves a square RGBA image of side texels (a power of two, at least 2) into
// dst (side / 2 squared, RGBA): each texel the 2 x 2 box below it, rounded as a
// blit with linear filtering rounds it on llvmpipe: the two row pairs' means
// rounded up, then their mean rounded up.
void HalveRgba(const std::uint8_t* src, int side, std::uint8_t* dst);

// Rebuilds every level below 0 of each face of the cube map (RGB, faces of
// side texels) from its level 0 by HalveRgba. GL state: the cube map is left
// bound on the active unit; pixel storage is as found.
void BuildCubeMipmapsOnCpu(GLuint cubeMap, int side);
