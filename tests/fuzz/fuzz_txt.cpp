// libFuzzer target of the text model reader and, when the file declares bones, of
// the text skeleton reader and the bind pose, as LoadFromFile runs them (no GL):
// any bytes give a model and skeleton that keep their invariants, or a
// TModelError; never a crash, a hang or a read out of bounds.
#include "tests/fuzz/FuzzModelInvariants.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    TAll3dsMesh model;
    model.NoTextures = true;
    try {
        model.ReadText(text);
        CheckModelInvariants(model);
        if (model.HasBones) {
            model.Skeletons.push_back(std::make_unique<TSkeleton>(&model));
            ++model.SkeletonCount;
            model.Skeletons.back()->ReadText(text);
            CheckSkeletonInvariants(*model.Skeletons.back());
            model.ApplyBindPose();
        }
    } catch (const TModelError&) {
    }
    return 0;
}
