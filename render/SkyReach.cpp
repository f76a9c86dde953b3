// The rows of the view the floor covers: see SkyReach.h. The floor square is
// clipped to the near plane (ClippedFloor) and projected to window
// coordinates: a convex polygon. The band of rows [0, Y) lies inside it when
// the vertical lines just outside the view's left and right edges cross it
// from below the view up to Y, since a convex polygon holds the rectangle
// spanned by any four of its points.
#include "render/SkyReach.h"

#include "render/MirrorReach.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct TWindowPoint {
    double X, Y;
};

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
    const std::vector<TVector3f> floor = ClippedFloor(floorClip, floorHalfSide, false);
    if (floor.size() < 3) {
        return 0;
    }
    std::vector<TWindowPoint> window;
    for (const TVector3f& p : floor) {
        const TVector4f c = MatrixTransformPointW(floorClip, p);
        if (!(c.w > 0)) {
            return 0; // on the eye's plane: no bound (the near plane keeps w > 0 here)
        }
        window.push_back(
            {(double(c.x) / c.w + 1) * 0.5 * width, (double(c.y) / c.w + 1) * 0.5 * height});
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
