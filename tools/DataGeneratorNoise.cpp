// Deterministic, seedable gradient noise for the generated textures.
// Integer hashing only (no std random engines), so output is identical on
// every run; they can repeat with a given period (in lattice cells) for tiling.
#include "tools/DataGenerator.h"

#include <cmath>

namespace datagen {
namespace {

// Shifts and odd multiplications are each reversible, so different inputs never collide here. Zero
// maps to zero, which the constant added in HashInts moves away from a zero seed.
uint32_t Mix(uint32_t h) {
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    h *= 0x846ca68bU;
    h ^= h >> 16;
    return h;
}

// Each coordinate is mixed in before the next arrives, so order counts: (1, 2) and (2, 1) take
// different paths. Negative coordinates convert to unsigned modulo 2^32, which is well defined.
uint32_t HashInts(int x, int y, int z, uint32_t seed) {
    uint32_t h = Mix(seed * 0x9E3779B9U + 0x632BE5ABU);
    h = Mix(h ^ uint32_t(x));
    h = Mix(h ^ (uint32_t(y) * 0x85EBCA6BU));
    h = Mix(h ^ (uint32_t(z) * 0xC2B2AE35U));
    return h;
}

int Wrap(int i, int period) {
    if (period <= 0)
        return i;
    // The remainder keeps the sign of i: with period 3, -1 gives -1 and is moved up to 2.
    int m = i % period;
    return m < 0 ? m + period : m;
}

float Fade(float t) {
    // First and second derivatives are zero at 0 and 1, so neighbouring cells join without visible
    // creases.
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

float Grad2(int ix, int iy, float dx, float dy, uint32_t seed) {
    // 16 evenly spaced directions: deterministic and isotropic enough.
    static const float kDirs[16][2] = {
        {1.0f, 0.0f},  {0.9239f, 0.3827f},   {0.7071f, 0.7071f},   {0.3827f, 0.9239f},
        {0.0f, 1.0f},  {-0.3827f, 0.9239f},  {-0.7071f, 0.7071f},  {-0.9239f, 0.3827f},
        {-1.0f, 0.0f}, {-0.9239f, -0.3827f}, {-0.7071f, -0.7071f}, {-0.3827f, -0.9239f},
        {0.0f, -1.0f}, {0.3827f, -0.9239f},  {0.7071f, -0.7071f},  {0.9239f, -0.3827f}};
    const float* g = kDirs[HashInts(ix, iy, 0, seed) & 15U];
    return g[0] * dx + g[1] * dy;
}

float Grad3(int ix, int iy, int iz, float dx, float dy, float dz, uint32_t seed) {
    // Each case is the dot product with one of the twelve vectors from a cube's centre to its edge
    // midpoints; default takes 11.
    switch (HashInts(ix, iy, iz, seed) % 12U) {
    case 0:
        return dx + dy;
    case 1:
        return -dx + dy;
    case 2:
        return dx - dy;
    case 3:
        return -dx - dy;
    case 4:
        return dx + dz;
    case 5:
        return -dx + dz;
    case 6:
        return dx - dz;
    case 7:
        return -dx - dz;
    case 8:
        return dy + dz;
    case 9:
        return -dy + dz;
    case 10:
        return dy - dz;
    default:
        return -dy - dz;
    }
}

} // namespace

float Hash01(int x, int y, int z, uint32_t seed) {
    // Keeping 24 bits makes the conversion to float exact, so the result stays below 1; all 32
    // bits could round up to it.
    return float(HashInts(x, y, z, seed) >> 8) * (1.0f / 16777216.0f);
}

float GradientNoise2(float x, float y, int periodX, int periodY, uint32_t seed) {
    // Floor, unlike a cast, rounds down for negatives: -0.25 lies in cell -1 at offset 0.75.
    const float fx = std::floor(x), fy = std::floor(y);
    const int x0 = int(fx), y0 = int(fy);
    const float dx = x - fx, dy = y - fy;
    // Only corner indices wrap, not offsets. With period 4, x = 3.5 uses corners 3 and 0, so the
    // last cell meets the first.
    const int ax = Wrap(x0, periodX), bx = Wrap(x0 + 1, periodX);
    const int ay = Wrap(y0, periodY), by = Wrap(y0 + 1, periodY);
    const float n00 = Grad2(ax, ay, dx, dy, seed);
    const float n10 = Grad2(bx, ay, dx - 1.0f, dy, seed);
    const float n01 = Grad2(ax, by, dx, dy - 1.0f, seed);
    const float n11 = Grad2(bx, by, dx - 1.0f, dy - 1.0f, seed);
    const float u = Fade(dx), v = Fade(dy);
    return Lerp(Lerp(n00, n10, u), Lerp(n01, n11, u), v);
}

float GradientNoise3(float x, float y, float z, int period, uint32_t seed) {
    const float fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    const int x0 = int(fx), y0 = int(fy), z0 = int(fz);
    const float dx = x - fx, dy = y - fy, dz = z - fz;
    float corner[8];
    for (int i = 0; i < 8; ++i) {
        // The bits of i select the corner: 5 means x and z one step up, y not. The interpolation
        // below relies on this order.
        const int cx = i & 1, cy = (i >> 1) & 1, cz = (i >> 2) & 1;
        corner[i] = Grad3(Wrap(x0 + cx, period), Wrap(y0 + cy, period), Wrap(z0 + cz, period),
                          dx - float(cx), dy - float(cy), dz - float(cz), seed);
    }
    const float u = Fade(dx), v = Fade(dy), w = Fade(dz);
    const float a = Lerp(Lerp(corner[0], corner[1], u), Lerp(corner[2], corner[3], u), v);
    const float b = Lerp(Lerp(corner[4], corner[5], u), Lerp(corner[6], corner[7], u), v);
    return Lerp(a, b, w);
}

float Fbm2(float x, float y, int periodX, int periodY, int octaves, uint32_t seed) {
    float sum = 0.0f, amp = 1.0f, norm = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        // A separate seed per octave keeps the layers from reusing the same gradients.
        sum += amp * GradientNoise2(x, y, periodX, periodY, seed + uint32_t(o) * 101U);
        norm += amp;
        amp *= 0.5f;
        x *= 2.0f;
        y *= 2.0f;
        // Periods double with the coordinates: a tile of 3 cells has 6 in the next octave. Left at
        // 3, that octave would repeat twice within the tile.
        periodX *= 2;
        periodY *= 2;
    }
    return sum / norm;
}

float Fbm3(float x, float y, float z, int period, int octaves, uint32_t seed) {
    float sum = 0.0f, amp = 1.0f, norm = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * GradientNoise3(x, y, z, period, seed + uint32_t(o) * 101U);
        norm += amp;
        amp *= 0.5f;
        x *= 2.0f;
        y *= 2.0f;
        z *= 2.0f;
        period *= 2;
    }
    // Dividing by the summed weights keeps the range independent of the octave count, which must
    // be at least 1 to avoid 0/0.
    return sum / norm;
}

} // namespace datagen
