// Bounds of the shadow volumes on screen. Every receiver lies at or above the
// lowest height; a volume's part above it is the convex hull of its caster's
// vertices and their shadows on that height (each a central projection from
// the light), so outside that hull's window rectangle no receiver seen is
// inside the volume and the exact count there is 0, which the scissor keeps.
#include "render/ShadowReach.h"

#include "render/glShadowVolumes.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

namespace {

// The window rectangle of a set of points, grown as points are added; false
// once a point lies behind the near plane (no finite rectangle then).
struct TWindowBounds {
    const TShadowView& View;
    TMatrix4f Clip; // projection times modelview
    float MinX = 1e30f, MinY = 1e30f, MaxX = -1e30f, MaxY = -1e30f;
    bool Finite = true;

    void Add(float x, float y, float z) {
        const TVector4f c = MatrixTransformPointW(Clip, {x, y, z});
        if (!(c.w >= View.Near * 0.999f)) {
            Finite = false;
            return;
        }
        const float wx = float(View.Viewport[0]) + (c.x / c.w + 1) * 0.5f * float(View.Viewport[2]);
        const float wy = float(View.Viewport[1]) + (c.y / c.w + 1) * 0.5f * float(View.Viewport[3]);
        MinX = std::min(MinX, wx);
        MaxX = std::max(MaxX, wx);
        MinY = std::min(MinY, wy);
        MaxY = std::max(MaxY, wy);
    }
};

// The rectangle, two pixels larger each way for rounding, within the viewport.
void ClipToViewport(const TWindowBounds& b, TShadowReach& reach) {
    const int* v = b.View.Viewport;
    const int x0 = std::max(v[0], int(std::floor(b.MinX)) - 2);
    const int y0 = std::max(v[1], int(std::floor(b.MinY)) - 2);
    const int x1 = std::min(v[0] + v[2], int(std::ceil(b.MaxX)) + 2);
    const int y1 = std::min(v[1] + v[3], int(std::ceil(b.MaxY)) + 2);
    reach.Visible = x1 > x0 && y1 > y0;
    reach.Rect[0] = x0;
    reach.Rect[1] = y0;
    reach.Rect[2] = std::max(0, x1 - x0);
    reach.Rect[3] = std::max(0, y1 - y0);
}

} // namespace

TShadowView ReadShadowView(float receiversBottom) {
    TShadowView view;
    glGetFloatv(GL_MODELVIEW_MATRIX, view.ModelView.m);
    glGetFloatv(GL_PROJECTION_MATRIX, view.Projection.m);
    glGetIntegerv(GL_VIEWPORT, view.Viewport);
    view.Near = 1;
    view.ReceiversBottom = receiversBottom;
    return view;
}

float LowestPoint(const TShadowVolume& volume) {
    float lowest = INFINITY;
    for (const TVector4f& p : volume.WorldVertices) {
        lowest = std::min(lowest, p.y);
    }
    return lowest;
}

TShadowReach ShadowVolumeReach(const TShadowVolume& volume, const TVector4f& light,
                               const TShadowView& view) {
    TShadowReach reach;
    TWindowBounds bounds{view, MatrixMultiply(view.ModelView, view.Projection)};
    const float bottom = view.ReceiversBottom;
    for (const TVector4f& p : volume.WorldVertices) {
        bounds.Add(p.x, p.y, p.z);
        if (!(light.y > p.y + 1e-3f)) {
            bounds.Finite = false; // its shadow never reaches the lowest receiver
        }
        if (!bounds.Finite) {
            return reach; // unbounded: the whole view, never skipped
        }
        if (p.y > bottom) { // its shadow on the lowest height
            const float t = (light.y - bottom) / (light.y - p.y);
            bounds.Add(light.x + t * (p.x - light.x), bottom, light.z + t * (p.z - light.z));
        }
    }
    if (!bounds.Finite || volume.WorldVertices.empty()) {
        return reach;
    }
    reach.Bounded = true;
    ClipToViewport(bounds, reach);
    return reach;
}
