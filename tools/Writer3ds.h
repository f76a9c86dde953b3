// Writes 3DS model files from data in memory: named meshes (vertices, triangles,
// texture coordinates, per-material face groups, local frame, pivot), lights and
// cameras as empty objects, and materials (colours, transparency, two-sided,
// texture and bump map names). Used by the data generator and by the tests, which
// also build deliberately damaged files with the raw chunk writer below.
// Coordinates are written as given: the caller supplies the file's own axes (z up).
// Nothing here reads files or touches GL.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace writer3ds {

// Chunk ids, for callers that assemble files by hand with ChunkWriter.
namespace chunk {
inline constexpr std::uint16_t Main = 0x4D4D;
inline constexpr std::uint16_t Version = 0x0002;
inline constexpr std::uint16_t ColourFloat = 0x0010;
inline constexpr std::uint16_t ColourByte = 0x0011;
inline constexpr std::uint16_t Percentage = 0x0030;
inline constexpr std::uint16_t MasterScale = 0x0100;
inline constexpr std::uint16_t Editor = 0x3D3D;
inline constexpr std::uint16_t MeshVersion = 0x3D3E;
inline constexpr std::uint16_t NamedObject = 0x4000;
inline constexpr std::uint16_t TriangleMesh = 0x4100;
inline constexpr std::uint16_t VertexList = 0x4110;
inline constexpr std::uint16_t FaceList = 0x4120;
inline constexpr std::uint16_t MaterialGroup = 0x4130;
inline constexpr std::uint16_t TexCoords = 0x4140;
inline constexpr std::uint16_t SmoothingGroups = 0x4150;
inline constexpr std::uint16_t LocalFrame = 0x4160;
inline constexpr std::uint16_t Light = 0x4600;
inline constexpr std::uint16_t Camera = 0x4700;
inline constexpr std::uint16_t MaterialName = 0xA000;
inline constexpr std::uint16_t Ambient = 0xA010;
inline constexpr std::uint16_t Diffuse = 0xA020;
inline constexpr std::uint16_t Specular = 0xA030;
inline constexpr std::uint16_t Transparency = 0xA050;
inline constexpr std::uint16_t TwoSided = 0xA081;
inline constexpr std::uint16_t TextureMap = 0xA200;
inline constexpr std::uint16_t SpecularMap = 0xA204;
inline constexpr std::uint16_t BumpMap = 0xA230;
inline constexpr std::uint16_t MapFile = 0xA300;
inline constexpr std::uint16_t MapUScale = 0xA354;
inline constexpr std::uint16_t MapVScale = 0xA356;
inline constexpr std::uint16_t MapUOffset = 0xA358;
inline constexpr std::uint16_t MapVOffset = 0xA35A;
inline constexpr std::uint16_t MapAngle = 0xA35C;
inline constexpr std::uint16_t MaterialBlock = 0xAFFF;
inline constexpr std::uint16_t Keyframer = 0xB000;
inline constexpr std::uint16_t ObjectNode = 0xB002;
inline constexpr std::uint16_t NodeHeader = 0xB010;
inline constexpr std::uint16_t Pivot = 0xB013;
} // namespace chunk

struct Vec3 {
    float x, y, z;
};

struct TexCoord {
    float u, v;
};

struct Colour {
    float r, g, b; // 0..1
};

struct Material {
    std::string Name;
    Colour Ambient{0, 0, 0}, Diffuse{0, 0, 0}, Specular{0, 0, 0};
    bool ColoursAsBytes = false; // write 0x0011 (three bytes) instead of three floats
    int TransparencyPercent = 0; // 0 = opaque; written only when above 0
    bool TwoSided = false;
    std::string TextureFile; // empty: no texture map
    std::optional<float> MapUScale, MapVScale, MapUOffset, MapVOffset, MapAngle;
    std::string BumpFile; // empty: no bump map
    int BumpPercent = 100;
};

struct FaceGroup {
    std::string Material;
    std::vector<std::uint16_t> Faces; // triangle numbers
};

enum class ObjectKind { TriangleMesh, Light, Camera };

struct LocalFrame {
    Vec3 Axes[3];
    Vec3 Origin;
};

struct Mesh {
    std::string Name;
    ObjectKind Kind = ObjectKind::TriangleMesh;
    std::vector<Vec3> Vertices;         // file axes (z up)
    std::vector<std::uint16_t> Indices; // three per triangle, corner order as given
    std::vector<TexCoord> TexCoords;    // empty: no texture coordinate chunk
    std::vector<FaceGroup> Groups;
    std::vector<std::uint32_t> SmoothingGroups; // empty: no chunk; else one per triangle
    std::optional<LocalFrame> Frame;
    std::optional<Vec3> Pivot; // any pivot: every object gets a keyframer node, in order
};

struct Scene {
    std::uint32_t Version = 3;
    std::optional<float> MasterScale = 1.0f;
    std::vector<Material> Materials;
    std::vector<Mesh> Meshes;
};

// Builds chunks into a byte buffer. Begin/End nest and back-patch the length;
// RawHeader writes a header with any length at all, for damaged files.
class ChunkWriter {
  public:
    void Begin(std::uint16_t id);
    void End();
    void RawHeader(std::uint16_t id, std::uint32_t length);
    void U8(std::uint8_t v);
    void U16(std::uint16_t v);
    void U32(std::uint32_t v);
    void F32(float v);
    void String(const std::string& s); // zero-terminated
    void Append(const std::vector<std::uint8_t>& bytes);
    // A whole leaf chunk whose data are given.
    void Leaf(std::uint16_t id, const std::vector<std::uint8_t>& data);

    const std::vector<std::uint8_t>& Bytes() const { return Data; }
    std::vector<std::uint8_t> Take(); // requires every Begin closed

  private:
    std::vector<std::uint8_t> Data;
    std::vector<std::size_t> Open;
};

// Pieces of a file, for hand-built files that are valid around a damaged part.
// They throw std::invalid_argument on data a 3DS file cannot hold (more than
// 65535 vertices or triangles, an index count not a multiple of 3, texture
// coordinates or smoothing groups whose count does not match).
void WriteMaterial(ChunkWriter& w, const Material& m);
void WriteObject(ChunkWriter& w, const Mesh& m);
void WriteKeyframer(ChunkWriter& w, const std::vector<Mesh>& meshes);

// The whole file: main chunk, version, editor data (mesh version, master scale,
// materials, objects) and keyframer nodes when any mesh has a pivot.
std::vector<std::uint8_t> Encode(const Scene& scene);

// Writes bytes to a file; false with error set when it cannot.
bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error);

} // namespace writer3ds
