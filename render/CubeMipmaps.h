// The mipmaps of a cube map's faces built on the CPU, for a driver that
// rasterises on the CPU anyway (llvmpipe): from the faces' texels as read back
// once, instead of a draw per level and face (48 small passes, each a hand-over
// to the rasteriser's threads, for faces of 256 texels).
#pragma once

#include <epoxy/gl.h>

#include <cstdint>

// Halves a square RGBA image of side texels (a power of two, at least 2) into
// dst (side / 2 squared, RGBA): each texel the 2 x 2 box below it, rounded as a
// blit with linear filtering rounds it on llvmpipe: the two row pairs' means
// rounded up, then their mean rounded up.
void HalveRgba(const std::uint8_t* src, int side, std::uint8_t* dst);

// Writes every level below 0 of one face of the bound cube map (target, faces
// of side texels, RGB) from level0 (side x side RGBA texels) by HalveRgba.
// GL state: unpack alignment 1 is expected (RGBA rows are aligned anyway).
void WriteFaceMipmapsOnCpu(GLenum target, int side, const std::uint8_t* level0);
