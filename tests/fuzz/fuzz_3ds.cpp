// libFuzzer target of the 3DS reader (no GL: textures are not loaded): any bytes
// give a model that keeps the invariants drawing relies on, or a TModelError;
// never a crash, a hang or a read out of bounds.
#include "tests/fuzz/FuzzModelInvariants.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TAll3dsMesh model;
    model.NoTextures = true;
    try {
        model.Read3ds(std::span<const std::uint8_t>(data, size));
        CheckModelInvariants(model);
        for (const auto& mesh : model.Meshes) // 3DS normals: one per vertex
            FuzzCheck(mesh->IndexCount == 0 || mesh->Normals.size() == mesh->Vertices.size());
    } catch (const TModelError&) {
    }
    return 0;
}
