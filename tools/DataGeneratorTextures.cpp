// The generated texture pictures: the sky the scene is wrapped in and the
// balls reflect, brushed metal, water, and the chassis' chrome and marble.
// Pure picture code: builds Images in memory from deterministic noise.
#include "tools/DataGenerator.h"
#include "tools/DataGeneratorPaint.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace datagen {
namespace {

constexpr float kPi = 3.14159265358979f;

struct Dir {
    float x, y, z;
};

Dir FromAngles(float lon, float lat) {
    return {std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
}

// Height of a hill line above the horizon (radians), repeating around the sky.
float HillHeight(float lon, float base, float amount, uint32_t seed) {
    const float n = Fbm2(lon / (2.0f * kPi) * 7.0f, 0.37f, 7, 0, 5, seed);
    return base + amount * Clamp01(0.5f + 1.2f * n);
}

Color SkyAbove(const Dir& d, const Dir& sun) {
    const Color zenith{0.14f, 0.33f, 0.70f}, horizon{0.70f, 0.80f, 0.92f};
    const float elev = std::max(d.y, 0.0f);
    Color c = Mix(horizon, zenith, std::pow(elev, 0.45f));
    const float cosSun = d.x * sun.x + d.y * sun.y + d.z * sun.z;
    // Clouds on a flat layer overhead, thinning toward the horizon.
    const float k = 1.0f / (elev + 0.07f);
    const float qx = d.x * k * 0.8f, qz = d.z * k * 0.8f;
    const float n = Fbm2(qx, qz, 0, 0, 6, 11U);
    const float cover = Smoothstep(-0.06f, 0.30f, n) * Smoothstep(0.0f, 0.10f, elev);
    // Lit from the sun's side: compare the density a step toward the sun.
    const float n2 = Fbm2(qx + sun.x * 0.08f, qz + sun.z * 0.08f, 0, 0, 6, 11U);
    const float light = Clamp01(0.6f + (n - n2) * 5.0f);
    Color cloud = Mix(Color{0.58f, 0.63f, 0.72f}, Color{1.0f, 0.99f, 0.96f}, light);
    cloud = Add(cloud, Scale(Color{0.35f, 0.25f, 0.1f}, std::pow(std::max(cosSun, 0.0f), 8.0f)));
    c = Mix(c, cloud, 0.92f * cover);
    // Sun: a warm halo, a bright glow and the disc.
    const float s = std::max(cosSun, 0.0f);
    c = Add(c, Scale(Color{1.0f, 0.82f, 0.55f}, 0.35f * std::pow(s, 10.0f)));
    c = Add(c, Scale(Color{1.0f, 0.95f, 0.85f}, 0.8f * std::exp((cosSun - 1.0f) * 350.0f)));
    c = Mix(c, Color{1.0f, 1.0f, 0.97f}, Smoothstep(0.99935f, 0.99965f, cosSun));
    // Haze near the horizon.
    return Mix(c, Color{0.78f, 0.84f, 0.90f}, 0.6f * std::exp(-elev * 30.0f));
}

Color GroundBelow(const Dir& d, float lat) {
    // Meadows and fields seen on a ground plane, hazy toward the horizon.
    const float depth = std::max(-d.y, 0.0f);
    const float k = 1.0f / (depth + 0.04f);
    const float gx = d.x * k * 0.6f, gz = d.z * k * 0.6f;
    const float patches = Fbm2(gx * 6.0f, gz * 6.0f, 0, 0, 3, 29U);
    const float fields = Fbm2(gx, gz, 0, 0, 5, 23U);
    Color c = Mix(Color{0.30f, 0.40f, 0.24f}, Color{0.40f, 0.46f, 0.28f},
                  Smoothstep(-0.05f, 0.05f, patches));
    c = Mix(c, Color{0.50f, 0.50f, 0.34f}, 0.7f * Smoothstep(0.2f, 0.26f, patches));
    c = Scale(c, 0.95f + 0.4f * fields);
    c = Scale(c, 1.0f - 0.55f * Smoothstep(0.1f, 0.9f, depth));
    return Mix(c, Color{0.66f, 0.72f, 0.78f},
               0.8f * std::exp(lat * 18.0f) * (lat < 0 ? 1.0f : 0.0f));
}

// The two hill lines at one longitude: the far range and the near hills.
struct HillLines {
    float Far, Near;
};

HillLines HillsAt(float lon) {
    return {HillHeight(lon, 0.02f, 0.10f, 31U), HillHeight(lon + 1.3f, -0.01f, 0.07f, 37U)};
}

const Dir kSun = FromAngles(0.9f, 0.45f);

Color SkySample(float lon, float lat, const HillLines& hills) {
    const Dir d = FromAngles(lon, lat);
    if (lat < hills.Near) {
        const Color hill = Mix(Color{0.20f, 0.30f, 0.22f}, Color{0.12f, 0.18f, 0.14f},
                               Clamp01((hills.Near - lat) * 10.0f));
        return lat < 0.0f ? Mix(hill, GroundBelow(d, lat), Smoothstep(0.0f, 0.08f, -lat)) : hill;
    }
    if (lat < hills.Far)
        return Mix(Color{0.36f, 0.45f, 0.54f}, Color{0.55f, 0.63f, 0.72f},
                   Clamp01((hills.Far - lat) * 18.0f));
    if (lat < 0.0f)
        return GroundBelow(d, lat);
    return SkyAbove(d, kSun);
}

// The hill lines at evenly spaced longitudes, `count` of them once around,
// each at the middle of its share.
std::vector<HillLines> HillColumns(int count) {
    std::vector<HillLines> lines(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        lines[size_t(i)] = HillsAt((float(i) + 0.5f) / float(count) * 2.0f * kPi);
    return lines;
}

// Whether a texel has an outline or the sun's rim within `reach` (radians)
// of its centre: only such texels need more than one sample.
bool NearAnEdge(float lon, float lat, const HillLines* lines, int count, float reach) {
    for (int i = 0; i < count; ++i)
        if (std::fabs(lat - lines[i].Near) < reach || std::fabs(lat - lines[i].Far) < reach)
            return true;
    const Dir d = FromAngles(lon, lat);
    const float angle =
        std::acos(std::clamp(d.x * kSun.x + d.y * kSun.y + d.z * kSun.z, -1.0f, 1.0f));
    return std::fabs(angle - 0.031f) < 0.006f + reach; // the disc's rim, 1.5 to 2.1 degrees out
}

} // namespace

Image MakeSky(int width, int height) {
    // Equirectangular: x runs once around, row 0 is straight up. Texels on
    // the hills' outlines and the sun's rim are averaged from ss x ss samples
    // for clean edges; elsewhere the picture is smooth and one sample does.
    Image img(width, height);
    const int ss = 2;
    const std::vector<HillLines> centres = HillColumns(width);
    const std::vector<HillLines> subColumns = HillColumns(width * ss);
    const float texel = kPi / float(height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float lon = (float(x) + 0.5f) / float(width) * 2.0f * kPi;
            const float lat = (0.5f - (float(y) + 0.5f) / float(height)) * kPi;
            const HillLines* sub = &subColumns[size_t(x) * ss];
            if (!NearAnEdge(lon, lat, sub, ss, 1.5f * texel)) {
                SetPixel(img, x, y, SkySample(lon, lat, centres[size_t(x)]));
                continue;
            }
            Color sum{0, 0, 0};
            for (int j = 0; j < ss; ++j)
                for (int i = 0; i < ss; ++i) {
                    const float fx = (float(x) + (float(i) + 0.5f) / float(ss)) / float(width);
                    const float fy = (float(y) + (float(j) + 0.5f) / float(ss)) / float(height);
                    sum = Add(sum, SkySample(fx * 2.0f * kPi, (0.5f - fy) * kPi, sub[i]));
                }
            SetPixel(img, x, y, Scale(sum, 1.0f / float(ss * ss)));
        }
    return img;
}

Image MakeBrushedMetal(int width, int height) {
    Image img(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float u = float(x) / float(width), v = float(y) / float(height);
            // Long horizontal streaks, a fine grain and a slow tone change.
            const float streaks = Fbm2(u * 3.0f, v * 96.0f, 3, 96, 4, 41U);
            const float grain = Fbm2(u * 32.0f, v * 256.0f, 32, 256, 2, 43U);
            const float tone = Fbm2(u * 2.0f, v * 2.0f, 2, 2, 3, 47U);
            const float g = 0.66f + 0.22f * streaks + 0.06f * grain + 0.08f * tone;
            SetPixel(img, x, y, Color{g * 0.97f, g * 0.99f, g * 1.03f});
        }
    return img;
}

Image MakeWater(int width, int height) {
    Image img(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float u = float(x) / float(width) * 4.0f, v = float(y) / float(height) * 4.0f;
            const float wx = 0.9f * Fbm2(u, v, 4, 4, 3, 51U);
            const float wy = 0.9f * Fbm2(u + 5.2f, v + 1.3f, 4, 4, 3, 53U);
            // Caustic network: ridges where the noise crosses zero.
            const float r1 =
                1.0f -
                std::fabs(GradientNoise2((u + wx) * 2.0f, (v + wy) * 2.0f, 8, 8, 57U) * 2.0f);
            const float r2 =
                1.0f -
                std::fabs(GradientNoise2((u - wy) * 4.0f, (v + wx) * 4.0f, 16, 16, 59U) * 2.0f);
            const float caustic =
                std::pow(Clamp01(r1), 10.0f) + 0.45f * std::pow(Clamp01(r2), 12.0f);
            const float depth = 0.5f + 0.9f * Fbm2(u * 0.5f, v * 0.5f, 2, 2, 4, 61U);
            Color c = Mix(Color{0.02f, 0.16f, 0.26f}, Color{0.09f, 0.38f, 0.48f}, Clamp01(depth));
            c = Add(c, Scale(Color{0.55f, 0.80f, 0.82f}, 0.55f * caustic));
            SetPixel(img, x, y, c);
        }
    return img;
}

Image MakeChrome(int width, int height) {
    // u runs around a rail or post, v along it: bands of a bright studio
    // reflection across u, a faint brushing along v.
    Image img(width, height);
    auto band = [](float u, float centre, float w) {
        float d = std::fabs(u - centre);
        d = std::min(d, 1.0f - d); // repeats around the circumference
        return std::exp(-(d * d) / (w * w));
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float u = float(x) / float(width), v = float(y) / float(height);
            float g = 0.40f + 0.55f * band(u, 0.22f, 0.06f) + 0.30f * band(u, 0.58f, 0.12f) -
                      0.22f * band(u, 0.82f, 0.07f) + 0.2f * band(u, 0.05f, 0.02f);
            g += 0.05f * Fbm2(u * 64.0f, v * 2.0f, 64, 2, 3, 67U);
            SetPixel(img, x, y, Color{g * 0.96f, g * 0.99f, g * 1.04f});
        }
    return img;
}

Image MakeMarble(int width, int height) {
    // Black marble: a deep, slightly cloudy ground with flowing white veins
    // (a stripe pattern bent by turbulence) and thin secondary veins.
    Image img(width, height);
    auto turbulence = [](float u, float v, int period, uint32_t seed) {
        float sum = 0.0f, amp = 0.5f;
        for (int o = 0; o < 5; ++o) {
            const float f = float(period << o);
            sum += amp * std::fabs(GradientNoise2(u * f, v * f, period << o, period << o,
                                                  seed + uint32_t(o)));
            amp *= 0.5f;
        }
        return sum;
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float u = float(x) / float(width), v = float(y) / float(height);
            const float t = turbulence(u, v, 2, 73U);
            const float t2 = turbulence(u, v, 4, 79U);
            const float cloud = Fbm2(u * 3.0f, v * 3.0f, 3, 3, 5, 89U);
            const float stripe = 1.0f - std::fabs(std::sin(2.0f * kPi * (u + 2.0f * v) + 9.0f * t));
            const float vein = std::pow(stripe, 24.0f) + 0.12f * std::pow(stripe, 4.0f);
            const float fine = std::pow(
                1.0f - std::fabs(std::sin(2.0f * kPi * (3.0f * u - v) + 12.0f * t2)), 60.0f);
            Color c = Mix(Color{0.035f, 0.035f, 0.045f}, Color{0.11f, 0.11f, 0.12f},
                          Clamp01(0.5f + cloud));
            c = Add(c, Scale(Color{0.78f, 0.76f, 0.72f}, 0.75f * vein + 0.35f * fine));
            c = Add(c,
                    Scale(Color{1.0f, 1.0f, 1.0f}, Hash01(x, y, 0, 83U) > 0.998f ? 0.08f : 0.0f));
            SetPixel(img, x, y, c);
        }
    return img;
}

} // namespace datagen
