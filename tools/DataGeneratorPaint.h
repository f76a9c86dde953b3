// Small painting helpers shared by the generator's picture code: clamping,
// smooth steps, colour mixing and anti-aliased coverage from signed distances.
// Header-only; no state.
#pragma once

#include "tools/DataGenerator.h"

#include <algorithm>
#include <cmath>

namespace datagen {

inline float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

inline float Smoothstep(float e0, float e1, float x) {
    const float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

inline Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

inline Color Scale(Color a, float s) {
    return {a.r * s, a.g * s, a.b * s};
}

inline Color Add(Color a, Color b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}

inline void SetPixel(Image& img, int x, int y, Color c, float alpha = 1.0f) {
    float* p = img.At(x, y);
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = alpha;
}

// Paints colour c over the pixel with the given coverage (straight alpha, the
// pixel itself treated as opaque).
inline void BlendOver(Image& img, int x, int y, Color c, float coverage) {
    float* p = img.At(x, y);
    p[0] += (c.r - p[0]) * coverage;
    p[1] += (c.g - p[1]) * coverage;
    p[2] += (c.b - p[2]) * coverage;
}

// Pixel coverage of a shape from its signed distance in pixels (negative inside).
inline float CoverageFromDistance(float d) {
    return Clamp01(0.5f - d);
}

// Distance from point p to the segment a-b.
inline float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    const float vx = bx - ax, vy = by - ay;
    const float wx = px - ax, wy = py - ay;
    const float len2 = vx * vx + vy * vy;
    const float t = len2 > 0.0f ? std::clamp((wx * vx + wy * vy) / len2, 0.0f, 1.0f) : 0.0f;
    const float dx = wx - vx * t, dy = wy - vy * t;
    return std::sqrt(dx * dx + dy * dy);
}

// Signed distance to an axis-aligned rounded rectangle.
inline float RoundedBoxDistance(float px, float py, float x0, float y0, float x1, float y1,
                                float radius) {
    const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    const float hx = (x1 - x0) * 0.5f - radius, hy = (y1 - y0) * 0.5f - radius;
    const float qx = std::fabs(px - cx) - hx, qy = std::fabs(py - cy) - hy;
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

} // namespace datagen
