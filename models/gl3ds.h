// Model data: a model file's meshes and materials, and their drawing with
// fixed-function OpenGL. Readers fill these structures; other subsystems read
// meshes (physics hulls, shadow volumes) and call Draw.
// Invariants kept by every reader: IndexCount is a multiple of 3, every index
// is below VertexCount, FaceMaterials is empty or has IndexCount / 3 entries,
// MeshCount is at most Meshes.size(). Readers refuse a file that would break them.
// A model owns its meshes, materials and skeletons; reading, bounds and sorting need no GL,
// while Draw, BuildDisplayList, Apply, LoadTextures and destroying a model that
// holds GL names need the rendering context current.
#pragma once

#include "math/VectorMath.h"
#include "models/Skeleton.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A file a reader refuses (damaged or inconsistent data) or a degenerate triangle.
class TModelError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct TTexCoord {
    float u, v;
};

class TAll3dsMesh;

class T3dsMaterial {
  public:
    bool HasTexture = false;
    bool HasBumpMap = false;
    bool HasAmbient = false, HasDiffuse = false, HasSpecular = false;
    bool TwoSided = false;
    std::string Name;
    std::string TextureFile;
    std::string BumpFile;
    float MapVScale = 0, MapUScale = 0, MapUOffset = 0, MapVOffset = 0, MapAngle = 0;
    TVector3f Ambient = {0, 0, 0}, Diffuse = {0, 0, 0}, Specular = {0, 0, 0};
    float Alpha = 1.0f;
    float BumpAmount = 0;
    uint32_t Texture = 0;
    uint32_t DetailTexture = 0;
    uint32_t TextureFormat = 0;
    TAll3dsMesh* Owner = nullptr; // the model whose TexturePath the textures use

    explicit T3dsMaterial(TAll3dsMesh* owner = nullptr) : Owner(owner) {}
    // Deletes the textures this material loaded (context current when non-zero).
    ~T3dsMaterial();
    T3dsMaterial(const T3dsMaterial&) = delete;
    T3dsMaterial& operator=(const T3dsMaterial&) = delete;

    // Sets colours, blending, culling and the texture of unit 0 for this material.
    // Leaves GL_TEXTURE_2D, GL_BLEND, GL_CULL_FACE as the material needs them,
    // GL_ALPHA_TEST off, the active texture unit 0 when textured.
    void Apply() const;
    // Loads TextureFile (and "detail.jpg" for "detail" materials) from the owner's
    // TexturePath, lower-cased; a file that fails leaves the name 0.
    void LoadTextures();
};

class T3dsMesh {
  public:
    std::string Name;
    int32_t Id = 0;
    std::vector<std::string> MaterialNames;
    int32_t VertexCount = 0;
    int32_t IndexCount = 0;
    TVector3f Pivot = {0, 0, 0};
    std::vector<int32_t> VertexBones;
    std::vector<TVector3f> Normals;
    std::vector<TTexCoord> TexCoords;
    std::vector<uint16_t> FaceMaterials;
    std::vector<uint32_t> SmoothingGroups;
    std::vector<uint16_t> Indices;
    TVector3f BoundsMin = {0, 0, 0}, BoundsMax = {0, 0, 0};
    TVector3f LocalOrigin = {0, 0, 0};
    TVector3f LocalAxes[3] = {};
    std::vector<uint16_t> NormalIndices;
    std::vector<TVector3f> Vertices; // contiguous, 12-byte stride
    TAll3dsMesh* Owner = nullptr;    // the model whose materials Draw applies

    explicit T3dsMesh(TAll3dsMesh* owner = nullptr) : Owner(owner) {}
    T3dsMesh(const T3dsMesh&) = delete;
    T3dsMesh& operator=(const T3dsMesh&) = delete;

    TVector3f GetVertex(int i) const { return Vertices[i]; }
    uint16_t GetIndex(int i) const { return Indices[i]; }

    // One glBegin/glEnd per triangle; a material is applied when it changes from
    // one triangle to the next. Triangles naming no defined material are drawn
    // with whatever material state is current. Leaves the last material's state.
    void Draw() const;
    // Box of the vertices named by Indices; unchanged when IndexCount is 0.
    void CalculateBounds();
};

class TAll3dsMesh {
  public:
    std::string FileName;
    uint32_t FileFormat = 0;
    float Scale = 0;
    uint32_t DisplayList = 0;
    std::vector<std::unique_ptr<T3dsMesh>> Meshes;
    std::vector<int32_t> DrawOrder;
    std::vector<std::unique_ptr<T3dsMaterial>> Materials;
    std::vector<std::unique_ptr<TSkeleton>> Skeletons;
    int32_t SkeletonCount = 0;
    int32_t CurrentSkeleton = 0; // the skeleton ApplyBindPose uses
    bool HasBones = false;       // the text file declared a non-zero bone count
    int32_t MeshCount = 0;
    int32_t MaterialCount = 0;
    TVector3f BoundsMin = {0, 0, 0}, BoundsMax = {0, 0, 0};
    int32_t Version = 0;
    std::string TexturePath;
    // Set by tools that read files without a GL context: readers then skip
    // LoadTextures, so reading touches no GL at all.
    bool NoTextures = false;

    TAll3dsMesh() = default;
    // Deletes the display list when there is one (context current), then the
    // meshes and materials.
    ~TAll3dsMesh();
    TAll3dsMesh(const TAll3dsMesh&) = delete;
    TAll3dsMesh& operator=(const TAll3dsMesh&) = delete;

    // Reads the file by its ending, any case: ".3ds" (FileFormat 1), ".txt" (8;
    // with a skeleton from the same file, and the bind pose applied, when it
    // declares bones) or ".bin" (64). Other endings load nothing.
    // Throws when the file cannot be opened or is refused (TModelError).
    void LoadFromFile(const std::string& fileName);
    // The 3DS reader: reads the whole stream (or bytes) into the model, then
    // pivots, scale, normals, bounds, transparency order, textures and Ids.
    void Read3ds(std::istream& stream);
    void Read3ds(std::span<const uint8_t> bytes);
    // The text reader: meshes, materials and HasBones, then bounds, transparency
    // order and textures. Positions and normals as the file gives them, v = 1 - v.
    void ReadText(std::istream& stream);
    void ReadText(std::string text);
    // The binary reader ("qzv"): meshes and materials, then the same preparation.
    // Another signature loads nothing.
    void ReadBinary(std::istream& stream);
    void ReadBinary(std::span<const uint8_t> bytes);
    // Moves every vertex with a bone into that bone's frame of the current
    // skeleton; vertices naming no bone, or one the skeleton lacks, stay put.
    void ApplyBindPose();

    // Compiles Draw into a new display list (deleting an earlier one).
    void BuildDisplayList();
    // The display list when there is one, else every mesh in DrawOrder.
    void Draw() const;

    T3dsMesh* GetMesh(int i) const { return Meshes[i].get(); }
    T3dsMaterial* GetMaterial(int i) const { return Materials[i].get(); }
    // Position of the first material whose name equals name ignoring ASCII case;
    // -1 when none matches.
    int FindMaterial(const std::string& name) const;

    // One face normal per triangle written to its three corners (not averaged).
    // Throws TModelError "Zero normalvector encountered, in mesh ..." on a
    // degenerate triangle.
    void CalculateNormals();
    // Every mesh's box, and the model's box, which always contains the origin.
    void CalculateBounds();
    // Moves meshes with a translucent triangle behind the opaque ones in DrawOrder.
    void SortTransparentMeshes();
    void ApplyPivots();
    void ApplyScale();

  private:
    void Clear();
    // Bounds, transparency order and (unless NoTextures) every material's textures.
    void Prepare();
};
