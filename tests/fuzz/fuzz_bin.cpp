// libFuzzer target of the binary model reader (no GL: textures are not loaded):
// any bytes give a model that keeps the invariants drawing relies on, or a
// TModelError; never a crash, a hang or a read out of bounds.
#include "tests/fuzz/FuzzModelInvariants.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TAll3dsMesh model;
    model.NoTextures = true;
    try {
        model.ReadBinary(std::span<const std::uint8_t>(data, size));
        CheckModelInvariants(model);
    } catch (const TModelError&) {
    }
    return 0;
}
