// pendix-inspect model, run as a program on files the test writes: the JSON of a
// valid file, and one line on stderr with status 1 for every refused file.
#include "tests/helpers/RunCommand.h"
#include "tests/models/ModelFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class InspectModel : public testing::Test {
  protected:
    void SetUp() override {
        Dir = std::filesystem::path(testing::TempDir()) / "inspect_model";
        std::filesystem::remove_all(Dir);
        std::filesystem::create_directories(Dir);
    }
    TCommandRun Run(const std::string& file) {
        return RunCommand({PENDIX_INSPECT, "model", file}, Dir);
    }
    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const std::string path = (Dir / name).string();
        std::string error;
        EXPECT_TRUE(writer3ds::WriteFile(path, bytes, error)) << error;
        return path;
    }
    std::filesystem::path Dir;
};

TEST_F(InspectModel, PrintsMeshesAndMaterials) {
    writer3ds::Scene scene = MakeFullScene();
    scene.Meshes[0].Name = "Box \"1\""; // quotes must be escaped
    const TCommandRun run = Run(Write("full.3DS", writer3ds::Encode(scene)));
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(run.Out, "{\"format\": \"3ds\", \"meshes\": [\n"
                       "  {\"name\": \"Box \\\"1\\\"\", \"vertices\": 8, \"indices\": 36, "
                       "\"materials\": [\"Opaque\", \"Glass\"], "
                       "\"bounds\": {\"min\": [-1, -2, -3], \"max\": [0, -1, -2]}},\n"
                       "  {\"name\": \"Lamp\", \"vertices\": 0, \"indices\": 0, \"materials\": [], "
                       "\"bounds\": {\"min\": [0, 0, 0], \"max\": [0, 0, 0]}},\n"
                       "  {\"name\": \"Eye\", \"vertices\": 0, \"indices\": 0, \"materials\": [], "
                       "\"bounds\": {\"min\": [0, 0, 0], \"max\": [0, 0, 0]}}],\n"
                       " \"materials\": [\n"
                       "  {\"name\": \"Opaque\", \"texture_file\": null, \"alpha\": 1, "
                       "\"two_sided\": false},\n"
                       "  {\"name\": \"Glass\", \"texture_file\": null, \"alpha\": 0.75, "
                       "\"two_sided\": false},\n"
                       "  {\"name\": \"Chrome\", \"texture_file\": \"CHROME.TGA\", \"alpha\": 1, "
                       "\"two_sided\": true}]}\n");
}

TEST_F(InspectModel, RefusalsAreOneLineNamingTheFile) {
    struct TCase {
        std::string File;
        std::string Reason;
    };
    // A mesh name with a line break, quoted by the refusal of its degenerate triangle.
    writer3ds::Scene broken;
    broken.Meshes.push_back(MakeSquareMesh("two\nlines", 0, 0));
    std::vector<TCase> cases = {
        {(Dir / "missing.3ds").string(), "Cannot open file"},
        {Write("cube.obj", writer3ds::Encode(MakeCubeScene())), "by its ending"},
        {Write("name.3ds", writer3ds::Encode(broken)), "in mesh \"two\\x0Alines\" at face no.1"},
    };
    int n = 0;
    for (const TDamaged3ds& file : MakeDamaged3dsFiles())
        if (!file.Refusal.empty())
            cases.push_back(
                {Write("damaged" + std::to_string(++n) + ".3ds", file.Bytes), file.Refusal});
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Reason);
        const TCommandRun run = Run(c.File);
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err.find("pendix-inspect: " + c.File + ": "), 0u) << run.Err;
        EXPECT_NE(run.Err.find(c.Reason), std::string::npos) << run.Err;
        ASSERT_FALSE(run.Err.empty());
        EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << "one line only";
    }
}

} // namespace
