// Seed files of the text, binary and BVH fuzz targets: the model and motion
// fixtures of the model tests, whole and in small variants.
#include "tests/models/FormatFixtures.h"

namespace {

void Write(const std::filesystem::path& dir, const std::string& name, const std::string& text) {
    std::filesystem::create_directories(dir);
    formats::WriteTextFile(dir / name, text);
}

} // namespace

void WriteFormatSeeds(const std::filesystem::path& dir) {
    formats::Model model = formats::MakeModel();
    Write(dir / "txt", "model.txt", formats::WriteText(model));
    const auto binary = formats::WriteBinary(model);
    Write(dir / "bin", "model.bin", std::string(binary.begin(), binary.end()));
    model.Bones.resize(1);
    model.Meshes.resize(1);
    model.Materials.resize(1);
    Write(dir / "txt", "small.txt", formats::WriteText(model));
    const auto small = formats::WriteBinary(model);
    Write(dir / "bin", "small.bin", std::string(small.begin(), small.end()));

    std::vector<formats::Joint> joints = formats::MakeMocapSkeleton();
    Write(dir / "bvh", "body.bvh", formats::WriteBvh(joints, 3));
    joints.resize(4); // hips and the left leg with its end site
    Write(dir / "bvh", "leg.bvh", formats::WriteBvh(joints, 2));
    Write(dir / "bvh", "extra-lines.bvh", formats::WriteBvh(joints, 3, 2));
}
