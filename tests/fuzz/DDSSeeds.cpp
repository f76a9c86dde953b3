// Seed files of the DDS fuzz target: small volumes, a 2-D image, another pixel
// format and cut files, from the test fixtures.
#include "tests/helpers/ImageFixtures.h"

void WriteDDSSeeds(const std::filesystem::path& dir) {
    const std::filesystem::path folder = dir / "dds";
    std::filesystem::create_directories(folder);
    dds::THeader flat = dds::LuminanceVolumeHeader(4, 4, 1);
    flat.Flags &= ~dds::FlagDepth;
    dds::THeader rgb = dds::LuminanceVolumeHeader(2, 2, 2);
    rgb.PixelFormatFlags = dds::PixelRGB;
    rgb.RGBBitCount = 24;
    std::vector<std::uint8_t> cut = MakeDds(dds::LuminanceVolumeHeader(3, 3, 3), 27);
    cut.resize(cut.size() - 4);
    WriteFileBytes(folder / "volume.dds", MakeDds(dds::LuminanceVolumeHeader(4, 4, 4), 64));
    WriteFileBytes(folder / "odd.dds", MakeDds(dds::LuminanceVolumeHeader(3, 5, 2), 30));
    WriteFileBytes(folder / "flat.dds", MakeDds(flat, 16));
    WriteFileBytes(folder / "rgb.dds", MakeDds(rgb, 24));
    WriteFileBytes(folder / "cut.dds", cut);
}
