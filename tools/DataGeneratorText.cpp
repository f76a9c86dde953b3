// Text for the generated pictures: lays out one line with a TrueType font
// (stb_truetype, anti-aliased coverage), and builds the two pictures that are
// mostly lettering: the logo strip and the engraved name plate.
// Reads only the font file it is given; writes nothing.
#include "tools/DataGenerator.h"
#include "tools/DataGeneratorPaint.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace datagen {
namespace {

bool ReadFontFile(const std::string& file, std::vector<unsigned char>& data, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open font file " + file;
        return false;
    }
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (data.size() < 12) {
        error = "font file " + file + " is too short";
        return false;
    }
    return true;
}

struct GlyphPlace {
    int Codepoint;
    float PenX; // pen position relative to the line start, in pixels
};

// Pen positions of every glyph, with kerning, and the line's ink box.
std::vector<GlyphPlace> LayoutLine(const stbtt_fontinfo& font, const std::string& text, float sx,
                                   float sy, float& inkX0, float& inkY0, float& inkX1,
                                   float& inkY1) {
    std::vector<GlyphPlace> places;
    float pen = 0.0f;
    inkX0 = inkY0 = 1e9f;
    inkX1 = inkY1 = -1e9f;
    for (size_t i = 0; i < text.size(); ++i) {
        const int cp = static_cast<unsigned char>(text[i]);
        places.push_back({cp, pen});
        int x0, y0, x1, y1;
        stbtt_GetCodepointBitmapBoxSubpixel(&font, cp, sx, sy, 0.0f, 0.0f, &x0, &y0, &x1, &y1);
        if (x1 > x0 && y1 > y0) {
            inkX0 = std::min(inkX0, pen + float(x0));
            inkX1 = std::max(inkX1, pen + float(x1));
            inkY0 = std::min(inkY0, float(y0));
            inkY1 = std::max(inkY1, float(y1));
        }
        int advance, bearing;
        stbtt_GetCodepointHMetrics(&font, cp, &advance, &bearing);
        pen += float(advance) * sx;
        if (i + 1 < text.size())
            pen += float(stbtt_GetCodepointKernAdvance(&font, cp,
                                                       static_cast<unsigned char>(text[i + 1]))) *
                   sx;
    }
    return places;
}

void AddGlyph(const stbtt_fontinfo& font, int cp, float sx, float sy, float penX, float baseY,
              TextMask& out) {
    const float fx = std::floor(penX), fy = std::floor(baseY);
    const float shiftX = penX - fx, shiftY = baseY - fy;
    int x0, y0, x1, y1;
    stbtt_GetCodepointBitmapBoxSubpixel(&font, cp, sx, sy, shiftX, shiftY, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0)
        return;
    std::vector<unsigned char> bitmap(size_t(w) * size_t(h));
    stbtt_MakeCodepointBitmapSubpixel(&font, bitmap.data(), w, h, w, sx, sy, shiftX, shiftY, cp);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int cx = int(fx) + x0 + x, cy = int(fy) + y0 + y;
            if (cx < 0 || cy < 0 || cx >= out.Width || cy >= out.Height)
                continue;
            float& c = out.Coverage[size_t(cy) * size_t(out.Width) + size_t(cx)];
            c = std::min(1.0f, c + float(bitmap[size_t(y) * size_t(w) + size_t(x)]) / 255.0f);
        }
    }
}

// Largest coverage within `radius` pixels, fading out over the last pixel:
// a soft dilation used for outlines and glows.
TextMask Dilate(const TextMask& in, float radius) {
    TextMask out = in;
    const int r = int(std::ceil(radius));
    for (int y = 0; y < in.Height; ++y) {
        for (int x = 0; x < in.Width; ++x) {
            float best = 0.0f;
            for (int dy = -r; dy <= r; ++dy) {
                for (int dx = -r; dx <= r; ++dx) {
                    const float d = std::sqrt(float(dx * dx + dy * dy));
                    const float weight = Clamp01(radius + 0.5f - d);
                    best = std::max(best, in.At(x + dx, y + dy) * weight);
                }
            }
            out.Coverage[size_t(y) * size_t(in.Width) + size_t(x)] = best;
        }
    }
    return out;
}

// Separable box blur applied three times (close to a Gaussian).
TextMask Blur(const TextMask& in, int radius) {
    TextMask a = in, b = in;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < a.Height; ++y)
            for (int x = 0; x < a.Width; ++x) {
                float s = 0.0f;
                for (int k = -radius; k <= radius; ++k)
                    s += a.At(x + k, y);
                b.Coverage[size_t(y) * size_t(a.Width) + size_t(x)] = s / float(2 * radius + 1);
            }
        for (int y = 0; y < a.Height; ++y)
            for (int x = 0; x < a.Width; ++x) {
                float s = 0.0f;
                for (int k = -radius; k <= radius; ++k)
                    s += b.At(x, y + k);
                a.Coverage[size_t(y) * size_t(a.Width) + size_t(x)] = s / float(2 * radius + 1);
            }
    }
    return a;
}

// Premultiplied "over": adds a layer of colour c with alpha a under nothing.
void Over(float* p, Color c, float a) {
    p[0] = c.r * a + p[0] * (1.0f - a);
    p[1] = c.g * a + p[1] * (1.0f - a);
    p[2] = c.b * a + p[2] * (1.0f - a);
    p[3] = a + p[3] * (1.0f - a);
}

} // namespace

bool RenderText(const std::string& fontFile, const std::string& text, float pixelHeight,
                float stretchX, int canvasWidth, int canvasHeight, TextMask& out,
                std::string& error) {
    std::vector<unsigned char> data;
    if (!ReadFontFile(fontFile, data, error))
        return false;
    stbtt_fontinfo font;
    const int offset = stbtt_GetFontOffsetForIndex(data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&font, data.data(), offset)) {
        error = "cannot parse font file " + fontFile;
        return false;
    }
    const float sy = stbtt_ScaleForPixelHeight(&font, pixelHeight);
    const float sx = sy * stretchX;
    float inkX0, inkY0, inkX1, inkY1;
    const std::vector<GlyphPlace> places =
        LayoutLine(font, text, sx, sy, inkX0, inkY0, inkX1, inkY1);
    out.Width = canvasWidth;
    out.Height = canvasHeight;
    out.Coverage.assign(size_t(canvasWidth) * size_t(canvasHeight), 0.0f);
    if (places.empty() || inkX1 <= inkX0)
        return true;
    // Centre the ink box on the canvas.
    const float originX = (float(canvasWidth) - (inkX1 - inkX0)) * 0.5f - inkX0;
    const float baseY = (float(canvasHeight) - (inkY1 - inkY0)) * 0.5f - inkY0;
    for (const GlyphPlace& g : places)
        AddGlyph(font, g.Codepoint, sx, sy, originX + g.PenX, baseY, out);
    return true;
}

bool MakeLogoStrip(const std::string& fontFile, int width, int height, Image& out,
                   std::string& error) {
    // The strip is shown on a 150 x 45 area; widening the glyphs by the ratio
    // of the two aspect ratios makes them look undistorted there.
    const float stretch = (float(width) / float(height)) / (150.0f / 45.0f);
    TextMask text;
    if (!RenderText(fontFile, "Pendix", float(height) * 0.84f, stretch, width, height, text, error))
        return false;
    const TextMask outline = Dilate(text, 2.2f);
    const TextMask shadow = Blur(Dilate(text, 2.0f), 2);
    const Color shadowColor{0.0f, 0.02f, 0.06f};
    const Color edgeColor{0.05f, 0.10f, 0.22f};
    const Color top{1.0f, 1.0f, 1.0f}, bottom{0.62f, 0.74f, 0.90f};
    out = Image(width, height);
    for (int y = 0; y < height; ++y) {
        const float t = float(y) / float(height - 1);
        // Chrome-like fill: bright top, a darker band under the middle, light bottom.
        Color fill = Mix(top, bottom, Smoothstep(0.15f, 0.55f, t));
        fill = Mix(fill, Color{0.85f, 0.92f, 1.0f}, Smoothstep(0.6f, 0.9f, t));
        for (int x = 0; x < width; ++x) {
            float* p = out.At(x, y);
            Over(p, shadowColor, 0.75f * shadow.At(x - 2, y - 2));
            Over(p, edgeColor, outline.At(x, y));
            Over(p, fill, text.At(x, y));
            if (p[3] > 0.0f) {
                for (int c = 0; c < 3; ++c)
                    p[c] /= p[3];
            } else {
                // Fully clear pixels carry the edge colour so filtering and
                // mipmaps fade the lettering without a light fringe.
                p[0] = edgeColor.r;
                p[1] = edgeColor.g;
                p[2] = edgeColor.b;
            }
        }
    }
    return true;
}

bool MakeNamePlate(const std::string& fontFile, int width, int height, Image& out,
                   std::string& error) {
    // The plate's top face is 4 x 1 units; the texture is 4:1 as well.
    TextMask text;
    if (!RenderText(fontFile, "Pendix", float(height) * 0.62f, 1.0f, width, height, text, error))
        return false;
    const Color brassLight{0.93f, 0.80f, 0.50f}, brassDark{0.62f, 0.46f, 0.20f};
    const Color engraved{0.20f, 0.13f, 0.05f};
    out = Image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float u = float(x) / float(width), v = float(y) / float(height);
            // Brushed brass: fine streaks along the plate, a soft sheen across.
            const float streak = Fbm2(u * 2.0f, v * 64.0f, 2, 64, 3, 71U);
            const float sheen = 0.5f + 0.5f * std::cos((u - 0.3f) * 3.14159f);
            Color c = Mix(brassDark, brassLight, Clamp01(0.55f * sheen + 0.35f + 0.5f * streak));
            // Bevelled rim.
            const float rim = std::min(std::min(float(x), float(width - 1 - x)),
                                       std::min(float(y), float(height - 1 - y)));
            if (rim < 3.0f)
                c = Scale(c, rim < 1.5f ? 0.7f : 1.15f);
            // Engraving: dark letters with a bright lower-right lip.
            const float lip = Clamp01(text.At(x - 1, y - 1) - text.At(x, y));
            c = Mix(c, Color{1.0f, 0.93f, 0.70f}, 0.6f * lip);
            c = Mix(c, engraved, 0.85f * text.At(x, y));
            SetPixel(out, x, y, c);
        }
    }
    return true;
}

} // namespace datagen
