// The noise volume that ripples the water: periodic gradient noise of six octaves,
// three lattice cells across the volume at the coarsest, so it tiles in x, y and z.
// Values are set to mean 125 and standard deviation 20; only the outermost tails
// (beyond two deviations) are stretched so the extremes land on exactly 43 and 208.
#include "tools/DataGenerator.h"

#include "textures/DDSLayout.h"

#include <algorithm>
#include <cmath>

namespace datagen {
namespace {

constexpr int CellsAcross = 3;
constexpr int Octaves = 6;
constexpr uint32_t Seed = 7;
constexpr double Mean = 125.0, Deviation = 20.0, Lowest = 43.0, Highest = 208.0;
constexpr double Knee = 2.0; // deviations below which values keep their place

// Beyond the knee, u grows by a(u - knee)^2 so that the extreme reaches the target.
double StretchTail(double u, double extreme, double target) {
    const double sign = extreme < 0 ? -1.0 : 1.0;
    const double beyond = sign * u - Knee;
    if (beyond <= 0) {
        return u;
    }
    const double span = sign * extreme - Knee;
    const double a = (sign * target - sign * extreme) / (span * span);
    return u + sign * a * beyond * beyond;
}

} // namespace

std::vector<uint8_t> MakeNoiseVolume(int side) {
    const std::size_t count = std::size_t(side) * std::size_t(side) * std::size_t(side);
    std::vector<float> field(count);
    const float scale = float(CellsAcross) / float(side);
    std::size_t i = 0;
    for (int z = 0; z < side; ++z)
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                field[i++] = Fbm3((float(x) + 0.5f) * scale, (float(y) + 0.5f) * scale,
                                  (float(z) + 0.5f) * scale, CellsAcross, Octaves, Seed);

    double mean = 0, variance = 0;
    for (float v : field)
        mean += v;
    mean /= double(count);
    for (float v : field)
        variance += (v - mean) * (v - mean);
    const double deviation = std::sqrt(variance / double(count));
    const auto [low, high] = std::minmax_element(field.begin(), field.end());
    const double uLow = (*low - mean) / deviation, uHigh = (*high - mean) / deviation;
    const double targetLow = (Lowest - Mean) / Deviation, targetHigh = (Highest - Mean) / Deviation;

    std::vector<uint8_t> texels(count);
    for (std::size_t k = 0; k < count; ++k) {
        double u = (field[k] - mean) / deviation;
        u = u < 0 ? StretchTail(u, uLow, targetLow) : StretchTail(u, uHigh, targetHigh);
        texels[k] = uint8_t(std::lround(std::clamp(Mean + u * Deviation, Lowest, Highest)));
    }
    return texels;
}

std::vector<uint8_t> EncodeNoiseVolumeDDS(int side, const std::vector<uint8_t>& texels) {
    const auto header = dds::WriteHeader(
        dds::LuminanceVolumeHeader(uint32_t(side), uint32_t(side), uint32_t(side)));
    std::vector<uint8_t> bytes(header.size() + texels.size());
    std::copy(header.begin(), header.end(), bytes.begin());
    std::copy(texels.begin(), texels.end(), bytes.begin() + std::ptrdiff_t(header.size()));
    return bytes;
}

bool WriteNoiseVolume(const std::string& file, std::string& error) {
    constexpr int Side = 128;
    return WriteFileBytes(file, EncodeNoiseVolumeDDS(Side, MakeNoiseVolume(Side)), error);
}

} // namespace datagen
