// libFuzzer target of the TGA decoder (the checks are in FuzzImageDecoder.h).
#include "tests/fuzz/FuzzImageDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzImageDecoder(DecodeTGA, data, size);
}
