// The settings dialog's banner: a tall dark picture with the program's name
// and a swinging-ball cradle mirrored in a dark floor; and the program's icon,
// the same cradle on a rounded dark square.
// Pure picture code: builds an Image in memory, reads only the font file.
#include "tools/DataGenerator.h"
#include "tools/DataGeneratorPaint.h"

#include <algorithm>
#include <cmath>

namespace datagen {
namespace {

// Layout in banner pixels (y down).
struct CradleLayout {
    float BarY = 84.0f;
    float PostLeft = 4.5f, PostRight = 81.5f;
    float BaseTop = 198.0f, BaseBottom = 207.0f;
    float BallY = 170.0f;
    float BallRadius = 5.0f;
    float Spacing = 10.0f;
    float SwingDegrees = 8.0f; // the right ball is out
    float Stroke = 1.0f;       // thickness of posts, bar, ropes and base edge, in pixels
    float BaseInset = 1.5f;    // the base ends this far inside the picture's edges
    float MirrorFade = 28.0f;  // depth below the base over which the mirror image fades
};

// Dark blue from top to bottom with a soft glow centred on (glowX, glowY)
// with the radii glowRX, glowRY.
Color Background(float y, float x, int height, float glowX, float glowY, float glowRX,
                 float glowRY) {
    const Color top{0.09f, 0.13f, 0.24f}, mid{0.04f, 0.06f, 0.12f}, bottom{0.01f, 0.015f, 0.03f};
    const float t = y / float(height);
    Color c = t < 0.55f ? Mix(top, mid, t / 0.55f) : Mix(mid, bottom, (t - 0.55f) / 0.45f);
    const float dx = (x - glowX) / glowRX, dy = (y - glowY) / glowRY;
    c = Add(c, Scale(Color{0.10f, 0.18f, 0.32f}, 0.55f * std::exp(-(dx * dx + dy * dy) * 2.0f)));
    return c;
}

// Chrome shading of a sphere point seen from the front: the reflected sky
// above, the dark floor below, and a highlight from the upper left.
Color ChromeBall(float nx, float ny) {
    const float nz = std::sqrt(std::max(0.0f, 1.0f - nx * nx - ny * ny));
    // Reflected view vector (view along -z): r = 2 nz n - (0, 0, 1).
    const float ry = 2.0f * nz * ny;
    const float up = -ry; // image y runs down
    const Color sky{0.70f, 0.80f, 0.95f}, horizon{0.30f, 0.38f, 0.52f}, floor{0.05f, 0.06f, 0.09f};
    Color c = up > 0.0f ? Mix(horizon, sky, Smoothstep(0.0f, 0.8f, up))
                        : Mix(horizon, floor, Smoothstep(0.0f, 0.35f, -up));
    const float lx = -0.45f, ly = -0.6f, lz = 0.66f;
    const float rx = 2.0f * nz * nx, rz = 2.0f * nz * nz - 1.0f;
    const float highlight = std::pow(std::max(0.0f, rx * lx + ry * ly + rz * lz), 60.0f);
    c = Add(c, Scale(Color{1.0f, 1.0f, 1.0f}, 1.2f * highlight));
    // Darken the rim a little (Fresnel-free but rounder).
    return Scale(c, 0.75f + 0.25f * nz);
}

// One element of the cradle painted over the pixel; mirror = reflection pass.
void PaintCradlePixel(Image& img, int x, int y, float py, const CradleLayout& L, float fade) {
    const float px = float(x) + 0.5f;
    const Color metal{0.72f, 0.76f, 0.82f};
    // Posts and top bar, with a lit left side.
    for (float postX : {L.PostLeft, L.PostRight}) {
        const float d = SegmentDistance(px, py, postX, L.BarY, postX, L.BaseTop) - 1.4f * L.Stroke;
        const float shade = 0.8f + 0.35f * Clamp01((postX - px) / (1.4f * L.Stroke));
        BlendOver(img, x, y, Scale(metal, shade), fade * CoverageFromDistance(d));
    }
    {
        const float d =
            SegmentDistance(px, py, L.PostLeft, L.BarY, L.PostRight, L.BarY) - 1.5f * L.Stroke;
        const float shade = 0.75f + 0.4f * Clamp01((L.BarY - py) / (1.5f * L.Stroke));
        BlendOver(img, x, y, Scale(metal, shade), fade * CoverageFromDistance(d));
    }
    const float centreX = (L.PostLeft + L.PostRight) * 0.5f;
    const float length = L.BallY - L.BarY;
    for (int i = 0; i < 5; ++i) {
        const float pivotX = centreX + float(i - 2) * L.Spacing;
        // The right ball is drawn at its swing with two fading ghosts.
        const int steps = i == 4 ? 3 : 1;
        for (int s = steps - 1; s >= 0; --s) {
            const float angle = (i == 4 ? L.SwingDegrees * float(s + 1) / float(steps) : 0.0f) *
                                3.14159265f / 180.0f;
            const float bx = pivotX + length * std::sin(angle);
            const float by = L.BarY + length * std::cos(angle);
            const float alpha = fade * (s == steps - 1 ? 1.0f : 0.18f * float(s + 1));
            const float sd = SegmentDistance(px, py, pivotX, L.BarY, bx, by) - 0.35f * L.Stroke;
            BlendOver(img, x, y, Color{0.85f, 0.87f, 0.92f},
                      0.8f * alpha * CoverageFromDistance(sd));
            const float dx = px - bx, dy = py - by;
            const float d = std::sqrt(dx * dx + dy * dy) - L.BallRadius;
            if (d < 0.5f) {
                const Color c = ChromeBall(dx / L.BallRadius, dy / L.BallRadius);
                BlendOver(img, x, y, c, alpha * CoverageFromDistance(d));
            }
        }
    }
    // Base: glossy black block with a bright top edge.
    const float db =
        RoundedBoxDistance(px, py, L.BaseInset, L.BaseTop, float(img.Width) - L.BaseInset,
                           L.BaseBottom, 1.5f * L.Stroke);
    const float edge = Clamp01(1.0f - (py - L.BaseTop) / (1.5f * L.Stroke));
    const float gloss = 0.5f + 0.5f * std::cos((px / float(img.Width) - 0.35f) * 3.0f);
    const Color body = Mix(Color{0.10f, 0.12f, 0.17f}, Color{0.22f, 0.26f, 0.34f}, gloss);
    BlendOver(img, x, y, Mix(body, Color{0.70f, 0.75f, 0.85f}, edge),
              fade * CoverageFromDistance(db));
}

void PaintCradle(Image& img, const CradleLayout& L) {
    for (int y = 0; y < img.Height; ++y) {
        for (int x = 0; x < img.Width; ++x) {
            const float py = float(y) + 0.5f;
            PaintCradlePixel(img, x, y, py, L, 1.0f);
            // Mirror image in the floor below the base, fading with depth.
            const float below = py - L.BaseBottom;
            if (below > 0.0f) {
                const float fade = 0.28f * std::exp(-below / L.MirrorFade);
                PaintCradlePixel(img, x, y, L.BaseBottom - below, L, fade);
            }
        }
    }
}

void PaintTitle(Image& img, const TextMask& text, const TextMask& glow, int offsetY) {
    for (int y = 0; y < text.Height; ++y) {
        for (int x = 0; x < text.Width; ++x) {
            const int iy = y + offsetY;
            if (iy < 0 || iy >= img.Height || x >= img.Width)
                continue;
            BlendOver(img, x, iy, Color{0.35f, 0.55f, 0.95f}, 0.55f * glow.At(x, y));
            const float t = float(y) / float(text.Height);
            const Color fill =
                Mix(Color{1.0f, 1.0f, 1.0f}, Color{0.70f, 0.80f, 0.95f}, Smoothstep(0.3f, 0.8f, t));
            BlendOver(img, x, iy, fill, text.At(x, y));
        }
    }
}

} // namespace

bool MakeBanner(const std::string& fontFile, int width, int height, Image& out,
                std::string& error) {
    out = Image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // A faint grain keeps the dark gradient from banding in the JPEG.
            const float grain = (Hash01(x, y, 0, 5U) - 0.5f) * 0.012f;
            // The glow sits behind the cradle.
            const Color c = Background(float(y) + 0.5f, float(x) + 0.5f, height,
                                       float(width) * 0.5f, 135.0f, 60.0f, 80.0f);
            SetPixel(out, x, y, Add(c, Color{grain, grain, grain}));
        }
    TextMask title;
    if (!RenderText(fontFile, "Pendix", 23.0f, 1.0f, width, 40, title, error))
        return false;
    TextMask glow = title;
    for (float& c : glow.Coverage)
        c = std::min(1.0f, c * 1.5f);
    // Blur the glow with a few box passes.
    TextMask blurred = glow;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < glow.Height; ++y)
            for (int x = 0; x < glow.Width; ++x) {
                float s = 0.0f;
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx)
                        s += glow.At(x + dx, y + dy);
                blurred.Coverage[size_t(y) * size_t(glow.Width) + size_t(x)] = s / 25.0f;
            }
        glow = blurred;
    }
    PaintTitle(out, title, glow, 24);
    PaintCradle(out, CradleLayout{});
    return true;
}

Image MakeIcon(int size) {
    Image out(size, size);
    const float u = float(size) / 100.0f; // the icon is laid out on a 100 x 100 grid
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            const float d = RoundedBoxDistance(px, py, 4 * u, 4 * u, 96 * u, 96 * u, 18 * u);
            SetPixel(out, x, y, Background(py, px, size, 50 * u, 55 * u, 35 * u, 40 * u),
                     CoverageFromDistance(d));
        }
    CradleLayout layout;
    layout.BarY = 24 * u;
    layout.PostLeft = 13 * u;
    layout.PostRight = 87 * u;
    layout.BallY = 63 * u;
    layout.BallRadius = 6.5f * u;
    layout.Spacing = 13 * u;
    layout.SwingDegrees = 12;
    layout.BaseTop = 77 * u;
    layout.BaseBottom = 84 * u;
    layout.Stroke = u;
    layout.BaseInset = 8 * u;
    layout.MirrorFade = 8 * u;
    // The cradle only changes colours: the square's alpha stays its outline.
    PaintCradle(out, layout);
    return out;
}

} // namespace datagen
