// libFuzzer target of the JPEG decoder (the checks are in FuzzImageDecoder.h).
#include "tests/fuzz/FuzzImageDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzImageDecoder(DecodeJPG, data, size);
}
