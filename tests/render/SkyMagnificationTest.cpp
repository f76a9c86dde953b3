// The sky's texel density bound, without GL: rays cast at random through the
// flat triangles of every stack never cross more texels per radian than the
// bound says; and which views may filter the sky plainly.
#include "render/SkyMagnification.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

const double Pi = 3.14159265358979323846;
const TSkySphere Sky = {16, 16, 4096, 2048};

struct TRay {
    double X, Y, Z;
};

TRay Along(double polar, double azimuth) {
    return {std::sin(polar) * std::sin(azimuth), std::sin(polar) * std::cos(azimuth),
            std::cos(polar)};
}

// Where the ray from the centre meets the plane through a, b, c: the texel
// coordinates there, interpolated over the triangle as the rasteriser does.
bool TexelAt(const TRay corners[3], const double texels[3][2], const TRay& ray, double& s,
             double& t) {
    const TRay e1 = {corners[1].X - corners[0].X, corners[1].Y - corners[0].Y,
                     corners[1].Z - corners[0].Z};
    const TRay e2 = {corners[2].X - corners[0].X, corners[2].Y - corners[0].Y,
                     corners[2].Z - corners[0].Z};
    // Solve corners[0] + u e1 + v e2 = k ray (Cramer's rule).
    const auto det3 = [](const TRay& a, const TRay& b, const TRay& c) {
        return a.X * (b.Y * c.Z - b.Z * c.Y) - a.Y * (b.X * c.Z - b.Z * c.X) +
               a.Z * (b.X * c.Y - b.Y * c.X);
    };
    const TRay minusRay = {-ray.X, -ray.Y, -ray.Z};
    const TRay origin = {-corners[0].X, -corners[0].Y, -corners[0].Z};
    const double d = det3(e1, e2, minusRay);
    if (std::fabs(d) < 1e-12) {
        return false;
    }
    const double u = det3(origin, e2, minusRay) / d, v = det3(e1, origin, minusRay) / d;
    s = texels[0][0] + u * (texels[1][0] - texels[0][0]) + v * (texels[2][0] - texels[0][0]);
    t = texels[0][1] + u * (texels[1][1] - texels[0][1]) + v * (texels[2][1] - texels[0][1]);
    return u >= 0 && v >= 0 && u + v <= 1;
}

// Every stack, both splits of its quad: small turns of a ray inside a
// triangle move its texel by no more than the bound allows. The bound is
// also not loose by more than a few per cent somewhere on each stack.
TEST(SkyMagnification, NoRayCrossesMoreTexelsThanItsStacksBound) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0, 1), turn(0, 2 * Pi);
    const double step = 1e-6;
    for (int stack = 1; stack + 1 < Sky.Stacks; ++stack) {
        SCOPED_TRACE("stack " + std::to_string(stack));
        const double bound = StackTexelsPerRadian(Sky, stack);
        const double p0 = Pi * stack / Sky.Stacks, p1 = Pi * (stack + 1) / Sky.Stacks;
        const double a1 = 2 * Pi / Sky.Slices;
        const TRay quad[4] = {Along(p0, 0), Along(p0, a1), Along(p1, a1), Along(p1, 0)};
        const double texel[4][2] = {{0, stack * 128.0},
                                    {256, stack * 128.0},
                                    {256, (stack + 1) * 128.0},
                                    {0, (stack + 1) * 128.0}};
        const int splits[4][3] = {{0, 1, 2}, {0, 2, 3}, {0, 1, 3}, {1, 2, 3}};
        double largest = 0;
        for (const auto& split : splits) {
            const TRay corners[3] = {quad[split[0]], quad[split[1]], quad[split[2]]};
            const double texels[3][2] = {{texel[split[0]][0], texel[split[0]][1]},
                                         {texel[split[1]][0], texel[split[1]][1]},
                                         {texel[split[2]][0], texel[split[2]][1]}};
            for (int i = 0; i < 2000; ++i) {
                const TRay ray = Along(p0 + (p1 - p0) * unit(random), a1 * unit(random));
                double s = 0, t = 0;
                if (!TexelAt(corners, texels, ray, s, t)) {
                    continue; // outside this triangle
                }
                // A turn of `step` radians in a random direction.
                const double angle = turn(random);
                const TRay a = {1, 0, 0}; // no ray here runs along x
                const TRay side = {ray.Y * a.Z - ray.Z * a.Y, ray.Z * a.X - ray.X * a.Z,
                                   ray.X * a.Y - ray.Y * a.X};
                const double sideLength =
                    std::sqrt(side.X * side.X + side.Y * side.Y + side.Z * side.Z);
                const TRay u = {side.X / sideLength, side.Y / sideLength, side.Z / sideLength};
                const TRay w = {ray.Y * u.Z - ray.Z * u.Y, ray.Z * u.X - ray.X * u.Z,
                                ray.X * u.Y - ray.Y * u.X};
                const double c = std::cos(angle) * step, d = std::sin(angle) * step;
                const TRay turned = {ray.X + c * u.X + d * w.X, ray.Y + c * u.Y + d * w.Y,
                                     ray.Z + c * u.Z + d * w.Z};
                double s2 = 0, t2 = 0;
                TexelAt(corners, texels, turned, s2, t2);
                const double perRadian = std::hypot(s2 - s, t2 - t) / step;
                EXPECT_LE(perRadian, bound * 1.000001);
                largest = std::max(largest, perRadian);
            }
        }
        EXPECT_GT(largest, bound * 0.9) << "the bound is loose";
    }
}

// Near the equator a radian crosses about the texture's width over a full
// turn; the stacks toward either pole cross more, the same both ways.
TEST(SkyMagnification, TheBoundGrowsTowardThePoles) {
    const double equator = StackTexelsPerRadian(Sky, Sky.Stacks / 2);
    EXPECT_GT(equator, 4096 / (2 * Pi));
    EXPECT_LT(equator, 4096 / (2 * Pi) * 1.1);
    for (int stack = 0; stack < Sky.Stacks / 2; ++stack) {
        EXPECT_NEAR(StackTexelsPerRadian(Sky, stack),
                    StackTexelsPerRadian(Sky, Sky.Stacks - 1 - stack), 1e-6 * equator);
        if (stack > 0) {
            EXPECT_GT(StackTexelsPerRadian(Sky, stack - 1), StackTexelsPerRadian(Sky, stack));
        }
    }
}

// up: the sphere's pole in eye coordinates; the eye looks down -z.
TEST(SkyMagnification, OnlyWideViewsNotLookingFarUpOrDownFilterPlainly) {
    const double pitch = 15 * Pi / 180; // the usual view, looking down a little
    const TVector3f usual = {0, float(std::cos(pitch)), float(std::sin(pitch))};
    const TVector3f zenithAhead = {0, 0.2f, -0.98f};
    struct TCase {
        const char* What;
        TVector3f Up;
        int Width, Height, FirstRow;
        bool Plain;
    } cases[] = {
        {"1920 x 1080, the usual view", usual, 1920, 1080, 668, true},
        {"1920 x 1080, every row: the bottom sees 44 degrees down", usual, 1920, 1080, 0, false},
        {"2560 x 1440, level", {0, 1, 0}, 2560, 1440, 0, true},
        {"1280 x 1024: too few pixels a radian", usual, 1280, 1024, 596, false},
        {"800 x 600", usual, 800, 600, 300, false},
        {"1920 x 1080 looking at the zenith", zenithAhead, 1920, 1080, 0, false},
        {"1920 x 1080 looking at the nadir", {0, -0.2f, 0.98f}, 1920, 1080, 0, false},
        {"1920 x 1080 looking 40 degrees up", {0, 0.77f, -0.64f}, 1920, 1080, 0, false},
        {"4000 x 3000, level", {0, 1, 0}, 4000, 3000, 0, true},
        {"4000 x 3000, the zenith ahead, far from the border", {0, 0, -1}, 4000, 3000, 0, false},
        {"no sky rows", usual, 800, 600, 600, true},
        {"no pixels", usual, 0, 0, 0, false},
        {"no sphere", {0, 0, 0}, 1920, 1080, 0, false},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(SkyMagnifiedEverywhere(Sky, c.Up, c.Width, c.Height, c.FirstRow), c.Plain)
            << c.What;
    }
    EXPECT_FALSE(SkyMagnifiedEverywhere({0, 0, 4096, 2048}, usual, 1920, 1080, 0));
    EXPECT_FALSE(SkyMagnifiedEverywhere({16, 16, 0, 0}, usual, 1920, 1080, 0)) << "no texture";
}

} // namespace
