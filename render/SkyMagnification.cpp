// The sky's texel density against the view's pixel density (see
// SkyMagnification.h). The polar angles the view can see are found on the
// border of its sky rows, since on a cone of directions the angle from an
// axis has its extremes on the border unless the axis itself is inside.
#include "render/SkyMagnification.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace {

const double Pi = 3.14159265358979323846;

struct TPoint3 {
    double X, Y, Z;
};

TPoint3 Minus(const TPoint3& a, const TPoint3& b) {
    return {a.X - b.X, a.Y - b.Y, a.Z - b.Z};
}

double Dot(const TPoint3& a, const TPoint3& b) {
    return a.X * b.X + a.Y * b.Y + a.Z * b.Z;
}

TPoint3 Cross(const TPoint3& a, const TPoint3& b) {
    return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X};
}

// Vertex (slice, stack) of the unit sphere and its texel coordinates.
struct TSphereVertex {
    TPoint3 Position;
    double S, T;
};

TSphereVertex SphereVertex(const TSkySphere& sphere, int slice, int stack) {
    const double theta = 2 * Pi * slice / sphere.Slices, rho = Pi * stack / sphere.Stacks;
    return {{std::sin(rho) * std::sin(theta), std::sin(rho) * std::cos(theta), std::cos(rho)},
            double(slice) / sphere.Slices * sphere.TextureWidth,
            double(stack) / sphere.Stacks * sphere.TextureHeight};
}

// Texels per radian of direction on the flat triangle a, b, c: the largest
// singular value of its texel gradient over its plane's distance from the
// centre; 0 for a triangle with no area (at a pole), which covers no pixel.
double TriangleTexelsPerRadian(const TSphereVertex& a, const TSphereVertex& b,
                               const TSphereVertex& c) {
    const TPoint3 e1 = Minus(b.Position, a.Position), e2 = Minus(c.Position, a.Position);
    const TPoint3 normal = Cross(e1, e2);
    const double area = std::sqrt(Dot(normal, normal)), length1 = std::sqrt(Dot(e1, e1));
    if (area < 1e-12 || length1 < 1e-12) {
        return 0;
    }
    // e1 and e2 in a basis of the plane: (length1, 0) and (x2, y2).
    const double x2 = Dot(e2, e1) / length1, y2 = area / length1;
    // G maps plane coordinates to texels: G (e1, e2) = (b - a, c - a) in texels.
    const double ds1 = b.S - a.S, dt1 = b.T - a.T, ds2 = c.S - a.S, dt2 = c.T - a.T;
    const double g11 = ds1 / length1, g21 = dt1 / length1;
    const double g12 = (ds2 - g11 * x2) / y2, g22 = (dt2 - g21 * x2) / y2;
    const double sum = g11 * g11 + g12 * g12 + g21 * g21 + g22 * g22;
    const double det = g11 * g22 - g12 * g21;
    const double largest =
        std::sqrt((sum + std::sqrt(std::max(0.0, sum * sum - 4 * det * det))) / 2);
    const double distance = std::fabs(Dot(normal, a.Position)) / area;
    return largest / distance;
}

// The polar angle (from up) of the eye's direction through window point x, y.
double PolarAngle(const TPoint3& up, double x, double y, int width, int height) {
    const double f = width / 2.0;
    const TPoint3 direction = {(x - width / 2.0) / f, (y - height / 2.0) / f, -1};
    const double c = Dot(up, direction) / std::sqrt(Dot(direction, direction));
    return std::acos(std::clamp(c, -1.0, 1.0));
}

// Whether the direction lies in front of the eye within the window rectangle
// [0, width] x [firstRow, height].
bool InRows(const TPoint3& direction, int width, int height, int firstRow) {
    if (!(direction.Z < 0)) {
        return false;
    }
    const double f = width / 2.0;
    const double x = width / 2.0 + f * direction.X / -direction.Z;
    const double y = height / 2.0 + f * direction.Y / -direction.Z;
    return x >= 0 && x <= width && y >= firstRow && y <= height;
}

} // namespace

double StackTexelsPerRadian(const TSkySphere& sphere, int stack) {
    assert(sphere.Slices > 0 && sphere.Stacks > 0 && stack >= 0 && stack < sphere.Stacks);
    // Every slice is alike; both ways of splitting the quad are counted.
    const TSphereVertex a = SphereVertex(sphere, 0, stack), b = SphereVertex(sphere, 1, stack);
    const TSphereVertex c = SphereVertex(sphere, 1, stack + 1),
                        d = SphereVertex(sphere, 0, stack + 1);
    return std::max({TriangleTexelsPerRadian(a, b, c), TriangleTexelsPerRadian(a, c, d),
                     TriangleTexelsPerRadian(a, b, d), TriangleTexelsPerRadian(b, c, d)});
}

bool SkyMagnifiedEverywhere(const TSkySphere& sphere, const TVector3f& up, int width, int height,
                            int firstRow) {
    if (sphere.Slices <= 0 || sphere.Stacks <= 0 || sphere.TextureWidth <= 0 ||
        sphere.TextureHeight <= 0 || width <= 0 || height <= 0) {
        return false;
    }
    firstRow = std::max(firstRow, 0);
    if (firstRow >= height) {
        return true; // no row can show the sky
    }
    const double length =
        std::sqrt(double(up.x) * up.x + double(up.y) * up.y + double(up.z) * up.z);
    if (!(length > 0)) {
        return false;
    }
    const TPoint3 axis = {up.x / length, up.y / length, up.z / length};
    // The polar angles on the border of the rows, a pole inside taking its own.
    double lowest = Pi, highest = 0;
    const int steps = 256;
    for (int i = 0; i <= steps; ++i) {
        const double x = double(width) * i / steps;
        const double y = firstRow + double(height - firstRow) * i / steps;
        for (const double angle :
             {PolarAngle(axis, x, firstRow, width, height),
              PolarAngle(axis, x, height, width, height), PolarAngle(axis, 0, y, width, height),
              PolarAngle(axis, width, y, width, height)}) {
            lowest = std::min(lowest, angle);
            highest = std::max(highest, angle);
        }
    }
    if (InRows(axis, width, height, firstRow)) {
        lowest = 0;
    }
    if (InRows({-axis.X, -axis.Y, -axis.Z}, width, height, firstRow)) {
        highest = Pi;
    }
    // A degree to spare for the sampled border; a tenth of the pixel's
    // density for the driver's approximate level of detail.
    const double spare = Pi / 180, stackAngle = Pi / sphere.Stacks;
    const int first =
        std::clamp(int(std::floor((lowest - spare) / stackAngle)), 0, sphere.Stacks - 1);
    const int last =
        std::clamp(int(std::floor((highest + spare) / stackAngle)), 0, sphere.Stacks - 1);
    double texelsPerRadian = 0;
    for (int stack = first; stack <= last; ++stack) {
        texelsPerRadian = std::max(texelsPerRadian, StackTexelsPerRadian(sphere, stack));
    }
    const double pixelsPerRadian = width / 2.0;
    return texelsPerRadian * 1.1 <= pixelsPerRadian;
}
