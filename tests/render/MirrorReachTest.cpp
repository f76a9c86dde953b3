// The floor's reach into the mirror texture, without GL: for views all round
// the cradle, every texel a visible floor point can read (with any ripple
// offset, both texels of the linear filter, wrapped as the texture repeats)
// lies in the rectangle; and a landscape view needs only a band of the rows.
// Then the rows of the view the floor covers, where the sky is not drawn:
// every pixel in them looks at the floor, found by casting its ray.
#include "render/MirrorReach.h"
#include "render/SkyReach.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

namespace {

TMatrix4f Identity() {
    TMatrix4f m{};
    m[0] = m[5] = m[10] = m[15] = 1;
    return m;
}

// a times b, column-major as GL keeps them.
TMatrix4f Mul(const TMatrix4f& a, const TMatrix4f& b) {
    TMatrix4f m{};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k)
                m[c * 4 + r] += a[k * 4 + r] * b[c * 4 + k];
    return m;
}

TMatrix4f Translation(float x, float y, float z) {
    TMatrix4f m = Identity();
    m[12] = x, m[13] = y, m[14] = z;
    return m;
}

TMatrix4f Scale(float x, float y, float z) {
    TMatrix4f m = Identity();
    m[0] = x, m[5] = y, m[10] = z;
    return m;
}

// A turn by degrees about axis 0 (x), 1 (y) or 2 (z), as glRotatef.
TMatrix4f Turn(float degrees, int axis) {
    const float r = degrees * 3.14159265f / 180, c = std::cos(r), s = std::sin(r);
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    TMatrix4f m = Identity();
    m[i * 4 + i] = c, m[j * 4 + j] = c, m[i * 4 + j] = s, m[j * 4 + i] = -s;
    return m;
}

// The program's infinite frustum: left -1, right 1, top and -top, near 1.
TMatrix4f Frustum(float top) {
    TMatrix4f m{};
    m[0] = 1, m[5] = 1 / top, m[10] = -1, m[11] = -1, m[14] = -2;
    return m;
}

struct TView {
    float X, Y, Z, Distance;
    int Width, Height, Size;
};

TMatrix4f ViewTransform(const TView& v) {
    return Mul(Mul(Mul(Translation(0, 0, v.Distance), Turn(v.X, 0)), Turn(v.Y, 1)), Turn(v.Z, 2));
}

TMatrix4f FloorClip(const TView& v) {
    return Mul(Frustum(float(v.Height) / float(v.Width)), ViewTransform(v));
}

TMatrix4f FloorLookup(const TView& v) {
    const TMatrix4f bias = Mul(Translation(0.5f, 0.5f, 0), Scale(0.5f, 0.5f, 0));
    return Mul(Mul(Mul(bias, Frustum(float(v.Width) / float(v.Height))), ViewTransform(v)),
               Scale(1, -1, 1));
}

bool InSpan(int texel, int first, int count) {
    return texel >= first && texel < first + count;
}

TEST(MirrorReach, EveryTexelAVisibleFloorPointReadsIsInside) {
    const TView views[] = {
        {15, -45, 0, -45, 800, 600, 512},    // the usual view
        {15, -45, 0, -45, 1280, 1024, 1024}, // a large window
        {15, -45, 0, -45, 600, 800, 512},    // taller than wide
        {60, 10, 0, -45, 800, 600, 512},     // from high up
        {89, 0, 0, -30, 800, 600, 512},      // straight down: the floor everywhere
        {2, 120, 0, -90, 1920, 1080, 1024},  // low and far
        {-20, 0, 0, -45, 800, 600, 512},     // from below the floor
        {35, 200, 30, -20, 640, 480, 256},   // close, tilted
    };
    std::mt19937 random(7);
    std::uniform_real_distribution<float> onFloor(-100, 100), ripple(0, MirrorRippleReach);
    for (const TView& v : views) {
        SCOPED_TRACE("view " + std::to_string(v.X) + ", " + std::to_string(v.Y) + " at " +
                     std::to_string(v.Distance));
        const TMatrix4f clip = FloorClip(v), lookup = FloorLookup(v);
        const TMirrorReach reach = FloorMirrorReach(clip, lookup, v.Size, 100);
        if (reach.Whole)
            continue; // nothing to check: every texel is drawn
        int checked = 0;
        for (int n = 0; n < 20000; ++n) {
            const float x = onFloor(random), z = onFloor(random);
            const TVector4f c = MatrixTransformPointW(clip, {x, 0, z});
            if (std::fabs(c.x) > c.w || std::fabs(c.y) > c.w || c.z < -c.w)
                continue; // not in the view
            const TVector4f l = MatrixTransformPointW(lookup, {x, 0, z});
            const float q = l.w + ripple(random);
            const float st[2] = {(l.x + ripple(random)) / q, (l.y + ripple(random)) / q};
            for (int axis = 0; axis < 2; ++axis) {
                const int first = int(std::floor(st[axis] * float(v.Size) - 0.5f));
                for (int texel : {first, first + 1}) {
                    const int wrapped = ((texel % v.Size) + v.Size) % v.Size;
                    ASSERT_TRUE(InSpan(wrapped, reach.Rect[axis], reach.Rect[axis + 2]))
                        << "axis " << axis << " texel " << wrapped << " from " << st[axis];
                }
            }
            ++checked;
        }
        EXPECT_GT(checked, 0) << "a bounded reach with no visible floor point";
    }
}

TEST(MirrorReach, TheFloorReadsOnlyABandOfTheMirrorsRows) {
    // The mirror's frustum is taller than a landscape view's (its top is
    // width / height, the view's height / width), so even a view full of
    // floor reads the middle rows only; the usual view reads less than half.
    // Across, the floor reaches the view's sides, where the ripples push the
    // lookup past the edge onto the other side: every column is read.
    const struct {
        TView View;
        int MostRows;
    } cases[] = {
        {{15, -45, 0, -45, 800, 600, 512}, 512 / 2},
        {{89, 0, 0, -30, 800, 600, 512}, 512 * 6 / 10},
    };
    for (const auto& c : cases) {
        const TMirrorReach reach =
            FloorMirrorReach(FloorClip(c.View), FloorLookup(c.View), 512, 100);
        ASSERT_FALSE(reach.Whole) << c.View.X;
        EXPECT_LT(reach.Rect[3], c.MostRows) << c.View.X;
        EXPECT_EQ(reach.Rect[0], 0) << c.View.X;
        EXPECT_EQ(reach.Rect[2], 512) << c.View.X;
    }
}

// Whether the ray through the centre of window pixel (px, py) of view v hits
// the floor square (half-side 100) from above, beyond the near plane: the
// eye-space ray of the program's frustum (left -1, right 1, top height /
// width, near 1) taken back through the view transform by its inverse.
bool PixelSeesTheFloor(const TView& v, double px, double py) {
    const double top = double(v.Height) / double(v.Width);
    const double nx = 2 * px / v.Width - 1, ny = 2 * py / v.Height - 1;
    const TMatrix4f inverse =
        Mul(Mul(Mul(Turn(-v.Z, 2), Turn(-v.Y, 1)), Turn(-v.X, 0)), Translation(0, 0, -v.Distance));
    const TVector4f o = MatrixTransformPointW(inverse, {0, 0, 0});
    const TVector4f far = MatrixTransformPointW(inverse, {float(nx), float(ny * top), -1});
    const double dx = far.x - o.x, dy = far.y - o.y, dz = far.z - o.z; // the near plane at s = 1
    if (!(o.y > 0) || !(dy < 0)) {
        return false; // from below (culled), or looking up
    }
    const double s = -o.y / dy;
    const double x = o.x + s * dx, z = o.z + s * dz;
    return s >= 1 && std::fabs(x) <= 100 && std::fabs(z) <= 100;
}

TEST(FloorCoveredRows, EveryPixelOfTheCoveredRowsSeesTheFloor) {
    const struct {
        TView View;
        double LeastShare; // of the rows, at least covered
    } cases[] = {
        {{15, -45, 0, -45, 800, 600, 512}, 0.35},    // the usual view
        {{15, -45, 0, -45, 1920, 1080, 1024}, 0.35}, // wide
        {{15, -45, 0, -45, 600, 800, 512}, 0.2},     // taller than wide
        {{60, 10, 0, -45, 800, 600, 512}, 0.9},      // from high up
        {{89, 0, 0, -30, 800, 600, 512}, 1.0},       // straight down: the floor everywhere
        {{2, 120, 0, -90, 1920, 1080, 1024}, 0.2},   // low and far
        {{35, 200, 30, -20, 640, 480, 256}, 0},      // close, tilted
        {{15, -45, 0, -400, 800, 600, 512}, 0},      // far away: the floor a patch
    };
    for (const auto& c : cases) {
        const TView& v = c.View;
        SCOPED_TRACE("view " + std::to_string(v.X) + ", " + std::to_string(v.Y) + " at " +
                     std::to_string(v.Distance));
        const int rows = FloorCoveredRows(FloorClip(v), v.Width, v.Height, 100);
        EXPECT_GE(rows, int(c.LeastShare * v.Height));
        EXPECT_LE(rows, v.Height);
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < v.Width; ++x) {
                ASSERT_TRUE(PixelSeesTheFloor(v, x + 0.5, y + 0.5)) << "pixel " << x << ", " << y;
            }
        }
    }
}

TEST(FloorCoveredRows, NoneWhereTheFloorIsSeenFromBelowOrNotAtAll) {
    const TView views[] = {
        {-20, 0, 0, -45, 800, 600, 512}, // from below: culled
        {-60, 0, 0, -45, 800, 600, 512}, // looking up
        {15, -45, 0, 45, 800, 600, 512}, // the floor behind the eye
    };
    for (const TView& v : views) {
        EXPECT_EQ(FloorCoveredRows(FloorClip(v), v.Width, v.Height, 100), 0)
            << "view " << v.X << " at " << v.Distance;
    }
}

} // namespace
