// The rows of the view the floor covers: see SkyReach.h. The floor square is
// clipped to the near plane in clip space and projected to window
// coordinates: a convex polygon. The band of rows [0, Y) lies inside it when
// the vertical lines just outside the view's left and right edges cross it
// from below the view up to Y, since a convex polygon holds the rectangle
// spanned by any four of its points.
#include "render/SkyReach.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct TClipPoint {
    double X, Y, Z, W;
};

struct TWindowPoint {
    double X, Y;
};

TClipPoint ToClip(const TMatrix4f& m, double x, double z) {
    // Model points at height 0: only columns 0 (x), 2 (z) and 3 count.
    return {m[0] * x + m[8] * z + m[12], m[1] * x + m[9] * z + m[13], m[2] * x + m[10] * z + m[14],
            m[3] * x + m[11] * z + m[15]};
}

// The polygon's part in front of the near plane (z >= -w).
std::vector<TClipPoint> InFrontOfNearPlane(const std::vector<TClipPoint>& polygon) {
    std::vector<TClipPoint> kept;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const TClipPoint& a = polygon[i];
        const TClipPoint& b = polygon[(i + 1) % polygon.size()];
        const double da = a.Z + a.W, db = b.Z + b.W;
        if (da >= 0) {
            kept.push_back(a);
        }
        if ((da >= 0) != (db >= 0)) {
            const double t = da / (da - db);
            kept.push_back({a.X + t * (b.X - a.X), a.Y + t * (b.Y - a.Y), a.Z + t * (b.Z - a.Z),
                            a.W + t * (b.W - a.W)});
        }
    }
    return kept;
}

// Twice the signed area: positive for a polygon counter-clockwise on screen.
double SignedArea(const std::vector<TWindowPoint>& polygon) {
    double area = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const TWindowPoint& a = polygon[i];
        const TWindowPoint& b = polygon[(i + 1) % polygon.size()];
        area += a.X * b.Y - b.X * a.Y;
    }
    return area;
}

// Where the vertical line at x crosses the polygon: [low, high], or false.
bool CrossingAt(const std::vector<TWindowPoint>& polygon, double x, double& low, double& high) {
    low = INFINITY;
    high = -INFINITY;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const TWindowPoint& a = polygon[i];
        const TWindowPoint& b = polygon[(i + 1) % polygon.size()];
        if (x < std::min(a.X, b.X) || x > std::max(a.X, b.X) || a.X == b.X) {
            continue;
        }
        const double y = a.Y + (x - a.X) / (b.X - a.X) * (b.Y - a.Y);
        low = std::min(low, y);
        high = std::max(high, y);
    }
    return low <= high;
}

} // namespace

int FloorCoveredRows(const TMatrix4f& floorClip, int width, int height, float floorHalfSide) {
    const double h = floorHalfSide;
    const std::vector<TClipPoint> clipped =
        InFrontOfNearPlane({ToClip(floorClip, -h, -h), ToClip(floorClip, -h, h),
                            ToClip(floorClip, h, h), ToClip(floorClip, h, -h)});
    if (clipped.size() < 3) {
        return 0;
    }
    std::vector<TWindowPoint> window;
    for (const TClipPoint& c : clipped) {
        if (!(c.W > 0)) {
            return 0; // on the eye's plane: no bound (the near plane keeps w > 0 here)
        }
        window.push_back({(c.X / c.W + 1) * 0.5 * width, (c.Y / c.W + 1) * 0.5 * height});
    }
    if (!(SignedArea(window) > 0)) {
        return 0; // seen from below: culled
    }
    double leftLow = 0, leftHigh = 0, rightLow = 0, rightHigh = 0;
    const double margin = 1; // a pixel beyond the view's edges, rows and columns alike
    if (!CrossingAt(window, -margin, leftLow, leftHigh) ||
        !CrossingAt(window, width + margin, rightLow, rightHigh) || leftLow > -margin ||
        rightLow > -margin) {
        return 0;
    }
    const double top = std::min(leftHigh, rightHigh) - margin;
    return std::clamp(int(std::floor(top)), 0, height);
}
