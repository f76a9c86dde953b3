// The binary model reader ("qzv"): little-endian 32-bit integers and floats,
// strings as a length and that many bytes. Fixed fields that the end of the file
// cuts off read as 0; a count or string length that promises more bytes than the
// file has left, a negative one, and an index outside its mesh refuse the file
// with TModelError before anything is allocated for them. No GL here; textures
// are loaded by the preparation steps unless NoTextures.
#include "models/ModelFiles.h"
#include "models/gl3ds.h"

#include <bit>
#include <cstring>

namespace {

const std::string Origin = "TAll3dsMesh->ReadBinary->";

// Fewest bytes of a mesh (name length, material, three counts) and of a material
// (name length, three colours, alpha, two name lengths, last value).
constexpr std::size_t MeshBytes = 20;
constexpr std::size_t MaterialBytes = 56;

class TBinaryCursor {
  public:
    explicit TBinaryCursor(std::span<const uint8_t> bytes) : Bytes(bytes) {}

    std::size_t Left() const { return Bytes.size() - Pos; }
    // 0 when the file ends first.
    int32_t Int() {
        uint32_t v = 0;
        if (Left() >= 4)
            for (int i = 3; i >= 0; --i)
                v = (v << 8) | Bytes[Pos + i];
        Pos = Left() >= 4 ? Pos + 4 : Bytes.size();
        return static_cast<int32_t>(v);
    }
    float Float() { return std::bit_cast<float>(Int()); }
    TVector3f Vector() {
        const float x = Float();
        const float y = Float();
        const float z = Float();
        return {x, y, z};
    }
    // A count of records; a negative one is refused.
    int32_t Count(const std::string& what) {
        const int32_t count = Int();
        if (count < 0)
            Refuse(what + ": the count " + std::to_string(count) + " is negative");
        return count;
    }
    // Refuses records of the given total size that the rest of the file cannot hold.
    void Need(uint64_t bytes, const std::string& what) const {
        if (bytes > Left())
            Refuse(what + " need " + std::to_string(bytes) + " bytes, but the file has " +
                   std::to_string(Left()) + " left");
    }
    int32_t Records(std::size_t size, const std::string& what) {
        const int32_t count = Count(what);
        Need(uint64_t(count) * size, what + " (" + std::to_string(count) + ")");
        return count;
    }
    // length bytes as a string.
    std::string Text(int32_t length, const std::string& what) {
        if (length < 0 || std::size_t(length) > Left())
            Refuse(what + ": the length " + std::to_string(length) + " does not fit the file's " +
                   std::to_string(Left()) + " bytes left");
        std::string s(reinterpret_cast<const char*>(Bytes.data() + Pos), std::size_t(length));
        Pos += s.size();
        return s;
    }
    std::string String(const std::string& what) { return Text(Int(), what); }
    // A map name whose bytes follow only when its length is above 1.
    std::string MapName(bool& present, const std::string& what) {
        const int32_t length = Int();
        present = length > 1;
        return present ? Text(length, what) : std::string();
    }

    [[noreturn]] static void Refuse(const std::string& reason) {
        throw TModelError(Origin + reason);
    }

  private:
    std::span<const uint8_t> Bytes;
    std::size_t Pos = 0;
};

uint16_t Index(int32_t value, std::size_t count, const std::string& what) {
    const uint16_t index = static_cast<uint16_t>(value); // the low 16 bits
    if (index >= count)
        TBinaryCursor::Refuse(what + " " + std::to_string(index) + " is not below the " +
                              std::to_string(count) + " of the mesh");
    return index;
}

std::unique_ptr<T3dsMesh> ReadMesh(TAll3dsMesh& model, TBinaryCursor& c, int i) {
    auto mesh = std::make_unique<T3dsMesh>(&model);
    mesh->Name = c.String("Name of mesh " + std::to_string(i + 1));
    const std::string where = "Mesh \"" + mesh->Name + "\"";
    const uint16_t firstMaterial = static_cast<uint16_t>(c.Int());
    const int32_t vertices = c.Records(24, where + ", vertices");
    mesh->VertexCount = vertices;
    mesh->Vertices.resize(vertices);
    mesh->TexCoords.resize(vertices);
    mesh->VertexBones.resize(vertices);
    for (int32_t v = 0; v < vertices; ++v) {
        mesh->Vertices[v] = c.Vector();
        const float u = c.Float();
        mesh->TexCoords[v] = {u, c.Float()};
        mesh->VertexBones[v] = c.Int();
    }
    mesh->Normals.resize(c.Records(12, where + ", normals"));
    for (TVector3f& n : mesh->Normals)
        n = c.Vector();
    const int32_t corners = c.Count(where + ", corners");
    if (corners % 3 != 0)
        TBinaryCursor::Refuse(where + ": the corner count " + std::to_string(corners) +
                              " is not three per triangle");
    c.Need(uint64_t(corners) * 8 + uint64_t(corners / 3) * 4,
           where + ", corners (" + std::to_string(corners) + ") and triangle materials");
    mesh->IndexCount = corners;
    mesh->Indices.resize(corners);
    mesh->NormalIndices.resize(corners);
    for (int32_t k = 0; k < corners; ++k) {
        mesh->Indices[k] = Index(c.Int(), mesh->Vertices.size(), where + ", vertex");
        mesh->NormalIndices[k] = Index(c.Int(), mesh->Normals.size(), where + ", normal");
    }
    // The first triangle's material comes first; the triangle list replaces it.
    mesh->FaceMaterials.assign(corners / 3, firstMaterial);
    for (uint16_t& m : mesh->FaceMaterials)
        m = static_cast<uint16_t>(c.Int());
    return mesh;
}

std::unique_ptr<T3dsMaterial> ReadMaterial(TAll3dsMesh& model, TBinaryCursor& c, int i) {
    auto material = std::make_unique<T3dsMaterial>(&model);
    material->Name = c.String("Name of material " + std::to_string(i + 1));
    const std::string where = "Material \"" + material->Name + "\"";
    material->Ambient = c.Vector();
    material->Diffuse = c.Vector();
    material->Alpha = c.Float();
    material->Specular = c.Vector();
    material->TextureFile = c.MapName(material->HasTexture, where + ", texture name");
    material->BumpFile = c.MapName(material->HasBumpMap, where + ", second map name");
    material->BumpAmount = c.Float();
    return material; // the colour flags stay 0
}

} // namespace

void TAll3dsMesh::ReadBinary(std::istream& stream) {
    const std::string bytes = ReadStream(stream);
    ReadBinary(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

void TAll3dsMesh::ReadBinary(std::span<const uint8_t> bytes) {
    Clear();
    if (bytes.size() < 3 || std::memcmp(bytes.data(), "qzv", 3) != 0)
        return; // another signature loads nothing and reports nothing
    TBinaryCursor c(bytes.subspan(3));
    const int32_t meshes = c.Records(MeshBytes, "Meshes");
    for (int32_t i = 0; i < meshes; ++i) {
        Meshes.push_back(ReadMesh(*this, c, i));
        Meshes.back()->Id = i + 1;
        DrawOrder.push_back(i);
        MeshCount = i + 1;
    }
    const int32_t materials = c.Records(MaterialBytes, "Materials");
    for (int32_t i = 0; i < materials; ++i) {
        Materials.push_back(ReadMaterial(*this, c, i));
        MaterialCount = i + 1;
    }
    Prepare();
}
