// Skeletons of the model unit: bones with a bind pose relative to their parent,
// the absolute bind-pose matrix and keyframes, read from the bones section of a
// text model file or from a BVH motion file. The keys are stored only; nothing
// plays them back. No GL.
#pragma once

#include "math/VectorMath.h"
#include "models/gl3DSMath.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TAll3dsMesh;
class TSkeleton;

// 28 bytes: the frame of the key, its value (position, or rotation in radians)
// and the values as a BVH frame line gave them (rotations in degrees).
struct TBoneKey {
    int32_t Frame = 0;
    TVector3f Value = {0, 0, 0};
    TVector3f Raw = {0, 0, 0};
};
static_assert(sizeof(TBoneKey) == 28);

class T3dsBone {
  public:
    std::string Name;
    std::string ParentName;         // empty for a root
    T3dsBone* Parent = nullptr;     // found by CalculateMatrix; owned by the same skeleton
    TVector3f Position = {0, 0, 0}; // relative to the parent
    TVector3f Rotation = {0, 0, 0}; // radians about x, y, z; 0 for BVH bones
    int32_t ChannelOrder = 0;       // BVH channel code, 0 otherwise
    int32_t ChannelCount = 0;       // BVH channels named: the values a frame line gives the bone
    clsMatrix Matrix;               // absolute bind pose, identity until CalculateMatrix
    int32_t PositionKeyCount = 0;
    int32_t RotationKeyCount = 0;
    std::vector<TBoneKey> PositionKeys;
    std::vector<TBoneKey> RotationKeys;
    TSkeleton* Owner = nullptr;

    explicit T3dsBone(TSkeleton* owner = nullptr) : Owner(owner) {}
    T3dsBone(const T3dsBone&) = delete;
    T3dsBone& operator=(const T3dsBone&) = delete;

    // Parent = the owner's bone named ParentName (none when empty or unknown);
    // Matrix = parent's Matrix * local rotation-translation, or the local one.
    // Relies on the parent's Matrix being calculated already.
    void CalculateMatrix();
};

class TSkeleton {
  public:
    std::string FileName;
    std::vector<std::unique_ptr<T3dsBone>> Bones; // every parent before its children
    int32_t BoneCount = 0;
    int32_t FrameCount = 0;
    int32_t CurrentFrame = 0;
    TAll3dsMesh* Owner = nullptr; // the model whose FileFormat LoadFromFile sets; may be none

    explicit TSkeleton(TAll3dsMesh* owner = nullptr) : Owner(owner) {}
    TSkeleton(const TSkeleton&) = delete;
    TSkeleton& operator=(const TSkeleton&) = delete;

    // Reads ".bvh" (owner's FileFormat 4) or ".txt" (8) by the name's ending, any
    // case; other endings do nothing. Throws when the file cannot be opened or is
    // refused (TModelError).
    void LoadFromFile(const std::string& fileName);
    // The bones section of a text model file, then CalculateMatrix for every bone.
    void ReadText(std::istream& stream);
    void ReadText(std::string text);
    // A BVH file: hierarchy, channel codes and frame values, then CalculateMatrix.
    void ReadBvh(std::istream& stream);
    void ReadBvh(std::string text);

    // First bone whose name equals name ignoring ASCII case; none when no bone does.
    T3dsBone* FindBone(const std::string& name) const;
    // Appends a new bone owned by this skeleton (the readers' step); BoneCount follows.
    T3dsBone* AddBone();

  private:
    void CalculateMatrices();
};

// BVH channel codes: a rotation order alone (3 channels), or 2 plus a rotation
// order for "xposition" first and the rotations in channels 4 to 6.
namespace channel {
constexpr int32_t Position = 2;
constexpr int32_t XYZ = 4, ZXY = 8, YZX = 16, ZYX = 32, XZY = 64, YXZ = 128;
} // namespace channel

// The code of a CHANNELS line's channel names (any case), 0 when none fits.
int32_t ChannelCode(const std::vector<std::string_view>& names);
