// Skeletons: loading by file ending, bone lookup, the bind-pose matrices, the
// bones section of text model files, and moving a model's vertices into their
// bones' frames (ApplyBindPose). The BVH reader lives in ReadBvh.cpp. No GL.
#include "models/Skeleton.h"

#include "models/ModelFiles.h"
#include "models/TextLines.h"
#include "models/gl3ds.h"

#include <algorithm>

namespace {

// Lines of a bone block: name, parent, pose, and the two key counts.
constexpr int LinesPerBone = 5;

TVector3f Vector(const TTextLines& lines, int i, const TFields& f, std::size_t first) {
    return {lines.Float(i, f[first]), lines.Float(i, f[first + 1]), lines.Float(i, f[first + 2])};
}

// A key count line and its key lines (time, x, y, z); i ends after them.
std::vector<TBoneKey> ReadKeys(const TTextLines& lines, int& i, const char* what) {
    const int32_t count = lines.CountLine(i, 1, what);
    ++i;
    std::vector<TBoneKey> keys(count);
    for (TBoneKey& key : keys) {
        const TFields f = lines.Fields(i, 4, "a key (time, x, y, z)");
        key.Frame = lines.RoundedInt(i, f[0]);
        key.Value = Vector(lines, i, f, 1);
        ++i;
    }
    return keys;
}

} // namespace

// ---- T3dsBone ----------------------------------------------------------------

void T3dsBone::CalculateMatrix() {
    Parent = ParentName.empty() || !Owner ? nullptr : Owner->FindBone(ParentName);
    clsMatrix local;
    local.SetRotationRadians(Rotation);
    local.SetTranslation(Position);
    if (Parent) {
        clsMatrix absolute = Parent->Matrix; // Parent may be this bone itself
        absolute.PostMultiply(local);
        Matrix = absolute;
    } else {
        Matrix = local;
    }
}

// ---- TSkeleton -----------------------------------------------------------------

void TSkeleton::LoadFromFile(const std::string& fileName) {
    FileName = fileName;
    const std::string ending = FileEnding(fileName);
    if (ending != ".bvh" && ending != ".txt")
        return; // other endings do nothing
    const bool bvh = ending == ".bvh";
    if (Owner)
        Owner->FileFormat = bvh ? 4 : 8;
    std::ifstream stream = OpenModelFile(fileName);
    if (bvh)
        ReadBvh(stream);
    else
        ReadText(stream);
}

T3dsBone* TSkeleton::FindBone(const std::string& name) const {
    const std::string wanted = UpperCase(name);
    for (const auto& bone : Bones)
        if (UpperCase(bone->Name) == wanted)
            return bone.get();
    return nullptr;
}

T3dsBone* TSkeleton::AddBone() {
    Bones.push_back(std::make_unique<T3dsBone>(this));
    BoneCount = static_cast<int32_t>(Bones.size());
    return Bones.back().get();
}

void TSkeleton::CalculateMatrices() {
    for (const auto& bone : Bones)
        bone->CalculateMatrix();
}

void TSkeleton::ReadText(std::istream& stream) {
    ReadText(ReadStream(stream));
}

// Walks the lines up to the second-to-last: "Frames: ", "Frame: " and the
// "Bones: " section with its blocks; everything else is left to the model reader.
void TSkeleton::ReadText(std::string text) {
    const TTextLines lines(std::move(text), "TSkeleton->ReadText");
    Bones.clear();
    BoneCount = 0;
    int i = 0;
    while (i < lines.Count() - 1) {
        if (lines.StartsWith(i, "Frames: ")) {
            FrameCount = lines.IntAfter(i, "Frames: ");
        } else if (lines.StartsWith(i, "Frame: ")) {
            CurrentFrame = lines.IntAfter(i, "Frame: ");
        } else if (lines.StartsWith(i, "Bones: ")) {
            const int32_t count = lines.CountAfter(i, "Bones: ", LinesPerBone);
            ++i;
            for (int32_t b = 0; b < count; ++b) {
                T3dsBone& bone = *AddBone();
                bone.Name = lines.Unquoted(i++, "a bone name");
                bone.ParentName = lines.Unquoted(i++, "a parent name");
                const TFields pose = lines.Fields(i, 7, "a bone pose (flags, position, rotation)");
                bone.Position = Vector(lines, i, pose, 1);
                bone.Rotation = Vector(lines, i, pose, 4);
                ++i;
                bone.PositionKeys = ReadKeys(lines, i, "a position key count");
                bone.PositionKeyCount = static_cast<int32_t>(bone.PositionKeys.size());
                bone.RotationKeys = ReadKeys(lines, i, "a rotation key count");
                bone.RotationKeyCount = static_cast<int32_t>(bone.RotationKeys.size());
            }
            continue;
        }
        ++i;
    }
    CalculateMatrices();
}

// ---- TAll3dsMesh ---------------------------------------------------------------

void TAll3dsMesh::ApplyBindPose() {
    if (CurrentSkeleton < 0 || CurrentSkeleton >= static_cast<int32_t>(Skeletons.size()))
        return;
    const TSkeleton& skeleton = *Skeletons[CurrentSkeleton];
    const int bones = static_cast<int>(skeleton.Bones.size());
    const int meshes = std::min(MeshCount, static_cast<int32_t>(Meshes.size()));
    for (int i = 0; i < meshes; ++i) {
        T3dsMesh& mesh = *Meshes[i];
        if (mesh.IndexCount <= 0)
            continue;
        const std::size_t vertices = std::min(mesh.Vertices.size(), mesh.VertexBones.size());
        for (std::size_t v = 0; v < vertices; ++v) {
            const int32_t b = mesh.VertexBones[v];
            if (b < 0 || b >= bones)
                continue; // no bone (-1), or a bone the skeleton does not have
            const clsMatrix& m = skeleton.Bones[b]->Matrix;
            m.InverseTranslateVector(mesh.Vertices[v]);
            m.InverseRotateVector(mesh.Vertices[v]);
        }
    }
}
