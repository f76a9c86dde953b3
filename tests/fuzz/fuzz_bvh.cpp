// libFuzzer target of the BVH reader: any bytes give a skeleton whose counts, keys
// and parents agree, or a TModelError; never a crash, a hang or a read out of bounds.
#include "tests/fuzz/FuzzModelInvariants.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TSkeleton skeleton;
    try {
        skeleton.ReadBvh(std::string(reinterpret_cast<const char*>(data), size));
        CheckSkeletonInvariants(skeleton);
        FuzzCheck(skeleton.CurrentFrame == 0);
    } catch (const TModelError&) {
    }
    return 0;
}
