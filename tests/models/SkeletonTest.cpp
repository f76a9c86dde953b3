// Skeletons from the bones section of text model files: bones, parents, bind-pose
// matrices and keys; loading by ending; and the bind pose applied to a model's
// vertices when LoadFromFile reads a text model that declares bones.
#include "models/gl3ds.h"
#include "tests/models/FormatFixtures.h"
#include "tests/models/ModelChecks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Matrices are built from sines and cosines of angles written with six decimals.
void ExpectNear(const TVector3f& v, float x, float y, float z) {
    // The tolerance has to cover the rounding of the angles: 1.570796 falls about 3.3e-7 short of
    // a quarter turn, which leaves a cosine of about 3.3e-7 where an exact angle would give 0.
    ExpectVec(v, x, y, z, 1e-6f);
}

// Elements 12 to 14 hold the translation; the turned x axis sits in 0 to 2 and the turned y axis
// in 4 to 6.
TVector3f Translation(const clsMatrix& m) {
    return {m[12], m[13], m[14]};
}

// The directory is shared by the tests below and may exist already, which create_directories
// accepts. Each test therefore uses file names of its own.
std::filesystem::path TestDir() {
    const auto dir = std::filesystem::path(testing::TempDir()) / "pendix_skeletons";
    std::filesystem::create_directories(dir);
    return dir;
}

TEST(SkeletonText, BonesParentsAndMatrices) {
    TSkeleton skeleton;
    skeleton.ReadText(formats::WriteText(formats::MakeModel()));
    EXPECT_EQ(skeleton.FrameCount, 30);
    EXPECT_EQ(skeleton.CurrentFrame, 1);
    ASSERT_EQ(skeleton.BoneCount, 3);
    // The references below need three bones to exist, hence ASSERT.
    ASSERT_EQ(skeleton.Bones.size(), 3u);
    const T3dsBone& hip = *skeleton.Bones[0];
    const T3dsBone& knee = *skeleton.Bones[1];
    const T3dsBone& foot = *skeleton.Bones[2];

    // A root's matrix is its local rotation and translation.
    EXPECT_EQ(hip.Name, "hip");
    EXPECT_EQ(hip.ParentName, "");
    EXPECT_EQ(hip.Parent, nullptr);
    ExpectNear(Translation(hip.Matrix), 0, 1, 0);
    EXPECT_EQ(hip.Matrix[0], 1.0f);
    EXPECT_EQ(hip.Matrix[5], 1.0f);

    // knee = hip * (90 degrees about z, then (0, -0.5, 0)).
    EXPECT_EQ(knee.Parent, &hip);
    // Rotations are kept in radians: 1.570796 is 90 degrees.
    ExpectNear(knee.Rotation, 0, 0, 1.570796f);
    // The hip has no rotation, so the offsets simply add up: (0, 1, 0) + (0, -0.5, 0) = (0, 0.5,
    // 0).
    ExpectNear(Translation(knee.Matrix), 0, 0.5f, 0);
    EXPECT_NEAR(knee.Matrix[1], 1, 1e-6); // the x axis turns into y
    EXPECT_NEAR(knee.Matrix[4], -1, 1e-6);

    // The parent is found ignoring case ("KNEE"); foot's (1, 0, 0) turns into y.
    EXPECT_EQ(foot.ParentName, "KNEE");
    EXPECT_EQ(foot.Parent, &knee);
    // Matrices accumulate down the chain. The knee's quarter turn makes (1, 0, 0) into (0, 1, 0),
    // and adding the knee's own position (0, 0.5, 0) gives (0, 1.5, 0).
    ExpectNear(Translation(foot.Matrix), 0, 1.5f, 0);
    EXPECT_EQ(skeleton.FindBone("Hip"), &hip);
    // An unknown name gives null and not an exception, so callers have to check the result.
    EXPECT_EQ(skeleton.FindBone("shin"), nullptr);
}

TEST(SkeletonText, KeysRoundTheirTimes) {
    TSkeleton skeleton;
    skeleton.ReadText(formats::WriteText(formats::MakeModel()));
    const T3dsBone& hip = *skeleton.Bones[0];
    ASSERT_EQ(hip.PositionKeyCount, 2);
    ASSERT_EQ(hip.PositionKeys.size(), 2u);
    // Key times are fractions in the file and whole frames in memory, rounded to the nearest.
    EXPECT_EQ(hip.PositionKeys[1].Frame, 3); // 2.6
    ExpectNear(hip.PositionKeys[1].Value, 0, 0.5f, 0);
    ExpectNear(hip.PositionKeys[1].Raw, 0, 0, 0);
    ASSERT_EQ(hip.RotationKeyCount, 3);
    EXPECT_EQ(hip.RotationKeys[1].Frame, 2); // 2.5: halves go to the even one
    EXPECT_EQ(hip.RotationKeys[2].Frame, 4); // 3.5
    ExpectNear(hip.RotationKeys[2].Value, 0.2f, 0, 0);
    // The two key lists are independent: a bone may have rotation keys and no position keys, or
    // neither.
    EXPECT_EQ(skeleton.Bones[1]->PositionKeyCount, 0);
    EXPECT_EQ(skeleton.Bones[1]->RotationKeyCount, 1);
    EXPECT_EQ(skeleton.Bones[2]->RotationKeys.size(), 0u);
}

TEST(SkeletonText, DamagedBonesAreRefusedNamingTheLine) {
    const std::string bone = "Bones: 1\n\"b\"\n\"\"\n0 0 0 0 0 0 0\n";
    const struct {
        // A bone takes at least five lines (name, parent, pose and two key counts), so 3 bones
        // need 15. 1e20 and nan both parse as numbers, but neither fits a frame number, and
        // converting such a value to an integer is undefined in C++; the range has to be checked
        // first.
        std::string text;
        std::string refusal;
    } cases[] = {
        {bone + "1\n1e20 0 0 0\n0\n", "line 6: \"1e20\" is out of the range of a frame number"},
        {bone + "1\nnan 0 0 0\n0\n", "line 6: \"nan\" is out of the range"},
        {bone + "1\n1 0 0\n0\n", "line 6: a key (time, x, y, z) needs 4 fields"},
        {bone + "5\n1 0 0 0\n0\n", "line 5: the count 5 needs at least 5 more lines"},
        {"Bones: 3\n\"b\"\n\"\"\n0 0 0 0 0 0 0\n0\n0\n", "line 1: the count 3 needs at least 15"},
        {"Bones: 1\n\"b\"\n\"\"\n0 0 0 0 0 0\n0\n0\n", "line 4: a bone pose"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A new skeleton for each case, so nothing left by a refused read reaches the next one.
        TSkeleton skeleton;
        ExpectRefusal([&] { skeleton.ReadText(c.text); }, "TSkeleton->ReadText->" + c.refusal);
    }
}

TEST(SkeletonText, LoadFromFileAppliesTheBindPose) {
    formats::Model m = formats::MakeModel();
    // Bone numbers count from 0, so with three bones 3 is the first one out of range.
    m.Meshes[0].Vertices[4].Bone = 3;  // beyond the three bones: stays put
    m.Meshes[0].Vertices[5].Bone = -7; // not a bone either
    m.Meshes[1].Vertices[0].Bone = 0;
    // Vertex 0 of this mesh does have a valid bone, so the missing triangles are the only reason
    // it keeps its place; the hip would have taken it to y = -3.
    m.Meshes[1].Triangles.clear(); // a mesh without triangles is not moved
    // The upper-case ending also shows that the choice of reader ignores case.
    const auto path = TestDir() / "posed.TXT";
    formats::WriteTextFile(path, formats::WriteText(m));
    TAll3dsMesh model;
    model.NoTextures = true;
    model.LoadFromFile(path.string());
    EXPECT_EQ(model.FileFormat, 8u);
    EXPECT_EQ(model.FileName, path.string());
    // Loading the model creates the skeleton by itself when the file declares bones, and the
    // skeleton points back to the model as its owner.
    ASSERT_EQ(model.SkeletonCount, 1);
    ASSERT_EQ(model.Skeletons.size(), 1u);
    EXPECT_EQ(model.Skeletons[0]->Owner, &model);
    EXPECT_EQ(model.Skeletons[0]->BoneCount, 3);

    const T3dsMesh& box = *model.GetMesh(0);
    // The bind pose is applied inversely, taking a vertex from model space into its bone's space:
    // (-1, -1, -1) less (0, 1, 0) is (-1, -2, -1).
    ExpectNear(box.GetVertex(0), -1, -2, -1);   // hip: translated by (0, 1, 0)
    // Less the knee's position, (1, 1, -1) is (1, 0.5, -1). Its part along the knee's x axis (0,
    // 1, 0) is 0.5 and along the y axis (-1, 0, 0) is -1, which gives (0.5, -1, -1).
    ExpectNear(box.GetVertex(2), 0.5f, -1, -1); // knee: (1, 1, -1) into its turned frame
    ExpectNear(box.GetVertex(4), -1, -1, 1);    // bone 3 does not exist
    ExpectNear(box.GetVertex(5), 1, -1, 1);
    ExpectNear(model.GetMesh(1)->GetVertex(0), -5, -2, -5);
}

TEST(SkeletonText, NoSkeletonWithoutBones) {
    formats::Model m = formats::MakeModel();
    m.Bones.clear();
    const auto path = TestDir() / "still.txt";
    formats::WriteTextFile(path, formats::WriteText(m));
    TAll3dsMesh model;
    model.NoTextures = true;
    model.LoadFromFile(path.string());
    EXPECT_EQ(model.MeshCount, 2);
    EXPECT_EQ(model.SkeletonCount, 0);
    EXPECT_TRUE(model.Skeletons.empty());
    // The vertex still carries bone 0 in the file, but with no skeleton there is no pose to apply
    // and it stays as written.
    ExpectNear(model.GetMesh(0)->GetVertex(0), -1, -1, -1);
}

TEST(LoadFromFile, ModelAndSkeletonReadersByEnding) {
    const auto dir = TestDir();
    formats::WriteTextFile(dir / "model.txt", formats::WriteText(formats::MakeModel()));
    const auto binary = formats::WriteBinary(formats::MakeModel());
    // Building the string from a pair of iterators keeps zero bytes, at which a conversion from a
    // C string would stop.
    formats::WriteTextFile(dir / "model.Bin", std::string(binary.begin(), binary.end()));
    formats::WriteTextFile(dir / "walk.BVH", formats::WriteBvh(formats::MakeMocapSkeleton(), 4));

    const struct {
        const char* file;
        uint32_t format;
        // An ending the model reader does not handle is no error: walk.BVH leaves format 0 and no
        // meshes.
        int meshes;
    } models[] = {{"model.txt", 8, 2}, {"model.Bin", 64, 2}, {"walk.BVH", 0, 0}};
    for (const auto& c : models) {
        SCOPED_TRACE(c.file);
        TAll3dsMesh model;
        model.NoTextures = true;
        model.LoadFromFile((dir / c.file).string());
        EXPECT_EQ(model.FileFormat, c.format);
        EXPECT_EQ(model.MeshCount, c.meshes);
    }

    const struct {
        const char* file;
        uint32_t format;
        int bones;
    } skeletons[] = {{"model.txt", 8, 3}, {"walk.BVH", 4, 19}, {"model.Bin", 0, 0}};
    for (const auto& c : skeletons) {
        SCOPED_TRACE(c.file);
        TAll3dsMesh owner;
        // The skeleton reports the format it read through its owner's FileFormat, so the owner is
        // what the loop checks.
        TSkeleton skeleton(&owner);
        skeleton.LoadFromFile((dir / c.file).string());
        // The name is recorded even for model.Bin, from which no bones are read.
        EXPECT_EQ(skeleton.FileName, (dir / c.file).string());
        EXPECT_EQ(owner.FileFormat, c.format);
        EXPECT_EQ(skeleton.BoneCount, c.bones);
    }
    // With a handled ending, a file that cannot be opened throws, unlike an unhandled ending,
    // which passes quietly.
    TSkeleton missing;
    EXPECT_THROW(missing.LoadFromFile((dir / "missing.bvh").string()), std::runtime_error);
    TAll3dsMesh none;
    EXPECT_THROW(none.LoadFromFile((dir / "missing.txt").string()), std::runtime_error);
}

} // namespace
