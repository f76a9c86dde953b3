// pendix-inspect model and skeleton, run as a program on files the test writes:
// the JSON of valid files, and one line on stderr with status 1 for every refused
// file.
#include "tests/helpers/RunCommand.h"
#include "tests/models/FormatFixtures.h"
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
    TCommandRun Run(const std::string& file, const char* command = "model") {
        return RunCommand({PENDIX_INSPECT, command, file}, Dir);
    }
    std::string WriteText(const std::string& name, const std::string& text) {
        formats::WriteTextFile(Dir / name, text);
        return (Dir / name).string();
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

TEST_F(InspectModel, PrintsTextAndBinaryModelsLikeThreeDs) {
    formats::Model m = formats::MakeModel();
    m.Bones.clear();
    const auto binary = formats::WriteBinary(m);
    const std::string meshes =
        "  {\"name\": \"Box 01\", \"vertices\": 8, \"indices\": 36, \"materials\": %s, "
        "\"bounds\": {\"min\": [-1, -1, -1], \"max\": [1, 1, 1]}},\n"
        "  {\"name\": \"Floor\", \"vertices\": 4, \"indices\": 6, \"materials\": [null], "
        "\"bounds\": {\"min\": [-5, -2, -5], \"max\": [5, -2, 5]}}],\n";
    const std::string materials =
        " \"materials\": [\n"
        "  {\"name\": \"Matte\", \"texture_file\": null, \"alpha\": 1, \"two_sided\": false},\n"
        "  {\"name\": \"Glass pane\", \"texture_file\": \"Glass.BMP\", \"alpha\": 0.5, "
        "\"two_sided\": false},\n"
        "  {\"name\": \"Gold\", \"texture_file\": null, \"alpha\": 1, \"two_sided\": false}]}\n";
    const struct {
        std::string file, format, boxMaterials;
    } cases[] = {
        {WriteText("model.txt", formats::WriteText(m)), "txt", "[\"Glass pane\"]"},
        {WriteText("model.BIN", std::string(binary.begin(), binary.end())), "bin",
         "[\"Glass pane\", \"Gold\"]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const TCommandRun run = Run(c.file);
        EXPECT_EQ(run.Status, 0) << run.Err;
        EXPECT_EQ(run.Err, "");
        std::string box = meshes;
        box.replace(box.find("%s"), 2, c.boxMaterials);
        EXPECT_EQ(run.Out, "{\"format\": \"" + c.format + "\", \"meshes\": [\n" + box + materials);
    }
}

TEST_F(InspectModel, PrintsSkeletonsOfTextAndBvhFiles) {
    const std::string bvh = "HIERARCHY\nROOT Hips\n{\n\tOFFSET 0 0 0\n\tCHANNELS 6 Xposition "
                            "Yposition Zposition Zrotation Xrotation Yrotation\n\tJOINT Leg\n\t{\n"
                            "\t\tOFFSET 0 -1 0\n\t\tCHANNELS 3 Zrotation Xrotation Yrotation\n"
                            "\t\tEnd Site\n\t\t{\n\t\t\tOFFSET 0 -1 0\n\t\t}\n\t}\n}\n"
                            "MOTION\nFrames: 2\nFrame Time: 0.1\n1 2 3 4 5 6 7 8 9\n"
                            "1 2 3 4 5 6 7 8 9\n";
    const struct {
        std::string file, json;
    } cases[] = {
        {WriteText("walk.bvh", bvh),
         "{\"bones\": [\n"
         "  {\"name\": \"Hips\", \"parent\": null, \"channel_order\": 10, \"position_keys\": 2, "
         "\"rotation_keys\": 2},\n"
         "  {\"name\": \"Leg\", \"parent\": \"Hips\", \"channel_order\": 8, \"position_keys\": 2, "
         "\"rotation_keys\": 2}],\n"
         " \"frame_count\": 2, \"current_frame\": 0}\n"},
        {WriteText("rig.txt", formats::WriteText(formats::MakeModel())),
         "{\"bones\": [\n"
         "  {\"name\": \"hip\", \"parent\": null, \"channel_order\": 0, \"position_keys\": 2, "
         "\"rotation_keys\": 3},\n"
         "  {\"name\": \"knee\", \"parent\": \"hip\", \"channel_order\": 0, \"position_keys\": 0, "
         "\"rotation_keys\": 1},\n"
         "  {\"name\": \"foot\", \"parent\": \"knee\", \"channel_order\": 0, "
         "\"position_keys\": 0, \"rotation_keys\": 0}],\n"
         " \"frame_count\": 30, \"current_frame\": 1}\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const TCommandRun run = Run(c.file, "skeleton");
        EXPECT_EQ(run.Status, 0) << run.Err;
        EXPECT_EQ(run.Err, "");
        EXPECT_EQ(run.Out, c.json);
    }
}

TEST_F(InspectModel, RefusalsAreOneLineNamingTheFile) {
    struct TCase {
        std::string File;
        std::string Reason;
        const char* Command = "model";
    };
    // A mesh name with a line break, quoted by the refusal of its degenerate triangle.
    writer3ds::Scene broken;
    broken.Meshes.push_back(MakeSquareMesh("two\nlines", 0, 0));
    std::vector<TCase> cases = {
        {(Dir / "missing.3ds").string(), "Cannot open file"},
        {Write("cube.obj", writer3ds::Encode(MakeCubeScene())), "by its ending"},
        {Write("name.3ds", writer3ds::Encode(broken)), "in mesh \"two\\x0Alines\" at face no.1"},
        {WriteText("count.txt", "Meshes: 9\nend\n"), "ReadText->line 1: the count 9 needs"},
        {WriteText("count.bin", "qzv\xff\xff\xff\x7f"), "ReadBinary->Meshes (2147483647) need"},
        {WriteText("walk.bvh", "ROOT A\n{\n\tOFFSET 0 0 0\n\tCHANNELS 3 Xrotation Yrotation "
                               "Zrotation\n}\nMOTION\nFrames: 1\nFrame Time: 1\n1 2\n"),
         "ReadBvh->line 9: frame 1 has 2 values, but the bones' channels need 3", "skeleton"},
        {(Dir / "missing.bvh").string(), "Cannot open file", "skeleton"},
        {Write("cube.3ds", writer3ds::Encode(MakeCubeScene())), "by its ending", "skeleton"},
    };
    int n = 0;
    for (const TDamaged3ds& file : MakeDamaged3dsFiles())
        if (!file.Refusal.empty())
            cases.push_back(
                {Write("damaged" + std::to_string(++n) + ".3ds", file.Bytes), file.Refusal});
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Reason);
        const TCommandRun run = Run(c.File, c.Command);
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err.find("pendix-inspect: " + c.File + ": "), 0u) << run.Err;
        EXPECT_NE(run.Err.find(c.Reason), std::string::npos) << run.Err;
        ASSERT_FALSE(run.Err.empty());
        EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << "one line only";
    }
}

} // namespace
