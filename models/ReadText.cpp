// The text model reader (the layout of a common modeller's ASCII export): the
// "Meshes: " and "Materials: " sections, read block by block by line position,
// and the "Bones: " count that tells LoadFromFile to build a skeleton. Quoted
// names may hold spaces; numbers use the full stop whatever the locale. Counts
// that promise more lines than the file has, and indices outside their mesh,
// refuse the file with TModelError naming the line. No GL here; textures are
// loaded by the preparation steps unless NoTextures.
#include "models/ModelFiles.h"
#include "models/TextLines.h"
#include "models/gl3ds.h"

namespace {

// Fewest lines of a mesh block (header and three counts) and lines of a material block.
constexpr int LinesPerMesh = 4;
constexpr int LinesPerMaterial = 9;

TVector3f Vector(const TTextLines& lines, int i, const TFields& f, std::size_t first) {
    return {lines.Float(i, f[first]), lines.Float(i, f[first + 1]), lines.Float(i, f[first + 2])};
}

// An index field of a triangle line, stored in 16 bits, that must name one of count entries.
uint16_t Index(const TTextLines& lines, int i, std::string_view field, std::size_t count,
               const char* what) {
    const uint16_t index = static_cast<uint16_t>(lines.Int(i, field));
    if (index >= count)
        lines.Refuse(i, std::string(what) + " " + std::to_string(index) + " is not below the " +
                            std::to_string(count) + " of the mesh");
    return index;
}

void ReadVertices(const TTextLines& lines, int& i, T3dsMesh& mesh) {
    const int32_t count = lines.CountLine(i++, 1, "a vertex count");
    mesh.VertexCount = count;
    mesh.Vertices.resize(count);
    mesh.TexCoords.resize(count);
    mesh.VertexBones.resize(count);
    for (int32_t v = 0; v < count; ++v, ++i) {
        const TFields f = lines.Fields(i, 7, "a vertex (flags, x, y, z, u, v, bone)");
        mesh.Vertices[v] = Vector(lines, i, f, 1);
        mesh.TexCoords[v] = {lines.Float(i, f[4]), 1.0f - lines.Float(i, f[5])};
        mesh.VertexBones[v] = lines.Int(i, f[6]);
    }
}

void ReadNormals(const TTextLines& lines, int& i, T3dsMesh& mesh) {
    const int32_t count = lines.CountLine(i++, 1, "a normal count");
    mesh.Normals.resize(count);
    for (int32_t n = 0; n < count; ++n, ++i)
        mesh.Normals[n] = Vector(lines, i, lines.Fields(i, 3, "a normal (x, y, z)"), 0);
}

void ReadTriangles(const TTextLines& lines, int& i, T3dsMesh& mesh, int32_t material) {
    const int32_t count = lines.CountLine(i++, 1, "a triangle count");
    mesh.IndexCount = 3 * count;
    mesh.Indices.resize(3 * std::size_t(count));
    mesh.NormalIndices.resize(3 * std::size_t(count));
    for (std::size_t t = 0; t < std::size_t(count); ++t, ++i) {
        const TFields f = lines.Fields(i, 7, "a triangle (flags, three vertices, three normals)");
        for (std::size_t k = 0; k < 3; ++k) {
            mesh.Indices[3 * t + k] = Index(lines, i, f[1 + k], mesh.Vertices.size(), "vertex");
            mesh.NormalIndices[3 * t + k] =
                Index(lines, i, f[4 + k], mesh.Normals.size(), "normal");
        }
    }
    if (count > 0)
        mesh.FaceMaterials.assign(count, static_cast<uint16_t>(material));
}

// One mesh block from line i on; i ends after it.
std::unique_ptr<T3dsMesh> ReadMesh(TAll3dsMesh& model, const TTextLines& lines, int& i) {
    auto mesh = std::make_unique<T3dsMesh>(&model);
    const TFields header = lines.Fields(i, 3, "a mesh header (name, flags, material)");
    mesh->Name = std::string(header[0]);
    const int32_t material = lines.Int(i, header[2]);
    mesh->MaterialNames.assign(1, material == -1 ? std::string() : std::to_string(material));
    ++i;
    ReadVertices(lines, i, *mesh);
    ReadNormals(lines, i, *mesh);
    ReadTriangles(lines, i, *mesh, material);
    return mesh;
}

TVector3f Colour(const TTextLines& lines, int i, std::size_t least, const char* what) {
    return Vector(lines, i, lines.Fields(i, least, what), 0);
}

bool NotBlack(const TVector3f& c) {
    return c.x != 0 || c.y != 0 || c.z != 0;
}

// One material block of nine lines from line i on; i ends after it.
std::unique_ptr<T3dsMaterial> ReadMaterial(TAll3dsMesh& model, const TTextLines& lines, int& i) {
    auto material = std::make_unique<T3dsMaterial>(&model);
    material->Name = lines.Unquoted(i, "a material name");
    material->Ambient = Colour(lines, i + 1, 3, "an ambient colour");
    material->HasAmbient = NotBlack(material->Ambient);
    const TFields diffuse = lines.Fields(i + 2, 4, "a diffuse colour and alpha");
    material->Diffuse = Vector(lines, i + 2, diffuse, 0);
    material->Alpha = lines.Float(i + 2, diffuse[3]);
    material->HasDiffuse = NotBlack(material->Diffuse);
    material->Specular = Colour(lines, i + 3, 3, "a specular colour");
    material->HasSpecular = NotBlack(material->Specular);
    material->BumpAmount = lines.Float(i + 6, lines.Fields(i + 6, 1, "a number")[0]);
    material->TextureFile = lines.Unquoted(i + 7, "a texture file name");
    material->HasTexture = !material->TextureFile.empty();
    material->BumpFile = lines.Unquoted(i + 8, "a second map file name");
    material->HasBumpMap = !material->BumpFile.empty();
    i += LinesPerMaterial;
    return material;
}

// A mesh's material number (kept as text) becomes that material's name, except
// 0, none (empty) and numbers that name no material.
void NameMeshMaterials(TAll3dsMesh& model) {
    for (const auto& mesh : model.Meshes) {
        std::string& entry = mesh->MaterialNames[0];
        if (entry.empty() || entry == "0")
            continue;
        const long position = std::stol(entry);
        if (position > 0 && position < static_cast<long>(model.Materials.size()))
            entry = model.Materials[position]->Name;
    }
}

} // namespace

void TAll3dsMesh::ReadText(std::istream& stream) {
    ReadText(ReadStream(stream));
}

// Walks the lines up to the second-to-last; a section line is followed by its blocks.
void TAll3dsMesh::ReadText(std::string text) {
    const TTextLines lines(std::move(text), "TAll3dsMesh->ReadText");
    Clear();
    HasBones = false;
    int i = 0;
    while (i < lines.Count() - 1) {
        if (lines.StartsWith(i, "Meshes: ")) {
            const int32_t count = lines.CountAfter(i, "Meshes: ", LinesPerMesh);
            Meshes.clear();
            DrawOrder.clear();
            MeshCount = 0;
            for (++i; MeshCount < count; ++MeshCount) {
                Meshes.push_back(ReadMesh(*this, lines, i));
                DrawOrder.push_back(MeshCount);
                Meshes.back()->Id = MeshCount + 1;
            }
        } else if (lines.StartsWith(i, "Materials: ")) {
            const int32_t count = lines.CountAfter(i, "Materials: ", LinesPerMaterial);
            Materials.clear();
            MaterialCount = 0;
            for (++i; MaterialCount < count; ++MaterialCount)
                Materials.push_back(ReadMaterial(*this, lines, i));
        } else {
            if (lines.StartsWith(i, "Bones: "))
                HasBones = lines.IntAfter(i, "Bones: ") != 0;
            ++i;
        }
    }
    NameMeshMaterials(*this);
    Prepare();
}
