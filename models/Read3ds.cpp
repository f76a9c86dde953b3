// The 3DS reader: a scanner over the file's chunks that descends into the
// containers it knows, acts on the leaves it knows and skips everything else.
// Its running state (current mesh and material, group and node counters, map
// target) lives in one object per read. It reads from memory and never reads
// outside a chunk: a header that cannot move forward or that runs past its parent
// ends that part of the scan; a count larger than its chunk, an index outside its
// mesh or a group naming a missing triangle refuses the file with TModelError.
// No GL here; textures are loaded by the preparation steps unless NoTextures.
#include "models/gl3ds.h"

#include "models/Chunks3ds.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr int MaxGroupsPerMesh = 255;
const std::string Origin = "TAll3dsMesh->Read3ds->";

std::string Hex(uint16_t id) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s = "0x";
    for (int shift = 12; shift >= 0; shift -= 4)
        s += digits[(id >> shift) & 0xF];
    return s;
}

[[noreturn]] void Refuse(const std::string& reason) {
    throw TModelError(Origin + reason);
}

// Little-endian reads inside one chunk's data; reading past End refuses the file.
class TChunkCursor {
  public:
    TChunkCursor(std::span<const uint8_t> bytes, std::size_t pos, std::size_t end, uint16_t id)
        : Bytes(bytes), Pos(pos), End(end), Id(id) {}

    std::size_t Left() const { return End - Pos; }
    std::size_t Position() const { return Pos; }

    void Need(std::size_t n, const char* what) const {
        if (Left() < n)
            Refuse("Chunk " + Hex(Id) + " ends before its " + what);
    }
    uint16_t U16() {
        Need(2, "data");
        const uint16_t v = static_cast<uint16_t>(Bytes[Pos] | (Bytes[Pos + 1] << 8));
        Pos += 2;
        return v;
    }
    uint32_t U32() {
        Need(4, "data");
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | Bytes[Pos + i];
        Pos += 4;
        return v;
    }
    uint8_t U8() {
        Need(1, "data");
        return Bytes[Pos++];
    }
    float F32() {
        const uint32_t bits = U32();
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    TVector3f Vec3() {
        const float x = F32();
        const float y = F32();
        const float z = F32();
        return {x, y, z};
    }
    void Skip(std::size_t n) {
        Need(n, "data");
        Pos += n;
    }
    // A zero-terminated string that must end inside the chunk.
    std::string String() {
        const auto begin = Bytes.begin() + static_cast<std::ptrdiff_t>(Pos);
        const auto end = Bytes.begin() + static_cast<std::ptrdiff_t>(End);
        const auto zero = std::find(begin, end, uint8_t{0});
        if (zero == end)
            Refuse("Chunk " + Hex(Id) + " holds a name without its terminating zero");
        std::string s(begin, zero);
        Pos += s.size() + 1;
        return s;
    }
    // Refuses a count of records that the rest of the chunk cannot hold.
    void NeedRecords(std::size_t count, std::size_t size, const std::string& what) const {
        if (count * size > Left())
            Refuse(what + ": count " + std::to_string(count) + " is larger than the " +
                   std::to_string(Left() / size) + " the chunk holds");
    }

  private:
    std::span<const uint8_t> Bytes;
    std::size_t Pos, End;
    uint16_t Id;
};

class T3dsReader {
  public:
    T3dsReader(TAll3dsMesh& model, std::span<const uint8_t> bytes) : Model(model), Bytes(bytes) {}

    void Scan();

  private:
    static constexpr std::size_t Leaf = SIZE_MAX; // Act's result for "do not enter"

    std::size_t Act(uint16_t id, TChunkCursor& c);
    std::size_t ActMaterial(uint16_t id, TChunkCursor& c);
    std::size_t ActMesh(uint16_t id, TChunkCursor& c);
    void ReadColour(uint16_t id, TChunkCursor& c);
    uint16_t ReadPercentage(TChunkCursor& c);
    void ReadVertices(TChunkCursor& c);
    void ReadFaces(TChunkCursor& c);
    void ReadGroup(TChunkCursor& c);
    void ReadTexCoords(TChunkCursor& c);
    void ReadSmoothing(TChunkCursor& c);
    std::string MeshName() const { return "\"" + Mesh->Name + "\""; }

    TAll3dsMesh& Model;
    std::span<const uint8_t> Bytes;
    T3dsMesh* Mesh = nullptr;
    T3dsMaterial* Material = nullptr;
    int GroupCount = 0;
    uint16_t ObjectNodes = 0;
    bool BumpTarget = false;
};

// Flat scan with a stack of container ends instead of recursion, so deep nesting
// cannot exhaust the call stack. Every step moves forward by at least 6 bytes or
// closes a container, so the scan always ends.
void T3dsReader::Scan() {
    std::vector<std::size_t> ends{Bytes.size()};
    std::size_t pos = 0;
    while (!ends.empty()) {
        const std::size_t end = ends.back();
        const uint32_t length = end - pos < 6 ? 0 : TChunkCursor(Bytes, pos + 2, end, 0).U32();
        if (length < 6) { // no room for a header, or a header that cannot move on
            pos = end;
            ends.pop_back();
            continue;
        }
        const uint16_t id = TChunkCursor(Bytes, pos, end, 0).U16();
        const std::size_t chunkEnd = std::min<std::size_t>(pos + length, end);
        TChunkCursor cursor(Bytes, pos + 6, chunkEnd, id);
        const std::size_t children = Act(id, cursor);
        if (children == Leaf) {
            pos = chunkEnd;
        } else {
            ends.push_back(chunkEnd);
            pos = children;
        }
    }
}

std::size_t T3dsReader::Act(uint16_t id, TChunkCursor& c) {
    switch (id) {
    case chunk3ds::Main:
    case chunk3ds::Editor:
    case chunk3ds::MaterialBlock:
    case chunk3ds::Keyframer:
        return c.Position();
    case chunk3ds::Version:
        Model.Version = static_cast<int32_t>(c.U32());
        return Leaf;
    case chunk3ds::ObjectNode:
        ++ObjectNodes;
        return c.Position();
    case chunk3ds::Pivot: {
        const TVector3f pivot = c.Vec3();
        const int k = ObjectNodes;
        const int meshes = std::min<int>(Model.MeshCount, static_cast<int>(Model.Meshes.size()));
        if (k >= 1 && k <= meshes)
            Model.Meshes[k - 1]->Pivot = pivot;
        return Leaf;
    }
    default:
        break;
    }
    if (id >= 0xA000 && id <= 0xAFFF)
        return ActMaterial(id, c);
    if (id == chunk3ds::ColourFloat || id == chunk3ds::ColourByte) {
        ReadColour(id, c);
        return Leaf;
    }
    return ActMesh(id, c);
}

uint16_t T3dsReader::ReadPercentage(TChunkCursor& c) {
    if (c.Left() < 8)
        return 100; // as when the read fails at the end of the file
    c.Skip(6);      // header of the percentage sub-chunk
    return c.U16();
}

std::size_t T3dsReader::ActMaterial(uint16_t id, TChunkCursor& c) {
    if (id == chunk3ds::MaterialName) {
        auto material = std::make_unique<T3dsMaterial>(&Model);
        material->Alpha = 1.0f;
        material->Name = c.String();
        Material = material.get();
        Model.Materials.push_back(std::move(material));
        ++Model.MaterialCount;
        return Leaf;
    }
    if (id == chunk3ds::TextureMap) {
        BumpTarget = false;
        if (Material) {
            Material->HasTexture = true;
            Material->MapVScale = Material->MapUScale = 0;
            Material->MapUOffset = Material->MapVOffset = 0;
        }
        return c.Position();
    }
    if (id == chunk3ds::BumpMap) {
        BumpTarget = true;
        const uint16_t percent = ReadPercentage(c);
        if (Material)
            Material->BumpAmount = percent / 10000.0f;
        return c.Position();
    }
    if (!Material) // the rest addresses a material: ignored before the first one
        return (id == chunk3ds::Ambient || id == chunk3ds::Diffuse || id == chunk3ds::Specular)
                   ? c.Position()
                   : Leaf;
    switch (id) {
    case chunk3ds::Ambient:
    case chunk3ds::Diffuse:
    case chunk3ds::Specular:
        Material->HasAmbient = id == chunk3ds::Ambient;
        Material->HasDiffuse = id == chunk3ds::Diffuse;
        Material->HasSpecular = id == chunk3ds::Specular;
        return c.Position();
    case chunk3ds::Transparency:
        // Formed in double and rounded once, so Alpha is the float nearest 1 - p / 100.
        Material->Alpha = static_cast<float>(1.0 - ReadPercentage(c) / 100.0);
        return Leaf;
    case chunk3ds::TwoSided:
        Material->TwoSided = true;
        return Leaf;
    case chunk3ds::MapFile:
        if (BumpTarget) {
            Material->BumpFile = c.String();
            Material->HasBumpMap = true;
            BumpTarget = false;
        } else {
            Material->TextureFile = c.String();
        }
        return Leaf;
    case chunk3ds::MapUScale:
        Material->MapUScale = c.F32();
        return Leaf;
    case chunk3ds::MapVScale:
        Material->MapVScale = c.F32();
        return Leaf;
    case chunk3ds::MapUOffset:
        Material->MapUOffset = c.F32();
        return Leaf;
    case chunk3ds::MapVOffset:
        Material->MapVOffset = c.F32();
        return Leaf;
    case chunk3ds::MapAngle:
        Material->MapAngle = c.F32();
        return Leaf;
    default:
        return Leaf; // other material chunks and map blocks are skipped whole
    }
}

void T3dsReader::ReadColour(uint16_t id, TChunkCursor& c) {
    TVector3f colour;
    if (id == chunk3ds::ColourFloat) {
        colour = c.Vec3();
    } else {
        const float r = c.U8() / 255.0f;
        const float g = c.U8() / 255.0f;
        const float b = c.U8() / 255.0f;
        colour = {r, g, b};
    }
    if (!Material)
        return;
    if (Material->HasDiffuse)
        Material->Diffuse = colour;
    if (Material->HasAmbient)
        Material->Ambient = colour;
    if (Material->HasSpecular)
        Material->Specular = colour;
}

std::size_t T3dsReader::ActMesh(uint16_t id, TChunkCursor& c) {
    if (id == chunk3ds::NamedObject) {
        auto mesh = std::make_unique<T3dsMesh>(&Model);
        mesh->Name = c.String();
        mesh->MaterialNames.assign(1, std::string());
        Model.DrawOrder.push_back(static_cast<int32_t>(Model.Meshes.size()));
        mesh->Id = static_cast<int32_t>(Model.Meshes.size() + 1);
        Mesh = mesh.get();
        Model.Meshes.push_back(std::move(mesh));
        return c.Position();
    }
    const bool known =
        id == chunk3ds::TriangleMesh || id == chunk3ds::Light || id == chunk3ds::Camera ||
        id == chunk3ds::VertexList || id == chunk3ds::FaceList || id == chunk3ds::MaterialGroup ||
        id == chunk3ds::TexCoords || id == chunk3ds::SmoothingGroups || id == chunk3ds::LocalFrame;
    if (!known || !Mesh) // unknown chunks, and mesh chunks before the first mesh
        return Leaf;
    switch (id) {
    case chunk3ds::TriangleMesh:
        GroupCount = 0;
        ++Model.MeshCount;
        return c.Position();
    case chunk3ds::Light:
    case chunk3ds::Camera:
        ++Model.MeshCount;
        return Leaf;
    case chunk3ds::VertexList:
        ReadVertices(c);
        return Leaf;
    case chunk3ds::FaceList:
        ReadFaces(c);
        return c.Position(); // material and smoothing groups follow inside it
    case chunk3ds::MaterialGroup:
        ReadGroup(c);
        return Leaf;
    case chunk3ds::TexCoords:
        ReadTexCoords(c);
        return Leaf;
    case chunk3ds::SmoothingGroups:
        ReadSmoothing(c);
        return Leaf;
    default: // chunk3ds::LocalFrame
        for (TVector3f& axis : Mesh->LocalAxes)
            axis = c.Vec3();
        Mesh->LocalOrigin = c.Vec3();
        return Leaf;
    }
}

void T3dsReader::ReadVertices(TChunkCursor& c) {
    const uint16_t n = c.U16();
    c.NeedRecords(n, 12, "Vertex list of mesh " + MeshName());
    Mesh->VertexCount = n;
    Mesh->Vertices.resize(n);
    Mesh->VertexBones.assign(n, -1);
    Mesh->TexCoords.assign(n, TTexCoord{0, 0});
    for (TVector3f& v : Mesh->Vertices) {
        const TVector3f file = c.Vec3();
        v = {file.x, file.z, file.y}; // the file's z-up axes become y-up
    }
}

void T3dsReader::ReadFaces(TChunkCursor& c) {
    const uint16_t n = c.U16();
    c.NeedRecords(n, 8, "Face list of mesh " + MeshName());
    Mesh->IndexCount = 3 * n;
    Mesh->Indices.resize(3 * std::size_t{n});
    for (std::size_t t = 0; t < n; ++t) {
        Mesh->Indices[3 * t] = c.U16();
        Mesh->Indices[3 * t + 1] = c.U16();
        Mesh->Indices[3 * t + 2] = c.U16();
        c.U16(); // edge flags, unused
    }
    Mesh->NormalIndices = Mesh->Indices;
}

void T3dsReader::ReadGroup(TChunkCursor& c) {
    if (GroupCount >= MaxGroupsPerMesh)
        Refuse("Mesh " + MeshName() + " has more than 255 material groups");
    ++GroupCount;
    const std::string name = c.String();
    Mesh->MaterialNames.resize(GroupCount);
    Mesh->MaterialNames.back() = name;
    const uint16_t count = c.U16();
    c.NeedRecords(count, 2, "Material group \"" + name + "\" of mesh " + MeshName());
    if (count == 0)
        return;
    const std::size_t triangles = static_cast<std::size_t>(Mesh->IndexCount / 3);
    Mesh->FaceMaterials.resize(triangles, 0);
    const int material = Model.FindMaterial(name); // -1 is stored as 65535
    for (int i = 0; i < count; ++i) {
        const uint16_t t = c.U16();
        if (t >= triangles)
            Refuse("Material group \"" + name + "\" of mesh " + MeshName() + " names face " +
                   std::to_string(t) + ", but the mesh has " + std::to_string(triangles));
        Mesh->FaceMaterials[t] = static_cast<uint16_t>(material);
    }
}

void T3dsReader::ReadTexCoords(TChunkCursor& c) {
    const uint16_t n = c.U16();
    c.NeedRecords(n, 8, "Texture coordinates of mesh " + MeshName());
    Mesh->TexCoords.resize(n);
    for (TTexCoord& uv : Mesh->TexCoords) {
        uv.u = c.F32();
        uv.v = c.F32();
    }
}

void T3dsReader::ReadSmoothing(TChunkCursor& c) {
    const std::size_t n = static_cast<std::size_t>(Mesh->IndexCount / 3);
    c.NeedRecords(n, 4, "Smoothing groups of mesh " + MeshName());
    Mesh->SmoothingGroups.resize(n);
    for (uint32_t& s : Mesh->SmoothingGroups)
        s = c.U32();
}

// The invariants drawing and the shadow volumes rely on, checked once the whole
// file is read (a later chunk may replace a mesh's vertex or face list).
void CheckMeshes(TAll3dsMesh& model) {
    for (const auto& mesh : model.Meshes) {
        for (std::size_t k = 0; k < mesh->Indices.size(); ++k)
            if (mesh->Indices[k] >= mesh->VertexCount)
                Refuse("Mesh \"" + mesh->Name + "\": face " + std::to_string(k / 3 + 1) +
                       " uses vertex " + std::to_string(mesh->Indices[k]) + ", but the mesh has " +
                       std::to_string(mesh->VertexCount) + " vertices");
        // A later face list may change the triangle count after the groups.
        if (!mesh->FaceMaterials.empty())
            mesh->FaceMaterials.resize(static_cast<std::size_t>(mesh->IndexCount / 3), 0);
    }
    // Two triangle-mesh chunks in one object would count it twice.
    model.MeshCount = std::min<int32_t>(model.MeshCount, static_cast<int32_t>(model.Meshes.size()));
}

} // namespace

void TAll3dsMesh::Read3ds(std::istream& stream) {
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(stream),
                                     std::istreambuf_iterator<char>()};
    Read3ds(std::span<const uint8_t>(bytes));
}

void TAll3dsMesh::Read3ds(std::span<const uint8_t> bytes) {
    FileName.clear();
    Clear();
    if (Scale == 0)
        Scale = 1;
    T3dsReader(*this, bytes).Scan();
    CheckMeshes(*this);
    ApplyPivots();
    ApplyScale();
    CalculateNormals();
    Prepare();
    for (std::size_t i = 0; i < Meshes.size(); ++i)
        Meshes[i]->Id = static_cast<int32_t>(i + 1);
}
