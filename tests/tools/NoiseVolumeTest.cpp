// The noise volume as the program carries it (the embedded "NOISEVOLUME" bytes):
// header values and length, then the statistics the water relies on, measured on
// the texels: range, mean, deviation, smoothness, correlation length and tiling.
#include "platform/Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// The 127 masks in At depend on this being 128; another size needs them changed as well, and
// masking wraps correctly for powers of two only.
constexpr int Side = 128;

class NoiseVolume : public testing::Test {
  protected:
    // The length is 128 header bytes plus 128 * 128 * 128 = 2097152 texels of one byte. Checking
    // it first keeps the offsets used by the tests inside the resource, which the fixture points
    // into and doesn't own.
    void SetUp() override {
        const TResource resource = FindResourceData("NOISEVOLUME", "DDS");
        Bytes = resource.Data;
        Size = resource.Size;
        ASSERT_EQ(Size, 2097280u);
        Texels = Bytes + 128;
    }
    // Builds the little-endian value byte by byte, so neither the host's byte order nor the
    // alignment of Bytes matters.
    std::uint32_t Word(std::size_t offset) const {
        return std::uint32_t(Bytes[offset]) | std::uint32_t(Bytes[offset + 1]) << 8 |
               std::uint32_t(Bytes[offset + 2]) << 16 | std::uint32_t(Bytes[offset + 3]) << 24;
    }
    // Texel at (x, y, z), wrapping like the repeating texture.
    int At(int x, int y, int z) const {
        // x varies fastest, then y, then z. The mask turns 128 into 0, so callers may step past
        // the last texel.
        return Texels[((std::size_t(z & 127) * Side) + std::size_t(y & 127)) * Side +
                      std::size_t(x & 127)];
    }
    // Visits every texel with its neighbour d steps along each axis in turn.
    template <typename F> void ForPairs(int d, F visit) const {
        // Makes three visits per texel, wrapped pairs included, so an average over them divides by
        // 3 * 128 * 128 * 128.
        for (int z = 0; z < Side; ++z)
            for (int y = 0; y < Side; ++y)
                for (int x = 0; x < Side; ++x) {
                    const int v = At(x, y, z);
                    visit(v, At(x + d, y, z));
                    visit(v, At(x, y + d, z));
                    visit(v, At(x, y, z + d));
                }
    }
    const std::uint8_t* Bytes = nullptr;
    const std::uint8_t* Texels = nullptr;
    std::size_t Size = 0;
};

TEST_F(NoiseVolume, HeaderHoldsTheStatedValues) {
    // The length is given because no terminator follows the four characters.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Bytes), 4), "DDS ");
    // Pairs of byte offset and expected value. Offsets count from the start of the file, so the
    // header proper begins at 4, after the magic.
    const std::pair<std::size_t, std::uint32_t> fields[] = {
        {4, 124}, {8, 0x00801007}, {12, 128},     {16, 128},     {20, 0},         {24, 128},
        {28, 0},  {76, 32},        {80, 0x20000}, {84, 0},       {88, 8},         {92, 0xFF},
        {96, 0},  {100, 0},        {104, 0},      {108, 0x1000}, {112, 0x200000},
    };
    for (const auto& [offset, value] : fields) {
        EXPECT_EQ(Word(offset), value) << "at offset " << offset;
    }
}

TEST_F(NoiseVolume, StatisticsOfTheTexels) {
    const std::size_t count = std::size_t(Side) * Side * Side;
    const auto [low, high] = std::minmax_element(Texels, Texels + count);
    EXPECT_EQ(*low, 43);
    EXPECT_EQ(*high, 208);
    double mean = 0, variance = 0;
    for (std::size_t i = 0; i < count; ++i)
        mean += Texels[i];
    // The variance loop and the correlation below both need the finished mean.
    mean /= double(count);
    for (std::size_t i = 0; i < count; ++i)
        variance += (Texels[i] - mean) * (Texels[i] - mean);
    variance /= double(count);
    EXPECT_NEAR(mean, 125.0, 3.0);
    EXPECT_NEAR(std::sqrt(variance), 20.0, 2.0);

    double step = 0;
    ForPairs(1, [&](int a, int b) { step += std::abs(a - b); });
    EXPECT_NEAR(step / (3.0 * double(count)), 2.0, 0.5) << "mean neighbour difference";

    // Covariance of texels d apart divided by the variance: 1 would mean identical, 0 unrelated.
    // Because of the wrap every texel has a partner, so one mean and one variance serve both sides
    // of the pair.
    auto correlation = [&](int d) {
        double sum = 0;
        ForPairs(d, [&](int a, int b) { sum += (a - mean) * (b - mean); });
        return sum / (3.0 * double(count)) / variance;
    };
    // Neighbours stay related up to about 16 texels and are independent by 32.
    EXPECT_NEAR(correlation(16), 0.5, 0.1);
    EXPECT_NEAR(correlation(32), 0.0, 0.1);
}

TEST_F(NoiseVolume, TilesWithoutSeamsInEveryDirection) {
    // Largest and mean step between neighbours inside, and across the wrap (127 -> 0).
    struct TSteps {
        int Largest = 0;
        double Sum = 0;
        int Count = 0;
        void Add(int a, int b) {
            Largest = std::max(Largest, std::abs(a - b));
            Sum += std::abs(a - b);
            ++Count;
        }
    };
    for (int axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE(testing::Message() << "axis "
                                        << "xyz"[axis]);
        TSteps inside, seam;
        for (int i = 0; i < Side; ++i)
            for (int j = 0; j < Side; ++j)
                for (int k = 0; k < Side; ++k) {
                    // The swap puts k in the slot of the tested axis: {k, i, j} for x, {i, k, j}
                    // for y, {j, i, k} for z.
                    int q[3] = {k, i, j};
                    std::swap(q[0], q[axis]); // k runs along the axis
                    // At k = 127 this coordinate becomes 128, which At wraps to 0; that pair is
                    // the one counted as seam.
                    const int r[3] = {q[0] + (axis == 0), q[1] + (axis == 1), q[2] + (axis == 2)};
                    (k == Side - 1 ? seam : inside).Add(At(q[0], q[1], q[2]), At(r[0], r[1], r[2]));
                }
        // Each axis has 128 * 128 = 16384 seam pairs and 127 times as many inside, so the largest
        // inside step is a fair upper limit.
        EXPECT_LE(seam.Largest, inside.Largest);
        EXPECT_LT(seam.Sum / seam.Count, 1.5 * inside.Sum / inside.Count);
    }
}

} // namespace
