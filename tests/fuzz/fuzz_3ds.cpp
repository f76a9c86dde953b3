// libFuzzer target of the 3DS reader (no GL: textures are not loaded): any bytes
// give a model that keeps the invariants drawing relies on, or a TModelError;
// never a crash, a hang or a read out of bounds.
#include "models/gl3ds.h"

#include <cstdlib>
#include <vector>

namespace {

void Check(bool ok) {
    if (!ok)
        std::abort();
}

void CheckInvariants(const TAll3dsMesh& model) {
    Check(model.MeshCount >= 0 && model.MeshCount <= static_cast<int>(model.Meshes.size()));
    Check(model.MaterialCount == static_cast<int>(model.Materials.size()));
    Check(model.DrawOrder.size() == model.Meshes.size());
    std::vector<bool> seen(model.Meshes.size(), false);
    for (int position : model.DrawOrder) {
        Check(position >= 0 && position < static_cast<int>(seen.size()) && !seen[position]);
        seen[position] = true;
    }
    for (const auto& mesh : model.Meshes) {
        Check(mesh->VertexCount == static_cast<int>(mesh->Vertices.size()));
        Check(mesh->IndexCount == static_cast<int>(mesh->Indices.size()));
        Check(mesh->IndexCount % 3 == 0);
        for (std::uint16_t i : mesh->Indices)
            Check(i < mesh->VertexCount);
        Check(mesh->FaceMaterials.empty() ||
              mesh->FaceMaterials.size() == static_cast<std::size_t>(mesh->IndexCount / 3));
        if (mesh->IndexCount > 0) {
            Check(mesh->NormalIndices.size() == mesh->Indices.size());
            Check(mesh->Normals.size() == mesh->Vertices.size());
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TAll3dsMesh model;
    model.NoTextures = true;
    try {
        model.Read3ds(std::span<const std::uint8_t>(data, size));
        CheckInvariants(model);
    } catch (const TModelError&) {
    }
    return 0;
}
