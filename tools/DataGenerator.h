// The data generator: builds Pendix's textures, the dialog banner and the three
// models (ball, rope, chassis) in memory, and writes them as files.
// Everything here is deterministic: no clocks, no std random engines, only
// integer hashing, so two runs give the same bytes.
// Geometry is built in scene space (y up, triangles counter-clockwise seen
// from outside); the 3DS export turns it into the file's z-up convention.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

// ---- images ---------------------------------------------------------------

// RGBA pixels as floats in 0..1, row 0 at the top.
struct Image {
    int Width = 0;
    int Height = 0;
    std::vector<float> Pixels; // 4 floats per pixel

    Image() = default;
    Image(int w, int h) : Width(w), Height(h), Pixels(size_t(w) * size_t(h) * 4, 0.0f) {}
    float* At(int x, int y) { return &Pixels[(size_t(y) * size_t(Width) + size_t(x)) * 4]; }
    const float* At(int x, int y) const {
        return &Pixels[(size_t(y) * size_t(Width) + size_t(x)) * 4];
    }
};

struct Color {
    float r, g, b;
};

// Deterministic noise. Periodic variants repeat every `period` lattice cells,
// so textures built from them tile without seams.
float Hash01(int x, int y, int z, uint32_t seed);
float GradientNoise2(float x, float y, int periodX, int periodY, uint32_t seed);
float GradientNoise3(float x, float y, float z, int period, uint32_t seed);
float Fbm2(float x, float y, int periodX, int periodY, int octaves, uint32_t seed);
float Fbm3(float x, float y, float z, int period, int octaves, uint32_t seed);

// Glyph coverage of a text line rendered with a TrueType font (0..1 per
// pixel, row 0 at the top). Returns false with `error` set when the font
// file cannot be read or parsed.
struct TextMask {
    int Width = 0;
    int Height = 0;
    std::vector<float> Coverage;
    float At(int x, int y) const {
        if (x < 0 || y < 0 || x >= Width || y >= Height)
            return 0.0f;
        return Coverage[size_t(y) * size_t(Width) + size_t(x)];
    }
};
bool RenderText(const std::string& fontFile, const std::string& text, float pixelHeight,
                float stretchX, int canvasWidth, int canvasHeight, TextMask& out,
                std::string& error);

Image MakeSky(int width, int height);          // "envmap2": equirectangular sky
Image MakeBrushedMetal(int width, int height); // "metal": tiling brushed steel
Image MakeWater(int width, int height);        // "water": tiling water surface
Image MakeChrome(int width, int height);       // chassis rails and posts
Image MakeMarble(int width, int height);       // chassis base
// "newtonstrip": the program's name on a transparent background.
bool MakeLogoStrip(const std::string& fontFile, int width, int height, Image& out,
                   std::string& error);
// Name plate lying on the base: engraved name on brass.
bool MakeNamePlate(const std::string& fontFile, int width, int height, Image& out,
                   std::string& error);
// The settings dialog's banner picture.
bool MakeBanner(const std::string& fontFile, int width, int height, Image& out, std::string& error);
// The program's icon, size x size: the banner's cradle on a rounded dark
// square, transparent around it.
Image MakeIcon(int size);

// Encoders. Return false with `error` set when the file cannot be written.
std::vector<uint8_t> EncodeJpeg(const Image& image, int quality);
std::vector<uint8_t> EncodeTga32(const Image& image); // uncompressed, bottom-up, BGRA
std::vector<uint8_t> EncodePng(const Image& image);   // 8-bit RGBA
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

// The "NOISEVOLUME" resource: Side^3 8-bit luminance texels of smooth noise that
// tiles in all three directions (x fastest, then y, then z), values 43 to 208
// around a mean of 125, standard deviation about 20 ...
std::vector<uint8_t> MakeNoiseVolume(int side);
// ... and the same as a one-level DDS volume file of 8-bit luminance.
std::vector<uint8_t> EncodeNoiseVolumeDDS(int side, const std::vector<uint8_t>& texels);
bool WriteNoiseVolume(const std::string& file, std::string& error);

// ---- models ---------------------------------------------------------------

struct Vec3 {
    float x, y, z;
};

struct MeshMaterialGroup {
    std::string Material;
    std::vector<uint16_t> Faces; // triangle numbers
};

// One mesh in scene space (y up), triangles counter-clockwise seen from outside.
struct MeshData {
    std::string Name;
    std::vector<Vec3> Vertices;
    std::vector<float> TexCoords;  // u, v per vertex; empty when untextured
    std::vector<uint16_t> Indices; // three per triangle
    std::vector<MeshMaterialGroup> Groups;
};

struct MaterialData {
    std::string Name;
    Color Ambient, Diffuse, Specular;
    std::string TextureFile; // empty: untextured
};

struct ModelData {
    std::vector<MaterialData> Materials;
    std::vector<MeshData> Meshes;
};

// Layout shared with the physics set-up and the scene.
inline constexpr float kBallRadius = 2.0f;
inline constexpr float kRopeLength = 12.0f;
inline constexpr float kRopeRadius = 0.04f;
inline constexpr float kRopeTopY = 4.0f;
inline constexpr float kRopeTopZ = 3.0f;   // rails at z = +-3
inline constexpr float kOuterBallX = 8.0f; // balls at x = -8..8
inline constexpr float kFloorY = -15.0f;

ModelData MakeSphereModel();
ModelData MakeRopeModel();
ModelData MakeChassisModel();

// Serialises a model as a 3DS file (z up, counter-clockwise from outside).
std::vector<uint8_t> Encode3ds(const ModelData& model);

// ---- whole outputs ----------------------------------------------------------

// Writes data/3ds/*.3ds with the chassis textures and data/textures/* below dir.
bool WriteDataFolder(const std::string& dir, const std::string& fontFile, std::string& error);
bool WriteBanner(const std::string& file, const std::string& fontFile, std::string& error);
// Writes the icon of size x size pixels as a PNG file, or as bare 8-bit RGBA
// pixels, rows top first (the window icon built into the program).
bool WriteIcon(const std::string& file, int size, bool rawPixels, std::string& error);

} // namespace datagen
