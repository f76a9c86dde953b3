// Model data: a model file's meshes, materials and skeletons, and their drawing
// with fixed-function OpenGL. Readers fill these structures; other subsystems
// read meshes (physics hulls, shadow volumes) and call Draw.
// Invariants kept by every reader: IndexCount is a multiple of 3, every index
// is below VertexCount, FaceMaterials is empty or has IndexCount / 3 entries.
#pragma once

#include "math/VectorMath.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct TTexCoord {
    float u, v;
};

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

    TVector3f GetVertex(int i) const { return Vertices[i]; }
    uint16_t GetIndex(int i) const { return Indices[i]; }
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
    int32_t MeshCount = 0;
    int32_t MaterialCount = 0;
    TVector3f BoundsMin = {0, 0, 0}, BoundsMax = {0, 0, 0};
    int32_t Version = 0;
    std::string TexturePath;

    T3dsMesh* GetMesh(int i) const { return Meshes[i].get(); }
    T3dsMaterial* GetMaterial(int i) const { return Materials[i].get(); }
};
