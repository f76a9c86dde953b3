// libFuzzer target of the DDS reader's parsing, without GL: the in-memory and the
// stream reader must agree on any bytes, an accepted volume's texels lie inside the
// input and match its size, and every refusal has a reason. A broken promise aborts.
#include "textures/DDS.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    TDDSVolume volume;
    std::string reason;
    const bool parsed = ParseDDS(bytes, volume, reason);
    std::istringstream stream(std::string(bytes.begin(), bytes.end()));
    TDDSVolumeInfo info;
    std::vector<std::uint8_t> texels;
    std::string streamReason;
    const bool read = ReadDDS(stream, info, texels, streamReason);
    if (parsed != read || reason.empty() != parsed || streamReason.empty() != read) {
        std::abort();
    }
    if (!parsed) {
        return 0;
    }
    const TDDSVolumeInfo& got = volume.Info;
    if (got.Width == 0 || got.Height == 0 || got.Depth == 0 ||
        got.TexelBytes != std::size_t(got.Width) * got.Height * got.Depth ||
        volume.Texels.size() != got.TexelBytes || volume.Texels.data() != data + 128 ||
        volume.Texels.size() > size - 128 ||
        !std::equal(texels.begin(), texels.end(), volume.Texels.begin(), volume.Texels.end())) {
        std::abort();
    }
    return 0;
}
