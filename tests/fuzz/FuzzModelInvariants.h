// The checks shared by the model readers' libFuzzer targets: a model a reader
// accepted keeps the invariants drawing, bounds and the shadow volumes rely on,
// and a skeleton keeps its counts and parents consistent. A broken promise aborts,
// which libFuzzer reports.
#pragma once

#include "models/gl3ds.h"

#include <cstdlib>
#include <vector>

inline void FuzzCheck(bool ok) {
    if (!ok)
        std::abort();
}

inline void CheckModelInvariants(const TAll3dsMesh& model) {
    FuzzCheck(model.MeshCount >= 0 && model.MeshCount <= static_cast<int>(model.Meshes.size()));
    FuzzCheck(model.MaterialCount == static_cast<int>(model.Materials.size()));
    FuzzCheck(model.DrawOrder.size() == model.Meshes.size());
    std::vector<bool> seen(model.Meshes.size(), false);
    for (int position : model.DrawOrder) {
        FuzzCheck(position >= 0 && position < static_cast<int>(seen.size()) && !seen[position]);
        seen[position] = true;
    }
    for (const auto& mesh : model.Meshes) {
        FuzzCheck(mesh->VertexCount == static_cast<int>(mesh->Vertices.size()));
        FuzzCheck(mesh->IndexCount == static_cast<int>(mesh->Indices.size()));
        FuzzCheck(mesh->IndexCount % 3 == 0);
        for (std::uint16_t i : mesh->Indices)
            FuzzCheck(i < mesh->VertexCount);
        FuzzCheck(mesh->FaceMaterials.empty() ||
                  mesh->FaceMaterials.size() == static_cast<std::size_t>(mesh->IndexCount / 3));
        if (mesh->IndexCount > 0) {
            FuzzCheck(mesh->NormalIndices.size() == mesh->Indices.size());
            for (std::uint16_t n : mesh->NormalIndices)
                FuzzCheck(n < mesh->Normals.size());
        }
    }
}

inline void CheckSkeletonInvariants(const TSkeleton& skeleton) {
    FuzzCheck(skeleton.BoneCount == static_cast<int>(skeleton.Bones.size()));
    for (const auto& bone : skeleton.Bones) {
        FuzzCheck(bone->PositionKeyCount == static_cast<int>(bone->PositionKeys.size()));
        FuzzCheck(bone->RotationKeyCount == static_cast<int>(bone->RotationKeys.size()));
        bool known = bone->Parent == nullptr;
        for (const auto& other : skeleton.Bones)
            known = known || bone->Parent == other.get();
        FuzzCheck(known);
    }
}
