// Where the main view's sky can show, worked out on the CPU: the sky is drawn
// after the scene at the far plane, so it fills only pixels the scene left at
// the cleared depth. The rows at the bottom of the view that the water floor
// covers from edge to edge never show it; the sky's pass leaves them out (a
// scissor) instead of rasterising the whole view to find that out pixel by
// pixel.
#pragma once

#include "math/VectorMath.h"

// floorClip: the view's projection times the floor's modelview (column-major,
// as GL gives them); the floor is the square of half-side floorHalfSide at
// height 0 of its model, its front face up. The number of rows from the
// bottom of a width x height viewport in which the floor covers the centre of
// every pixel, with a pixel to spare each way; 0 when it covers no whole row
// or is seen from below (where it is culled).
int FloorCoveredRows(const TMatrix4f& floorClip, int width, int height, float floorHalfSide);
