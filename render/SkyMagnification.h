// Whether the main view magnifies the sky's texture at every pixel where the
// sky can show. The texture has mipmaps for the views that shrink it (small
// windows, the mirror, the cube faces); a view that magnifies it everywhere
// reads level 0 alone, so plain linear filtering gives the same pixels there
// without a level of detail worked out for each of them.
//
// The bound, worked out on the CPU without GL: on a flat triangle of the
// sphere, one radian of change in the eye's direction crosses at most
// |G| / h texels (G: the triangle's texel gradient, h: its plane's distance
// from the centre, the eye), and one pixel of a pinhole view turns the
// direction by at most 1 / f radians (f: the focal length in pixels).
#pragma once

#include "math/VectorMath.h"

// The unit sphere the sky is drawn on, tessellated as gluSphere does it
// (slices round its z axis, stacks from +z to -z, the texture spread evenly
// over both), and its texture's size in texels.
struct TSkySphere {
    int Slices = 0, Stacks = 0;
    int TextureWidth = 0, TextureHeight = 0;
};

// The most texels one radian of change in direction crosses on any triangle
// of the given stack (0 at the +z pole), whichever way its quads are split.
double StackTexelsPerRadian(const TSkySphere& sphere, int stack);

// Whether a view of width x height pixels with the scene's frustum (90
// degrees wide, square pixels) magnifies the texture at every pixel of the
// rows from firstRow up, with room to spare for a driver's approximate level
// of detail. up: the sphere's +z axis in eye coordinates.
bool SkyMagnifiedEverywhere(const TSkySphere& sphere, const TVector3f& up, int width, int height,
                            int firstRow);
