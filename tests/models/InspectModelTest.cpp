// pendix-inspect model, run as a program on files the test writes: the JSON of a
// valid file, and one line on stderr with status 1 for every refused file.
#include "tests/models/ModelFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>

namespace {

struct TRun {
    int Status = -1;
    std::string Out, Err;
};

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class InspectModel : public testing::Test {
  protected:
    void SetUp() override {
        Dir = std::filesystem::path(testing::TempDir()) / "inspect_model";
        std::filesystem::remove_all(Dir);
        std::filesystem::create_directories(Dir);
    }
    TRun Run(const std::string& file) {
        const std::string command = std::string("'") + PENDIX_INSPECT + "' model '" + file +
                                    "' >'" + (Dir / "out").string() + "' 2>'" +
                                    (Dir / "err").string() + "'";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(Dir / "out"),
                ReadText(Dir / "err")};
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
    const TRun run = Run(Write("full.3DS", writer3ds::Encode(scene)));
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
    std::vector<TCase> cases = {
        {(Dir / "missing.3ds").string(), "Cannot open file"},
        {Write("cube.obj", writer3ds::Encode(MakeCubeScene())), "by its ending"},
    };
    int n = 0;
    for (const TDamaged3ds& file : MakeDamaged3dsFiles())
        if (!file.Refusal.empty())
            cases.push_back(
                {Write("damaged" + std::to_string(++n) + ".3ds", file.Bytes), file.Refusal});
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Reason);
        const TRun run = Run(c.File);
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err.find("pendix-inspect: " + c.File + ": "), 0u) << run.Err;
        EXPECT_NE(run.Err.find(c.Reason), std::string::npos) << run.Err;
        ASSERT_FALSE(run.Err.empty());
        EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << "one line only";
    }
}

} // namespace
