// Where a shadow volume can change the stencil count of the view, worked out
// on the CPU before it is drawn: the window rectangle outside which its
// count is 0 anyway (a scissor for its two passes; none when the volume may
// reach behind the eye), and whether it misses the view altogether.
#pragma once

#include "math/VectorMath.h"

class TShadowVolume;

// The main view's transform as the volumes are drawn: the modelview and the
// projection (column-major, as GL gives them), the viewport, the near
// plane's distance and the lowest height any receiver of a shadow
// reaches (the floor, or a caster below it) in the volumes' space.
struct TShadowView {
    TMatrix4f ModelView;
    TMatrix4f Projection;
    int Viewport[4] = {0, 0, 0, 0};
    float Near = 1; // the near plane's distance
    float ReceiversBottom = 0;
};

struct TShadowReach {
    bool Visible = true;        // some fragment of the volume may fall in the view
    bool Bounded = false;       // the rectangle below holds every one that counts
    int Rect[4] = {0, 0, 0, 0}; // x, y, width, height in window pixels
};

// The view from the current modelview, projection and viewport.
TShadowView ReadShadowView(float receiversBottom);
// The lowest height of the volume's caster (+infinity without vertices).
float LowestPoint(const TShadowVolume& volume);
// The reach of a built volume for a point light (w = 1).
TShadowReach ShadowVolumeReach(const TShadowVolume& volume, const TVector4f& light,
                               const TShadowView& view);
