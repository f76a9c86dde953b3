// 3DS writer: little-endian chunks with back-patched lengths. Validates what a
// 3DS file cannot hold (16-bit counts) instead of writing a silently wrong file;
// damaged files are made on purpose through ChunkWriter only.
#include "tools/Writer3ds.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace writer3ds {

// Remembers where the length field sits, not where the chunk starts. Open works as a stack, so
// chunks begun inside this one must be ended before it.
void ChunkWriter::Begin(std::uint16_t id) {
    U16(id);
    Open.push_back(Data.size());
    U32(0); // patched by End
}

void ChunkWriter::End() {
    if (Open.empty())
        throw std::logic_error("ChunkWriter::End without Begin");
    const std::size_t lengthAt = Open.back();
    Open.pop_back();
    // The length counts the whole chunk, including its 6-byte header and any nested chunks;
    // lengthAt - 2 is where the id starts. A chunk at offset 0 holding one U16 has lengthAt 2 and
    // Data.size() 8, giving 8 - 0 = 8.
    const auto length = static_cast<std::uint32_t>(Data.size() - (lengthAt - 2));
    for (int i = 0; i < 4; ++i)
        Data[lengthAt + i] = static_cast<std::uint8_t>(length >> (8 * i));
}

// Writes the given length as it stands and pushes nothing on Open, so a header made here must not
// be matched with End.
void ChunkWriter::RawHeader(std::uint16_t id, std::uint32_t length) {
    U16(id);
    U32(length);
}

void ChunkWriter::U8(std::uint8_t v) {
    Data.push_back(v);
}

// Low byte first, whatever the host's byte order: 0x1234 is stored as 34 12.
void ChunkWriter::U16(std::uint16_t v) {
    Data.push_back(static_cast<std::uint8_t>(v));
    Data.push_back(static_cast<std::uint8_t>(v >> 8));
}

void ChunkWriter::U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        Data.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Copies the bit pattern instead of converting the value; going through U32 then gives floats the
// same byte order as integers.
void ChunkWriter::F32(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    U32(bits);
}

void ChunkWriter::String(const std::string& s) {
    Data.insert(Data.end(), s.begin(), s.end());
    Data.push_back(0);
}

void ChunkWriter::Append(const std::vector<std::uint8_t>& bytes) {
    Data.insert(Data.end(), bytes.begin(), bytes.end());
}

// For a payload whose size is already known: the 6 is the id (2 bytes) plus the length field (4),
// so no patching is needed.
void ChunkWriter::Leaf(std::uint16_t id, const std::vector<std::uint8_t>& data) {
    RawHeader(id, static_cast<std::uint32_t>(data.size() + 6));
    Append(data);
}

// An open chunk still has the placeholder 0 as its length, hence the refusal. The buffer is moved
// out, so this is the last call on a writer.
std::vector<std::uint8_t> ChunkWriter::Take() {
    if (!Open.empty())
        throw std::logic_error("ChunkWriter::Take with an unclosed chunk");
    return std::move(Data);
}

namespace {

void Check(bool ok, const std::string& what) {
    if (!ok)
        throw std::invalid_argument("3DS writer: " + what);
}

// The outer chunk says which colour it is and the inner one how it is stored, which is why two End
// calls follow. Floats are written unclamped; the byte form is limited to 0..1 first.
void WriteColour(ChunkWriter& w, std::uint16_t block, const Colour& c, bool asBytes) {
    w.Begin(block);
    if (asBytes) {
        w.Begin(chunk::ColourByte);
        // Adding 0.5 before the cast rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives
        // 255.5, cut to 255, so the clamped value cannot overflow a byte.
        for (float f : {c.r, c.g, c.b})
            w.U8(static_cast<std::uint8_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f));
    } else {
        w.Begin(chunk::ColourFloat);
        w.F32(c.r);
        w.F32(c.g);
        w.F32(c.b);
    }
    w.End();
    w.End();
}

void WritePercentage(ChunkWriter& w, int percent) {
    w.Begin(chunk::Percentage);
    w.U16(static_cast<std::uint16_t>(std::clamp(percent, 0, 100)));
    w.End();
}

// An unset value leaves the chunk out altogether, while a value set to 0 is still written.
void WriteOptionalFloat(ChunkWriter& w, std::uint16_t id, const std::optional<float>& v) {
    if (!v)
        return;
    w.Begin(id);
    w.F32(*v);
    w.End();
}

void WriteTextureMap(ChunkWriter& w, const Material& m) {
    w.Begin(chunk::TextureMap);
    WritePercentage(w, 100);
    w.Begin(chunk::MapFile);
    w.String(m.TextureFile);
    w.End();
    WriteOptionalFloat(w, chunk::MapUScale, m.MapUScale);
    WriteOptionalFloat(w, chunk::MapVScale, m.MapVScale);
    WriteOptionalFloat(w, chunk::MapUOffset, m.MapUOffset);
    WriteOptionalFloat(w, chunk::MapVOffset, m.MapVOffset);
    WriteOptionalFloat(w, chunk::MapAngle, m.MapAngle);
    w.End();
}

void WriteBumpMap(ChunkWriter& w, const Material& m) {
    w.Begin(chunk::BumpMap);
    WritePercentage(w, m.BumpPercent); // readers expect the percentage first
    w.Begin(chunk::MapFile);
    w.String(m.BumpFile);
    w.End();
    w.End();
}

void WriteVec3(ChunkWriter& w, const Vec3& v) {
    w.F32(v.x);
    w.F32(v.y);
    w.F32(v.z);
}

// WriteObject runs this before writing any byte of the object. The counts are later cast to 16
// bits, where 65536 vertices would turn into 0 while all the vertex data still followed.
void CheckMesh(const Mesh& m) {
    Check(m.Vertices.size() <= 0xFFFF, "mesh \"" + m.Name + "\" has more than 65535 vertices");
    Check(m.Indices.size() % 3 == 0, "mesh \"" + m.Name + "\": index count not a multiple of 3");
    const std::size_t triangles = m.Indices.size() / 3;
    Check(triangles <= 0xFFFF, "mesh \"" + m.Name + "\" has more than 65535 triangles");
    Check(m.TexCoords.empty() || m.TexCoords.size() == m.Vertices.size(),
          "mesh \"" + m.Name + "\": one texture coordinate per vertex expected");
    Check(m.SmoothingGroups.empty() || m.SmoothingGroups.size() == triangles,
          "mesh \"" + m.Name + "\": one smoothing group per triangle expected");
    for (const FaceGroup& g : m.Groups)
        Check(g.Faces.size() <= 0xFFFF, "mesh \"" + m.Name + "\": group too large");
}

// Material groups and smoothing groups are nested inside the face list, after the triangles, so
// the chunk is closed at the very end.
void WriteFaces(ChunkWriter& w, const Mesh& m) {
    w.Begin(chunk::FaceList);
    w.U16(static_cast<std::uint16_t>(m.Indices.size() / 3));
    // Reading three indices per step stays in bounds because CheckMesh has required a multiple of
    // 3.
    for (std::size_t i = 0; i < m.Indices.size(); i += 3) {
        w.U16(m.Indices[i]);
        w.U16(m.Indices[i + 1]);
        w.U16(m.Indices[i + 2]);
        w.U16(0x0007); // edge visibility flags, as modelling tools write them
    }
    for (const FaceGroup& g : m.Groups) {
        w.Begin(chunk::MaterialGroup);
        w.String(g.Material);
        w.U16(static_cast<std::uint16_t>(g.Faces.size()));
        // These are triangle numbers within this mesh, not vertex indices.
        for (std::uint16_t f : g.Faces)
            w.U16(f);
        w.End();
    }
    // One 32-bit value per triangle and no count of its own: a reader takes the number from the
    // face list, which is why CheckMesh insists that the sizes match.
    if (!m.SmoothingGroups.empty()) {
        w.Begin(chunk::SmoothingGroups);
        for (std::uint32_t s : m.SmoothingGroups)
            w.U32(s);
        w.End();
    }
    w.End();
}

void WriteTriangleMesh(ChunkWriter& w, const Mesh& m) {
    w.Begin(chunk::TriangleMesh);
    w.Begin(chunk::VertexList);
    w.U16(static_cast<std::uint16_t>(m.Vertices.size()));
    for (const Vec3& v : m.Vertices)
        WriteVec3(w, v);
    w.End();
    if (!m.TexCoords.empty()) {
        w.Begin(chunk::TexCoords);
        w.U16(static_cast<std::uint16_t>(m.TexCoords.size()));
        for (const TexCoord& t : m.TexCoords) {
            w.F32(t.u);
            w.F32(t.v);
        }
        w.End();
    }
    if (m.Frame) {
        w.Begin(chunk::LocalFrame);
        for (const Vec3& axis : m.Frame->Axes)
            WriteVec3(w, axis);
        WriteVec3(w, m.Frame->Origin);
        w.End();
    }
    WriteFaces(w, m);
    w.End();
}

} // namespace

void WriteMaterial(ChunkWriter& w, const Material& m) {
    w.Begin(chunk::MaterialBlock);
    w.Begin(chunk::MaterialName);
    w.String(m.Name);
    w.End();
    WriteColour(w, chunk::Ambient, m.Ambient, m.ColoursAsBytes);
    WriteColour(w, chunk::Diffuse, m.Diffuse, m.ColoursAsBytes);
    WriteColour(w, chunk::Specular, m.Specular, m.ColoursAsBytes);
    if (m.TransparencyPercent > 0) {
        w.Begin(chunk::Transparency);
        WritePercentage(w, m.TransparencyPercent);
        w.End();
    }
    if (m.TwoSided) {
        // An empty chunk: its presence alone is the flag.
        w.Begin(chunk::TwoSided);
        w.End();
    }
    if (!m.TextureFile.empty())
        WriteTextureMap(w, m);
    if (!m.BumpFile.empty())
        WriteBumpMap(w, m);
    w.End();
}

// Kind picks the chunk inside the named object. Lights and cameras get fixed values, and the
// mesh's geometry is not written for them, though CheckMesh still examines it.
void WriteObject(ChunkWriter& w, const Mesh& m) {
    CheckMesh(m);
    w.Begin(chunk::NamedObject);
    w.String(m.Name);
    switch (m.Kind) {
    case ObjectKind::TriangleMesh:
        WriteTriangleMesh(w, m);
        break;
    case ObjectKind::Light:
        w.Begin(chunk::Light);
        WriteVec3(w, {0, 0, 0});
        w.End();
        break;
    case ObjectKind::Camera:
        w.Begin(chunk::Camera);
        WriteVec3(w, {0, -10, 0}); // position
        WriteVec3(w, {0, 0, 0});   // target
        w.F32(0);                  // bank
        w.F32(45);                 // lens
        w.End();
        break;
    }
    w.End();
}

// Every mesh gets a node, in scene order, even when just one has a pivot; the others are given a
// pivot of 0, 0, 0. Nodes refer to their objects by name, so the names must match those
// WriteObject wrote.
void WriteKeyframer(ChunkWriter& w, const std::vector<Mesh>& meshes) {
    w.Begin(chunk::Keyframer);
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        w.Begin(chunk::ObjectNode);
        w.Begin(chunk::NodeHeader);
        w.String(meshes[i].Name);
        w.U16(0);
        w.U16(0);
        w.U16(0xFFFF); // no parent
        w.End();
        w.Begin(chunk::Pivot);
        WriteVec3(w, meshes[i].Pivot.value_or(Vec3{0, 0, 0}));
        w.End();
        w.End();
    }
    w.End();
}

// Builds the file in memory as Main holding Version, Editor and, if needed, Keyframer. An invalid
// mesh throws out of here, so no partial byte vector is returned.
std::vector<std::uint8_t> Encode(const Scene& scene) {
    ChunkWriter w;
    w.Begin(chunk::Main);
    w.Begin(chunk::Version);
    w.U32(scene.Version);
    w.End();
    w.Begin(chunk::Editor);
    w.Begin(chunk::MeshVersion);
    w.U32(3);
    w.End();
    if (scene.MasterScale) {
        w.Begin(chunk::MasterScale);
        w.F32(*scene.MasterScale);
        w.End();
    }
    // Materials come before the meshes, so a material is defined by the time a face group names
    // it.
    for (const Material& m : scene.Materials)
        WriteMaterial(w, m);
    for (const Mesh& m : scene.Meshes)
        WriteObject(w, m);
    // Closes Editor, which makes the keyframer its sibling inside Main, not its child.
    w.End();
    const bool anyPivot = std::any_of(scene.Meshes.begin(), scene.Meshes.end(),
                                      [](const Mesh& m) { return m.Pivot.has_value(); });
    if (anyPivot)
        WriteKeyframer(w, scene.Meshes);
    w.End();
    return w.Take();
}

// An existing file is replaced. The test after the write catches a failed open as well, and error
// is left untouched on success.
bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
               std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out)
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace writer3ds
