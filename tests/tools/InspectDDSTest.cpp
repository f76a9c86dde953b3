// pendix-inspect dds, run as a program on files the test writes: what the driver
// holds after LoadDDS, and one line on stderr with status 1 for every refusal.
#include "tests/helpers/ImageFixtures.h"
#include "tests/helpers/RunCommand.h"
#include "tests/helpers/ToolRefusal.h"

#include <gtest/gtest.h>

namespace {

class InspectDDS : public testing::Test {
  protected:
    // Starts from an empty folder, so missing.dds can't be there from an earlier run.
    void SetUp() override {
        Dir = std::filesystem::path(testing::TempDir()) / "inspect_dds";
        std::filesystem::remove_all(Dir);
        std::filesystem::create_directories(Dir);
    }
    TCommandRun Run(const std::string& file) {
        return RunCommand({PENDIX_INSPECT, "dds", file}, Dir);
    }
    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        WriteFileBytes(Dir / name, bytes);
        return (Dir / name).string();
    }
    std::filesystem::path Dir;
};

TEST_F(InspectDDS, PrintsTheUploadedVolume) {
    // One byte per texel: 5 * 3 * 2 = 30. Three different sizes make swapped dimensions visible in
    // the output.
    const TCommandRun run = Run(Write("v.dds", MakeDds(dds::LuminanceVolumeHeader(5, 3, 2), 30)));
    EXPECT_EQ(run.Status, 0) << run.Err;
    // The newline sits in an ordinary literal because a raw string would keep \n as two
    // characters.
    EXPECT_EQ(run.Out, R"({"width": 5, "height": 3, "depth": 2, "format": "GL_LUMINANCE8"})"
                       "\n");
    EXPECT_EQ(run.Err, "");
}

TEST_F(InspectDDS, RefusalsAreOneLineNamingTheFileAndStatusOne) {
    dds::THeader flat = dds::LuminanceVolumeHeader(4, 4, 1);
    // The 16 bytes written for flat.dds match 4 x 4 x 1, so the cleared depth flag is the one
    // thing wrong with it.
    flat.Flags &= ~dds::FlagDepth;
    struct TCase {
        std::string File;
        std::string Reason;
    };
    // Each file fails at a different point: short.dds has a full header but 10 of its 4 * 4 * 4 =
    // 64 texels, junk.dds ends inside the header, and missing.dds is never written.
    const TCase cases[] = {
        {Write("flat.dds", MakeDds(flat, 16)), "not a volume"},
        {Write("short.dds", MakeDds(dds::LuminanceVolumeHeader(4, 4, 4), 10)), "shorter than"},
        {Write("junk.dds", {'D', 'D', 'S'}), "128-byte"},
        {(Dir / "missing.dds").string(), "cannot open"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File);
        ExpectRefusal(Run(c.File), c.File, c.Reason);
    }
}

} // namespace
