// The BVH reader: the hierarchy (roots, joints, end sites, offsets, channel
// codes), then one line of values per frame into every bone's position and
// rotation keys. A keyword counts as the first word of its line (any case);
// braces count anywhere. Every frame line must give each bone the values of the
// channels it names; lines beyond the frame count are ignored. Fields are
// separated by white space only, so a decimal comma is refused, not misread. No GL.
#include "models/ModelFiles.h"
#include "models/Skeleton.h"
#include "models/TextLines.h"
#include "models/gl3ds.h"

#include <array>

namespace {

constexpr double DegreesToRadians = 0.017453292519943295769;

// Each rotation order: its code and the axis of its first, second and third channel.
struct TRotationOrder {
    int32_t Code;
    std::array<int, 3> Axes; // 0 x, 1 y, 2 z
};
constexpr TRotationOrder RotationOrders[] = {
    {channel::XYZ, {0, 1, 2}}, {channel::ZXY, {2, 0, 1}}, {channel::YZX, {1, 2, 0}},
    {channel::ZYX, {2, 1, 0}}, {channel::XZY, {0, 2, 1}}, {channel::YXZ, {1, 0, 2}},
};

const TRotationOrder* FindOrder(int32_t code) {
    for (const TRotationOrder& order : RotationOrders)
        if (order.Code == code)
            return &order;
    return nullptr;
}

// The rotation order code of names[first .. first + 2], 0 when they are not three rotations.
int32_t RotationCode(const std::vector<std::string_view>& names, std::size_t first) {
    if (names.size() < first + 3)
        return 0;
    static const char* const Axis[] = {"xrotation", "yrotation", "zrotation"};
    for (const TRotationOrder& order : RotationOrders) {
        bool match = true;
        for (int k = 0; k < 3; ++k)
            match = match && LowerCase(std::string(names[first + k])) == Axis[order.Axes[k]];
        if (match)
            return order.Code;
    }
    return 0;
}

float& Component(TVector3f& v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

bool IsWordCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Whether the trimmed line starts with the lower-case keyword, in any case, as a whole word.
bool HasKeyword(std::string_view line, std::string_view keyword) {
    if (line.size() < keyword.size())
        return false;
    for (std::size_t k = 0; k < keyword.size(); ++k) {
        const char c =
            line[k] >= 'A' && line[k] <= 'Z' ? static_cast<char>(line[k] - 'A' + 'a') : line[k];
        if (c != keyword[k])
            return false;
    }
    return line.size() == keyword.size() || !IsWordCharacter(line[keyword.size()]);
}

// The reader's running state over the lines of one file.
class TBvhReader {
  public:
    TBvhReader(TSkeleton& skeleton, std::string text)
        : Skeleton(skeleton), Lines(std::move(text), "TSkeleton->ReadBvh") {}

    void Read();

  private:
    void ReadLine(int i, std::string_view line);
    void AddBone(std::string_view line, std::string_view keyword);
    bool ForLastBone();
    void ReadOffset(int i, std::string_view rest);
    void ReadChannels(std::string_view rest);
    void ReadFrameCount(int i, std::string_view line);
    void ReadFrame(int i, std::string_view line);
    void SizeKeys(int i);
    void ReadBoneValues(int i, int32_t f, T3dsBone& bone, std::size_t c);
    std::string EnclosingBoneName() const;

    TSkeleton& Skeleton;
    TTextLines Lines;
    int Depth = 0;
    bool AfterClose = false;
    bool EndSite = false;
    T3dsBone* Last = nullptr;
    std::vector<int> BoneDepths; // the depth at which each bone was declared
    TFields Fields;              // reused by every frame line
};

void TBvhReader::Read() {
    Skeleton.Bones.clear();
    Skeleton.BoneCount = 0;
    Skeleton.FrameCount = 0;
    Skeleton.CurrentFrame = 0;
    for (int i = 0; i < Lines.Count(); ++i) {
        const std::string_view line = Trimmed(Lines.Line(i, "a line"));
        if (!line.empty())
            ReadLine(i, line);
    }
    Skeleton.CurrentFrame = 0;
}

void TBvhReader::ReadLine(int i, std::string_view line) {
    const bool opens = line.find('{') != std::string_view::npos;
    const bool closes = line.find('}') != std::string_view::npos;
    if (opens)
        ++Depth;
    if (closes) {
        --Depth;
        AfterClose = true;
    }
    if (HasKeyword(line, "end") && HasKeyword(Trimmed(line.substr(3)), "site")) {
        EndSite = true;
    } else if (HasKeyword(line, "root")) {
        AddBone(line, "root");
    } else if (HasKeyword(line, "joint")) {
        AddBone(line, "joint");
    } else if (HasKeyword(line, "offset")) {
        ReadOffset(i, line.substr(6));
    } else if (HasKeyword(line, "channels")) {
        ReadChannels(line.substr(8));
    } else if (HasKeyword(line, "frames")) {
        ReadFrameCount(i, line);
    } else if (!opens && !closes && !HasKeyword(line, "hierarchy") && !HasKeyword(line, "motion") &&
               !HasKeyword(line, "frame time")) {
        ReadFrame(i, line);
    }
}

// A root has no parent. A joint's parent is the bone declared just before it,
// or, once a block has closed in between, the bone whose block encloses it.
void TBvhReader::AddBone(std::string_view line, std::string_view keyword) {
    T3dsBone& bone = *Skeleton.AddBone();
    bone.Name = std::string(Trimmed(line.substr(keyword.size())));
    if (keyword == "joint") {
        bone.ParentName = Last ? Last->Name : std::string();
        if (AfterClose) {
            bone.ParentName = EnclosingBoneName();
            AfterClose = false;
        }
    }
    BoneDepths.push_back(Depth);
    Last = &bone;
}

std::string TBvhReader::EnclosingBoneName() const {
    // The last bone declared one level further out; the new bone is not in
    // BoneDepths yet.
    for (std::size_t k = BoneDepths.size(); k-- > 0;)
        if (BoneDepths[k] == Depth - 1)
            return Skeleton.Bones[k]->Name;
    return std::string();
}

// Offsets and channels inside an end site belong to no bone: they only end it.
bool TBvhReader::ForLastBone() {
    if (EndSite) {
        EndSite = false;
        return false;
    }
    return Last != nullptr;
}

void TBvhReader::ReadOffset(int i, std::string_view rest) {
    if (!ForLastBone())
        return;
    TFields f;
    TTextLines::Split(rest, f, false);
    if (f.size() < 3)
        Lines.Refuse(i, "an offset needs three numbers, the line has " + std::to_string(f.size()));
    Last->Position = {Lines.Float(i, f[0]), Lines.Float(i, f[1]), Lines.Float(i, f[2])};
    Last->Rotation = {0, 0, 0};
}

void TBvhReader::ReadChannels(std::string_view rest) {
    if (!ForLastBone())
        return;
    TFields names;
    TTextLines::Split(rest, names, false);
    if (!names.empty())
        names.erase(names.begin()); // the count; the names themselves say how many
    Last->ChannelOrder = ChannelCode(names);
    Last->ChannelCount = static_cast<int32_t>(names.size());
}

void TBvhReader::ReadFrameCount(int i, std::string_view line) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        Lines.Refuse(i, "the frame count has no ':'");
    Fields.clear();
    TTextLines::Split(line.substr(colon + 1), Fields, false);
    if (Fields.empty())
        Lines.Refuse(i, "the frame count is missing");
    Skeleton.FrameCount = Lines.Int(i, Fields[0]);
    if (Skeleton.FrameCount < 0 || Skeleton.FrameCount > Lines.Count() - i - 1)
        Lines.Refuse(i, "the frame count " + std::to_string(Skeleton.FrameCount) +
                            " is not a number of lines the file has left (" +
                            std::to_string(Lines.Count() - i - 1) + ")");
    Skeleton.CurrentFrame = 0;
}

// Every bone keeps FrameCount position and rotation keys. A motion with more
// bone-frames than the file has bytes is refused before anything is allocated
// for it (bones without channels take no values from the frame lines).
void TBvhReader::SizeKeys(int i) {
    const int64_t keys = int64_t{Skeleton.FrameCount} * static_cast<int64_t>(Skeleton.Bones.size());
    if (keys > static_cast<int64_t>(Lines.Size()))
        Lines.Refuse(i, std::to_string(Skeleton.Bones.size()) + " bones of " +
                            std::to_string(Skeleton.FrameCount) +
                            " frames each are more keys than the file holds values for");
    for (const auto& bone : Skeleton.Bones) {
        if (bone->PositionKeys.size() == static_cast<std::size_t>(Skeleton.FrameCount))
            continue;
        bone->PositionKeys.resize(Skeleton.FrameCount);
        bone->RotationKeys.resize(Skeleton.FrameCount);
        bone->PositionKeyCount = bone->RotationKeyCount = Skeleton.FrameCount;
    }
}

void TBvhReader::ReadFrame(int i, std::string_view line) {
    const int32_t f = ++Skeleton.CurrentFrame;
    if (f > Skeleton.FrameCount)
        return; // beyond the frame count
    SizeKeys(i);
    TTextLines::Split(line, Fields, false);
    std::size_t needed = 0;
    for (const auto& bone : Skeleton.Bones)
        needed += static_cast<std::size_t>(bone->ChannelCount);
    if (Fields.size() < needed)
        Lines.Refuse(i, "frame " + std::to_string(f) + " has " + std::to_string(Fields.size()) +
                            " values, but the bones' channels need " + std::to_string(needed));
    std::size_t c = 0;
    for (const auto& bone : Skeleton.Bones) {
        ReadBoneValues(i, f, *bone, c);
        c += static_cast<std::size_t>(bone->ChannelCount);
    }
}

// The bone's values from field c on, by its code: a six-channel bone's position
// x, y, z and then its three rotations in their order; a three-channel bone's
// rotations. Codes 0 and 2 take none. Rotations are kept in degrees in Raw.
void TBvhReader::ReadBoneValues(int i, int32_t f, T3dsBone& bone, std::size_t c) {
    TBoneKey& position = bone.PositionKeys[f - 1];
    TBoneKey& rotation = bone.RotationKeys[f - 1];
    if (const TRotationOrder* order = FindOrder(bone.ChannelOrder & ~channel::Position)) {
        if (bone.ChannelOrder & channel::Position) {
            position.Frame = f;
            for (int axis = 0; axis < 3; ++axis)
                Component(position.Raw, axis) = Lines.Float(i, Fields[c++]);
        }
        rotation.Frame = f;
        for (int k = 0; k < 3; ++k)
            Component(rotation.Raw, order->Axes[k]) = Lines.Float(i, Fields[c + k]);
    }
    rotation.Value = {static_cast<float>(rotation.Raw.x * DegreesToRadians),
                      static_cast<float>(rotation.Raw.y * DegreesToRadians),
                      static_cast<float>(rotation.Raw.z * DegreesToRadians)};
    position.Value = position.Raw;
}

} // namespace

int32_t ChannelCode(const std::vector<std::string_view>& names) {
    if (!names.empty() && LowerCase(std::string(names[0])) == "xposition")
        return channel::Position | RotationCode(names, 3);
    return RotationCode(names, 0);
}

void TSkeleton::ReadBvh(std::istream& stream) {
    ReadBvh(ReadStream(stream));
}

void TSkeleton::ReadBvh(std::string text) {
    TBvhReader(*this, std::move(text)).Read();
    CalculateMatrices();
}
