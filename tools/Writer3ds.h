// Writes 3DS model files from data in memory: named meshes (vertices, triangles,
// texture coordinates, per-material face groups, local frame, pivot), lights and
// cameras as empty objects, and materials (colours, transparency, two-sided,
// texture and bump map names). Used by the data generator and by the tests, which
// also build deliberately damaged files with the raw chunk writer below.
// Coordinates are written as given: the caller supplies the file's own axes (z up).
// Nothing here reads files or touches GL.
#pragma once

#include "models/Chunks3ds.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace writer3ds {

// Chunk ids, for callers that assemble files by hand with ChunkWriter.
namespace chunk = ::chunk3ds;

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
