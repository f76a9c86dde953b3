// Where in the mirror texture the water floor can read, worked out on the CPU
// before the mirror is drawn: the floor seen in the view, looked up through
// the mirror's projective matrix and moved by the ripples' largest offsets,
// gives a texel rectangle; the mirror pass draws only there (a scissor), as
// no texel outside it is ever read.
#pragma once

#include "math/VectorMath.h"

#include <vector>

struct TMirrorReach {
    bool Whole = true;          // the floor may read any texel
    int Rect[4] = {0, 0, 0, 0}; // else x, y, width, height in texels
};

// The largest offset the ripples add to each of the lookup's coordinates
// (s, t and q alike): the noise volume's value (at most 1) times 0.5.
constexpr float MirrorRippleReach = 0.5f;

// The floor square of half-side halfSide at height 0 of its model (front face
// up, counter-clockwise seen from above) clipped in clip space to the near
// plane and, with sides, to the view volume's four side planes: model points
// of a convex polygon, none when nothing is left. floorClip: the view's
// projection times the floor's modelview (column-major, as GL gives them).
std::vector<TVector3f> ClippedFloor(const TMatrix4f& floorClip, float halfSide, bool sides);

// floorClip as above; floorLookup: the floor's mirror texture matrix (model
// point to s, t, r, q before the ripples); size: the mirror's texels a side.
// The floor is the square of half-side floorHalfSide at height 0 of its model.
TMirrorReach FloorMirrorReach(const TMatrix4f& floorClip, const TMatrix4f& floorLookup, int size,
                              float floorHalfSide);
