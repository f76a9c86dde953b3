// Text, binary and BVH model files built in memory for the model tests and the
// fuzz seeds: one description of meshes, materials and bones written in the text
// layout of a common modeller's ASCII export or in the "qzv" binary layout, and a
// motion-capture style BVH writer with a deterministic motion.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace formats {

struct Vec3 {
    float x, y, z;
};

struct Vertex {
    float x, y, z, u, v;
    int Bone = -1;
};

struct Triangle {
    int Vertices[3];
    int Normals[3];
    int Material = -1; // binary files only: -1 takes the mesh's material
};

struct Mesh {
    std::string Name;
    int Material = -1;
    std::vector<Vertex> Vertices;
    std::vector<Vec3> Normals;
    std::vector<Triangle> Triangles;
};

struct Material {
    std::string Name;
    Vec3 Ambient{0, 0, 0}, Diffuse{0, 0, 0}, Specular{0, 0, 0};
    float Alpha = 1;
    float Seventh = 0; // the text block's seventh line (transparency in the export)
    std::string Texture{}, AlphaMap{};
};

struct Key {
    float Time;
    Vec3 Value;
};

struct Bone {
    std::string Name{}, Parent{};
    Vec3 Position{0, 0, 0}, Rotation{0, 0, 0};
    std::vector<Key> PositionKeys{}, RotationKeys{};
};

struct Model {
    int Frames = 30, Frame = 1;
    std::vector<Mesh> Meshes;
    std::vector<Material> Materials;
    std::vector<Bone> Bones;
};

// Meshes "Box 01" (8 vertices, 6 normals, 12 triangles, material 1, vertices on
// bones 0 and 1 and none) and "Floor" (4 vertices, 1 normal, 2 triangles, material
// -1); materials "Matte", "Glass pane" (alpha 0.5, textured) and "Gold"; bones
// "hip" (root) > "knee" > "foot", with position and rotation keys.
Model MakeModel();

// The text layout as the modeller's ASCII export writes it: a comment header,
// "Frames: ", "Frame: ", the sections, trailing comment counts; CRLF line ends.
std::string WriteText(const Model& model);
// The "qzv" binary layout; map names are written with their own length (0 for none).
std::vector<std::uint8_t> WriteBinary(const Model& model);

// Little-endian pieces of binary files, for damaged ones.
struct BinaryWriter {
    std::vector<std::uint8_t> Bytes;
    void Int(std::int32_t v);
    void Float(float v);
    void Text(const std::string& s); // length, then the bytes
    void Raw(const std::string& s);  // the bytes alone
};

struct Joint {
    std::string Name;
    int Parent = -1; // position of the parent in the list, -1 for a root
    std::vector<std::string> Channels;
    Vec3 Offset{0, 0, 0};
    bool EndSite = false; // the joint ends in an end site
};

// A motion-capture style body of 19 joints, parents before children and each
// joint's children right after it: a six-channel root, three-channel joints and
// two six-channel arms, five end sites, branches whose enclosing joint is not at
// list position depth - 1.
std::vector<Joint> MakeMocapSkeleton();
// The value written for channel c of joint j in frame f (0-based): a multiple of
// 0.25 in [-180, 180), exact in text and in a float.
float MotionValue(int f, int j, int c);
// A BVH file of the joints (depth-first, tab-indented) and frames lines of values,
// each line ending in a space as many exporters write it; the "Frames:" line
// says declaredFrames (frames when negative).
std::string WriteBvh(const std::vector<Joint>& joints, int frames, int declaredFrames = -1);

// Writes text to a file; throws std::runtime_error when it cannot.
void WriteTextFile(const std::filesystem::path& path, const std::string& text);

} // namespace formats
