// The BVH reader on files written by the tests: channel codes, the values each
// code takes from a frame line, parents by depth, end sites, a motion-capture
// style body with thousands of frames, and refusals that name the line.
#include "models/gl3ds.h"
#include "tests/models/FormatFixtures.h"
#include "tests/models/ModelChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {

// Pi / 180. The products below are formed in double and narrowed to float once.
constexpr double DegreesToRadians = 0.017453292519943295769;

std::unique_ptr<TSkeleton> ReadBvh(const std::string& text) {
    auto skeleton = std::make_unique<TSkeleton>();
    skeleton->ReadBvh(text);
    return skeleton;
}

// Splits at spaces, and runs of spaces give no empty words. The views point into line, so the
// string must outlive the result; passing a temporary would leave them dangling.
std::vector<std::string_view> Words(const std::string& line) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    while (start < line.size()) {
        // For the last word find returns npos, which min turns into the line's length. start then
        // becomes length + 1 and the loop ends.
        const std::size_t end = std::min(line.find(' ', start), line.size());
        if (end > start)
            words.push_back(std::string_view(line).substr(start, end - start));
        start = end + 1;
    }
    return words;
}

TEST(ReadBvh, ChannelCodes) {
    // The six rotation orders have the codes 4 to 128, one bit each, and x, y, z positions in
    // front add 2: 8 becomes 10. Positions followed by rotations that repeat an axis keep just the
    // 2. Positions in another order give 0, even when a known rotation order follows.
    const struct {
        std::string channels;
        int32_t code;
    } cases[] = {
        {"Xrotation Yrotation Zrotation", 4},
        {"zrotation XROTATION Yrotation", 8}, // any letter case
        {"Yrotation Zrotation Xrotation", 16},
        {"Zrotation Yrotation Xrotation", 32},
        {"Xrotation Zrotation Yrotation", 64},
        {"Yrotation Xrotation Zrotation", 128},
        {"Xposition Yposition Zposition Xrotation Yrotation Zrotation", 6},
        {"Xposition Yposition Zposition Zrotation Xrotation Yrotation", 10},
        {"Xposition Yposition Zposition Yrotation Zrotation Xrotation", 18},
        {"Xposition Yposition Zposition Zrotation Yrotation Xrotation", 34},
        {"Xposition Yposition Zposition Xrotation Zrotation Yrotation", 66},
        {"Xposition Yposition Zposition Yrotation Xrotation Zrotation", 130},
        {"Xposition Yposition Zposition", 2},
        {"Xposition Yposition Zposition Xrotation Xrotation Yrotation", 2},
        {"Yposition Xposition Zposition Zrotation Xrotation Yrotation", 0},
        {"Xrotation Yrotation", 0},
        {"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channels);
        EXPECT_EQ(ChannelCode(Words(c.channels)), c.code);
        // The same through a file's CHANNELS line.
        const auto words = Words(c.channels);
        // The hierarchy alone, without a MOTION part, is enough for the reader. The empty case
        // writes "CHANNELS 0" and must also give code 0.
        const std::string file = "HIERARCHY\nROOT A\n{\n OFFSET 0 0 0\n CHANNELS " +
                                 std::to_string(words.size()) + " " + c.channels + "\n}\n";
        EXPECT_EQ(ReadBvh(file)->Bones[0]->ChannelOrder, c.code);
    }
}

// Root A with the channels of the case and joint B with three rotations after it,
// two frames: A's values first, then B's 7 8 9 (frame 2: B's 17 18 19).
TEST(ReadBvh, FrameValuesByCode) {
    // Rotations are listed as x, y, z, whatever the channel order. For "Zrotation Xrotation
    // Yrotation" the fields 10 20 30 mean z = 10, x = 20, y = 30, so the row says {20, 30, 10}.
    const struct {
        std::string channels;
        TVector3f position, rotation; // of frame 1, Raw
        bool positionKey, rotationKey;
    } cases[] = {
        {"Xrotation Yrotation Zrotation", {0, 0, 0}, {10, 20, 30}, false, true},
        {"Zrotation Xrotation Yrotation", {0, 0, 0}, {20, 30, 10}, false, true},
        {"Yrotation Zrotation Xrotation", {0, 0, 0}, {30, 10, 20}, false, true},
        {"Zrotation Yrotation Xrotation", {0, 0, 0}, {30, 20, 10}, false, true},
        {"Xrotation Zrotation Yrotation", {0, 0, 0}, {10, 30, 20}, false, true},
        {"Yrotation Xrotation Zrotation", {0, 0, 0}, {20, 10, 30}, false, true},
        // Six channels: position x, y, z, then the rotations in their order.
        {"Xposition Yposition Zposition Xrotation Yrotation Zrotation",
         {1, 2, 3},
         {10, 20, 30},
         true,
         true},
        {"Xposition Yposition Zposition Zrotation Xrotation Yrotation",
         {1, 2, 3},
         {20, 30, 10},
         true,
         true},
        {"Xposition Yposition Zposition Yrotation Zrotation Xrotation",
         {1, 2, 3},
         {30, 10, 20},
         true,
         true},
        {"Xposition Yposition Zposition Zrotation Yrotation Xrotation",
         {1, 2, 3},
         {30, 20, 10},
         true,
         true},
        {"Xposition Yposition Zposition Xrotation Zrotation Yrotation",
         {1, 2, 3},
         {10, 30, 20},
         true,
         true},
        {"Xposition Yposition Zposition Yrotation Xrotation Zrotation",
         {1, 2, 3},
         {20, 10, 30},
         true,
         true},
        // Codes 2 and 0 take no values, but their channels' fields are still theirs.
        {"Xposition Yposition Zposition", {0, 0, 0}, {0, 0, 0}, false, false},
        {"Yposition Xposition Zposition Zrotation Xrotation Yrotation",
         {0, 0, 0},
         {0, 0, 0},
         false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channels);
        const auto words = Words(c.channels);
        const bool six = words.size() == 6;
        // A's share of the frame line has one number per declared channel, also for codes that
        // take no values. The number of channels, not the code, decides where B's fields begin.
        const std::string a = six ? "1 2 3 10 20 30" : words.size() == 3 ? "10 20 30" : "";
        const std::string a2 = six ? "11 12 13 40 50 60" : words.size() == 3 ? "40 50 60" : "";
        const std::string file = "HIERARCHY\nROOT A\n{\n\tOFFSET 0 0 0\n\tCHANNELS " +
                                 std::to_string(words.size()) + " " + c.channels +
                                 "\n\tJOINT B\n\t{\n\t\tOFFSET 0 1 0\n\t\tCHANNELS 3 Xrotation "
                                 "Yrotation Zrotation\n\t}\n}\nMOTION\nFrames: 2\nFrame Time: "
                                 "0.1\n" +
                                 a + " 7 8 9\n" + a2 + " 17 18 19\n";
        const auto skeleton = ReadBvh(file);
        ASSERT_EQ(skeleton->BoneCount, 2);
        const T3dsBone& bone = *skeleton->Bones[0];
        // Keys exist for both frames even when the channels give no values, so the lists have the
        // same length for each bone.
        ASSERT_EQ(bone.PositionKeyCount, 2);
        ASSERT_EQ(bone.RotationKeyCount, 2);
        ASSERT_EQ(bone.RotationKeys.size(), 2u);
        const TBoneKey& position = bone.PositionKeys[0];
        const TBoneKey& rotation = bone.RotationKeys[0];
        ExpectVec(position.Raw, c.position.x, c.position.y, c.position.z);
        ExpectVec(position.Value, c.position.x, c.position.y, c.position.z);
        ExpectVec(rotation.Raw, c.rotation.x, c.rotation.y, c.rotation.z);
        // Raw keeps the degrees from the file and Value holds radians: 30 becomes about 0.5236.
        // Positions are not converted, so there both are equal.
        ExpectVec(rotation.Value, float(c.rotation.x * DegreesToRadians),
                  float(c.rotation.y * DegreesToRadians), float(c.rotation.z * DegreesToRadians));
        // Frames count from 1, which leaves 0 to mark a key that got no values.
        EXPECT_EQ(position.Frame, c.positionKey ? 1 : 0);
        EXPECT_EQ(rotation.Frame, c.rotationKey ? 1 : 0);
        EXPECT_EQ(bone.RotationKeys[1].Frame, c.rotationKey ? 2 : 0);
        // The joint after it reads its own fields in both frames.
        const T3dsBone& b = *skeleton->Bones[1];
        // If the reader skipped fewer fields than A declares, B would pick up some of A's numbers
        // here instead of 7 8 9.
        ExpectVec(b.RotationKeys[0].Raw, 7, 8, 9);
        ExpectVec(b.RotationKeys[1].Raw, 17, 18, 19);
        EXPECT_EQ(b.RotationKeys[1].Frame, 2);
        EXPECT_EQ(b.PositionKeys[1].Frame, 0); // three channels give no position
    }
}

TEST(ReadBvh, ParentsByDepthAndEndSites) {
    // D follows C's closed block inside B: its parent is B. G follows F's closed
    // block inside E: its parent is E, although list position depth - 1 holds B.
    const std::string file = "HIERARCHY\n"
                             "ROOT A\n{\n\tOFFSET 1 2 3\n\tCHANNELS 0\n"
                             "\tJOINT B\n\t{\n\t\tOFFSET 0 1 0\n"
                             "\t\tJOINT C\n\t\t{\n\t\t\tOFFSET 0 2 0\n"
                             "\t\t\tEnd Site\n\t\t\t{\n\t\t\t\tOFFSET 9 9 9\n\t\t\t}\n\t\t}\n"
                             "\t\tJOINT D\n\t\t{\n\t\t\tOFFSET 0 3 0\n\t\t}\n"
                             "\t}\n"
                             "\tJOINT E\n\t{\n\t\tOFFSET 4 0 0\n"
                             "\t\tJOINT F\n\t\t{\n\t\t\tOFFSET 0 0 1\n"
                             "\t\t\tEnd Site\n\t\t\t{\n\t\t\t\tOFFSET 9 9 9\n\t\t\t}\n\t\t}\n"
                             "\t\tJOINT G\n\t\t{\n\t\t\tOFFSET 0 0 2\n\t\t}\n"
                             "\t}\n"
                             "}\n";
    const auto skeleton = ReadBvh(file);
    ASSERT_EQ(skeleton->BoneCount, 7);
    // Bones are listed in the order they appear in the file, A to G, so parents[i] belongs to the
    // bone named 'A' + i.
    const char* parents[] = {"", "A", "B", "B", "A", "E", "E"};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        const T3dsBone& bone = *skeleton->Bones[i];
        EXPECT_EQ(bone.Name, std::string(1, char('A' + i)));
        EXPECT_EQ(bone.ParentName, parents[i]);
        // The root has no parent object and an empty parent name; for the others the pointer and
        // the name must lead to the same bone.
        EXPECT_EQ(bone.Parent, i == 0 ? nullptr : skeleton->FindBone(parents[i]));
        // Joints without a CHANNELS line get the same code as "CHANNELS 0".
        EXPECT_EQ(bone.ChannelOrder, 0);
        ExpectVec(bone.Rotation, 0, 0, 0);
    }
    // End sites' offsets are no bone's: C and F keep their own.
    ExpectVec(skeleton->Bones[2]->Position, 0, 2, 0);
    ExpectVec(skeleton->Bones[5]->Position, 0, 0, 1);
    // Matrices chain the offsets: D = A + B + D, G = A + E + G.
    const clsMatrix& d = skeleton->Bones[3]->Matrix;
    // Elements 12 to 14 hold the translation. With no rotations the offsets simply add: (1, 2, 3)
    // + (0, 1, 0) + (0, 3, 0) = (1, 6, 3). For G it is (1, 2, 3) + (4, 0, 0) + (0, 0, 2) = (5, 2,
    // 5).
    ExpectVec({d[12], d[13], d[14]}, 1, 6, 3);
    const clsMatrix& g = skeleton->Bones[6]->Matrix;
    ExpectVec({g[12], g[13], g[14]}, 5, 2, 5);
}

TEST(ReadBvh, KeywordsInsideNamesAreNames) {
    // The names contain "root", "joint", "Frames" and "Offset", so a reader that searched lines
    // for keywords would take a name for one. No bone has channels, so the line for the one frame
    // is empty.
    const std::string file = "HIERARCHY\nROOT root_of_it\n{\n\tOFFSET 0 0 0\n\tCHANNELS 0\n"
                             "\tJOINT joint_Root\n\t{\n\t\tOFFSET 0 1 0\n\t\tCHANNELS 0\n"
                             "\t\tJOINT FramesOffset\n\t\t{\n\t\t\tOFFSET 0 1 0\n"
                             "\t\t\tCHANNELS 0\n\t\t}\n\t}\n}\nMOTION\nFrames: 1\n"
                             "Frame Time: 0.1\n\n";
    const auto skeleton = ReadBvh(file);
    ASSERT_EQ(skeleton->BoneCount, 3);
    EXPECT_EQ(skeleton->Bones[0]->Name, "root_of_it");
    EXPECT_EQ(skeleton->Bones[1]->Name, "joint_Root");
    EXPECT_EQ(skeleton->Bones[1]->ParentName, "root_of_it");
    EXPECT_EQ(skeleton->Bones[2]->Name, "FramesOffset");
    EXPECT_EQ(skeleton->Bones[2]->ParentName, "joint_Root");
    EXPECT_EQ(skeleton->FrameCount, 1);
}

// Compares a read skeleton with the joints and the value formula from the fixtures, so nothing has
// to be stored. frames is the count the reader should have kept, which may be lower than the
// number of frame lines in the file.
void ExpectMocapMotion(const TSkeleton& skeleton, int frames) {
    const std::vector<formats::Joint> joints = formats::MakeMocapSkeleton();
    // Guards the indexing of Bones below. ASSERT leaves this helper, not the test that called it.
    ASSERT_EQ(skeleton.BoneCount, static_cast<int>(joints.size()));
    EXPECT_EQ(skeleton.FrameCount, frames);
    EXPECT_EQ(skeleton.CurrentFrame, 0);
    for (std::size_t j = 0; j < joints.size(); ++j) {
        SCOPED_TRACE(joints[j].Name);
        const T3dsBone& bone = *skeleton.Bones[j];
        EXPECT_EQ(bone.Name, joints[j].Name);
        EXPECT_EQ(bone.ParentName, joints[j].Parent < 0 ? "" : joints[joints[j].Parent].Name);
        ExpectVec(bone.Position, joints[j].Offset.x, joints[j].Offset.y, joints[j].Offset.z);
        ASSERT_EQ(bone.PositionKeyCount, frames);
        ASSERT_EQ(bone.RotationKeys.size(), static_cast<std::size_t>(frames));
        const bool six = joints[j].Channels.size() == 6;
        // First, middle and last frame: 0, 1200 and 2399 for 2400 frames. A mistake that shifts
        // fields or lines a little per frame would show at the end.
        for (int f : {0, frames / 2, frames - 1}) {
            const int j32 = static_cast<int>(j);
            const int first = six ? 3 : 0; // the first rotation channel
            // The channel named "Xrotation", "Yrotation", "Zrotation" gives x, y, z.
            float rotation[3] = {};
            // The first letter picks the axis: 'X' - 'X' = 0, 'Y' gives 1, 'Z' gives 2. A
            // six-channel joint has its rotations in channels 3 to 5, so "Zrotation" as channel 3
            // fills rotation[2] with the fourth value.
            for (int c = first; c < first + 3; ++c)
                rotation[joints[j].Channels[c][0] - 'X'] = formats::MotionValue(f, j32, c);
            ExpectVec(bone.RotationKeys[f].Raw, rotation[0], rotation[1], rotation[2]);
            EXPECT_EQ(bone.RotationKeys[f].Frame, f + 1);
            if (six)
                ExpectVec(bone.PositionKeys[f].Raw, formats::MotionValue(f, j32, 0),
                          formats::MotionValue(f, j32, 1), formats::MotionValue(f, j32, 2));
            // Three-channel joints still have position keys, but with frame 0 because nothing was
            // read into them.
            EXPECT_EQ(bone.PositionKeys[f].Frame, six ? f + 1 : 0);
        }
    }
}

TEST(ReadBvh, MotionCaptureStyleFile) {
    // 19 joints (three with six channels, five end sites), 2400 frames.
    const std::string file = formats::WriteBvh(formats::MakeMocapSkeleton(), 2400);
    ExpectMocapMotion(*ReadBvh(file), 2400);
    // The same with CRLF line ends, read from a stream.
    std::string crlf;
    // If the carriage return stayed on the line, the last number of a frame line would end in a
    // character that is no part of a decimal number.
    for (char c : file)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    std::istringstream stream(crlf);
    TSkeleton skeleton;
    skeleton.ReadBvh(stream);
    ExpectMocapMotion(skeleton, 2400);
}

TEST(ReadBvh, FrameLinesBeyondTheCountAreIgnored) {
    // Five frame lines and a stray one, but "Frames: 3".
    const std::string file =
        formats::WriteBvh(formats::MakeMocapSkeleton(), 5, 3) + "not a frame\n  \n";
    const auto skeleton = ReadBvh(file);
    ExpectMocapMotion(*skeleton, 3);
}

TEST(ReadBvh, DamagedFilesAreRefusedNamingTheLine) {
    const std::string head = "HIERARCHY\nROOT A\n{\n\tOFFSET 0 0 0\n\tCHANNELS 3 Xrotation "
                             "Yrotation Zrotation\n\tJOINT B\n\t{\n\t\tOFFSET 0 1 0\n\t\t"
                             "CHANNELS 3 Xrotation Yrotation Zrotation\n\t}\n}\nMOTION\n";
    const std::string frames = "Frames: 2\nFrame Time: 0.1\n";
    const struct {
        std::string text;
        std::string refusal;
    } cases[] = {
        {head + frames + "1 2 3 4 5 6\n1 2 3 4 5\n",
         "line 16: frame 2 has 5 values, but the bones' channels need 6"},
        {head + frames + "1 2 3 4 5 6\n1 2 x 4 5 6\n", "line 16: \"x\" is not a decimal number"},
        {head + frames + "1 2 3 4 5 6\n1,5 2 3 4 5 6\n", "line 16: \"1,5\" is not a decimal"},
        {head + "Frames: 100\nFrame Time: 0.1\n1 2 3 4 5 6\n", "line 13: the frame count 100"},
        {head + "Frames: -1\n", "line 13: the frame count -1"},
        {head + "Frames 2\n", "line 13: the frame count has no ':'"},
        {"ROOT A\n{\n\tOFFSET 0 0\n}\n", "line 3: an offset needs three numbers"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The refusal is matched from the class and method on, with the line number included.
        ExpectRefusal([&] { ReadBvh(c.text); }, "TSkeleton->ReadBvh->" + c.refusal);
    }
}

TEST(ReadBvh, BonesWithoutChannelsCannotPromiseMoreKeysThanTheFileHolds) {
    // 3000 bones without channels and 3000 empty-valued frame lines would need
    // nine million keys from a file of some 30 kB: refused, nothing allocated.
    std::string file = "HIERARCHY\n";
    for (int b = 0; b < 3000; ++b)
        file += "ROOT r\n";
    file += "MOTION\nFrames: 3000\n";
    // As many frame lines as promised are present, so comparing the count with the lines left
    // cannot catch this file, and without channels there is no field count to check either. The
    // limit has to be on bones times frames, 3000 * 3000.
    for (int f = 0; f < 3000; ++f)
        file += "0\n";
    ExpectRefusal([&] { ReadBvh(file); }, "line 3004: 3000 bones of 3000 frames");
}

} // namespace
