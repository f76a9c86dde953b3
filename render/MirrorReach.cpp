// The floor's reach into the mirror texture: see MirrorReach.h. The visible
// floor is the floor square clipped to the view's volume in clip space; a
// lookup (s + a) / (q + b) is a ratio of affine functions over that convex
// polygon and monotonic in each ripple offset a, b in [0, reach], so its
// extremes lie at the polygon's corners with the offsets at 0 or the reach.
#include "render/MirrorReach.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Signed distance-like value of a clip-space point to one of the view
// volume's five finite planes (x, y within +-w, z above -w); >= 0 inside.
float PlaneValue(const TVector4f& c, int plane) {
    switch (plane) {
    case 0:
        return c.w + c.x;
    case 1:
        return c.w - c.x;
    case 2:
        return c.w + c.y;
    case 3:
        return c.w - c.y;
    default:
        return c.w + c.z;
    }
}

} // namespace

std::vector<TVector3f> ClippedFloor(const TMatrix4f& clip, float half, bool sides) {
    std::vector<TVector3f> polygon = {
        {-half, 0, -half}, {-half, 0, half}, {half, 0, half}, {half, 0, -half}};
    for (int plane = sides ? 0 : 4; plane < 5 && !polygon.empty(); ++plane) {
        std::vector<TVector3f> kept;
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const TVector3f& a = polygon[i];
            const TVector3f& b = polygon[(i + 1) % polygon.size()];
            const float da = PlaneValue(MatrixTransformPointW(clip, a), plane);
            const float db = PlaneValue(MatrixTransformPointW(clip, b), plane);
            if (da >= 0) {
                kept.push_back(a);
            }
            if ((da >= 0) != (db >= 0)) {
                const float t = da / (da - db);
                kept.push_back(
                    {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)});
            }
        }
        polygon = std::move(kept);
    }
    return polygon;
}

namespace {

// One axis's texel span [first, last) from the lookups' range, two texels
// wider each way for linear filtering and rounding; first and last are left
// as they are when it reaches past an edge (the lookup repeats there, so
// every texel may be read).
void TexelSpan(float lo, float hi, int size, int& first, int& last) {
    const float a = std::floor(lo * float(size)) - 2;
    const float b = std::ceil(hi * float(size)) + 2;
    if (a >= 0 && b <= float(size)) {
        first = int(a);
        last = int(b);
    }
}

} // namespace

TMirrorReach FloorMirrorReach(const TMatrix4f& floorClip, const TMatrix4f& floorLookup, int size,
                              float floorHalfSide) {
    TMirrorReach reach;
    const std::vector<TVector3f> floor = ClippedFloor(floorClip, floorHalfSide, true);
    if (floor.empty()) {
        reach.Whole = false; // nothing of the floor is seen: nothing is read
        return reach;
    }
    float sLo = INFINITY, sHi = -INFINITY, tLo = INFINITY, tHi = -INFINITY;
    for (const TVector3f& p : floor) {
        const TVector4f l = MatrixTransformPointW(floorLookup, p);
        for (float b : {0.0f, MirrorRippleReach}) {
            const float q = l.w + b;
            if (!(q > 1e-3f)) {
                return reach; // a lookup from behind the mirror's eye: no bound
            }
            for (float a : {0.0f, MirrorRippleReach}) {
                sLo = std::min(sLo, (l.x + a) / q);
                sHi = std::max(sHi, (l.x + a) / q);
                tLo = std::min(tLo, (l.y + a) / q);
                tHi = std::max(tHi, (l.y + a) / q);
            }
        }
    }
    int x0 = 0, x1 = size, y0 = 0, y1 = size; // kept where a span reaches past an edge
    TexelSpan(sLo, sHi, size, x0, x1);
    TexelSpan(tLo, tHi, size, y0, y1);
    reach.Whole = x0 == 0 && x1 == size && y0 == 0 && y1 == size;
    reach.Rect[0] = x0;
    reach.Rect[1] = y0;
    reach.Rect[2] = x1 - x0;
    reach.Rect[3] = y1 - y0;
    return reach;
}
