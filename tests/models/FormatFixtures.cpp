// Builds the text, binary and BVH fixtures of the model tests and fuzz seeds.
// Numbers are written with printf's %f as the modeller's export does.
#include "tests/models/FormatFixtures.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace formats {

namespace {

// Turns small in-memory models and joint lists into the bytes of three formats: a text model, a
// binary model and a BVH motion file. MakeModel and MakeMocapSkeleton supply the data, and
// WriteText, WriteBinary and WriteBvh walk it in file order through the helpers for each part.
// Element counts come from the vectors themselves, so they agree with what follows; the frame
// count of a BVH file can be overridden.
std::string Format(const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    // Output beyond 255 characters is cut off without an error, so names formatted through here
    // must stay short.
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    return buffer;
}

std::string Line(const std::string& s) {
    return s + "\r\n";
}

std::string Quoted(const std::string& s) {
    return Line("\"" + s + "\"");
}

std::string Triple(const Vec3& v) {
    return Format("%f %f %f", v.x, v.y, v.z);
}

std::string TextMesh(const Mesh& m) {
    std::string s = Line(Format("\"%s\" 0 %d", m.Name.c_str(), m.Material));
    s += Line(std::to_string(m.Vertices.size()));
    for (const Vertex& v : m.Vertices)
        s += Line(Format("0 %f %f %f %f %f %d", v.x, v.y, v.z, v.u, v.v, v.Bone));
    s += Line(std::to_string(m.Normals.size()));
    for (const Vec3& n : m.Normals)
        s += Line(Triple(n));
    s += Line(std::to_string(m.Triangles.size()));
    // Only the mesh's material reaches the text form; a triangle's own Material is used by
    // BinaryMesh alone.
    for (const Triangle& t : m.Triangles)
        s += Line(Format("0 %d %d %d %d %d %d 1", t.Vertices[0], t.Vertices[1], t.Vertices[2],
                         t.Normals[0], t.Normals[1], t.Normals[2]));
    return s;
}

std::string TextMaterial(const Material& m) {
    std::string s = Quoted(m.Name);
    s += Line(Triple(m.Ambient) + " 1.000000");
    // Alpha travels as the fourth number of the diffuse line, while the other colour lines end in
    // a constant.
    s += Line(Triple(m.Diffuse) + Format(" %f", m.Alpha));
    s += Line(Triple(m.Specular) + " 1.000000");
    s += Line("0.000000 0.000000 0.000000 1.000000");
    s += Line("0.000000");
    s += Line(Format("%f", m.Seventh));
    return s + Quoted(m.Texture) + Quoted(m.AlphaMap);
}

std::string TextKeys(const std::vector<Key>& keys) {
    std::string s = Line(std::to_string(keys.size()));
    for (const Key& k : keys)
        s += Line(Format("%f ", k.Time) + Triple(k.Value));
    return s;
}

std::string TextBone(const Bone& b) {
    std::string s = Quoted(b.Name) + Quoted(b.Parent);
    s += Line("8 " + Triple(b.Position) + " " + Triple(b.Rotation));
    return s + TextKeys(b.PositionKeys) + TextKeys(b.RotationKeys);
}

void WriteVec3(BinaryWriter& w, const Vec3& v) {
    w.Float(v.x);
    w.Float(v.y);
    w.Float(v.z);
}

void BinaryMesh(BinaryWriter& w, const Mesh& m) {
    w.Text(m.Name);
    w.Int(m.Material);
    w.Int(static_cast<std::int32_t>(m.Vertices.size()));
    for (const Vertex& v : m.Vertices) {
        WriteVec3(w, {v.x, v.y, v.z});
        w.Float(v.u);
        w.Float(v.v);
        w.Int(v.Bone);
    }
    w.Int(static_cast<std::int32_t>(m.Normals.size()));
    for (const Vec3& n : m.Normals)
        WriteVec3(w, n);
    // The count is of corners, not triangles: 12 triangles give 36, followed by 36 pairs of vertex
    // and normal index.
    w.Int(static_cast<std::int32_t>(3 * m.Triangles.size()));
    for (const Triangle& t : m.Triangles)
        for (int k = 0; k < 3; ++k) {
            w.Int(t.Vertices[k]);
            w.Int(t.Normals[k]);
        }
    // Materials follow in a list of their own after all corners, one per triangle. -1 means the
    // mesh's material, so the box writes ten times 1 and then twice 2.
    for (const Triangle& t : m.Triangles)
        w.Int(t.Material == -1 ? m.Material : t.Material);
}

// The field order differs from TextMaterial: alpha comes straight after diffuse, and Seventh is
// last, behind the two texture names.
void BinaryMaterial(BinaryWriter& w, const Material& m) {
    w.Text(m.Name);
    WriteVec3(w, m.Ambient);
    WriteVec3(w, m.Diffuse);
    w.Float(m.Alpha);
    WriteVec3(w, m.Specular);
    w.Text(m.Texture);
    w.Text(m.AlphaMap);
    w.Float(m.Seventh);
}

Mesh MakeBox() {
    Mesh m;
    m.Name = "Box 01";
    m.Material = 1;
    // The last number of each vertex is its bone index. The mix of 0, 1 and -1 covers two bones as
    // well as the value -1.
    m.Vertices = {{-1, -1, -1, 0, 0.25f, 0}, {1, -1, -1, 1, 0.25f, 0}, {1, 1, -1, 1, 0.75f, 1},
                  {-1, 1, -1, 0, 0.75f, 1},  {-1, -1, 1, 0, 0, -1},    {1, -1, 1, 1, 0, -1},
                  {1, 1, 1, 1, 1, 1},        {-1, 1, 1, 0, 1, 0}};
    m.Normals = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}};
    const int corners[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                                {3, 7, 6}, {3, 6, 2}, {0, 4, 7}, {0, 7, 3}, {1, 2, 6}, {1, 6, 5}};
    for (int t = 0; t < 12; ++t) {
        // Consecutive pairs of triangles form one face and share its normal: triangles 10 and 11
        // use normal 5, (1, 0, 0), and are also the two that override the mesh's material.
        const int n = t / 2;
        m.Triangles.push_back(
            {{corners[t][0], corners[t][1], corners[t][2]}, {n, n, n}, t >= 10 ? 2 : -1});
    }
    return m;
}

Mesh MakeFloor() {
    Mesh m;
    m.Name = "Floor";
    m.Vertices = {{-5, -2, -5, 0, 0}, {5, -2, -5, 1, 0}, {5, -2, 5, 1, 1}, {-5, -2, 5, 0, 1}};
    m.Normals = {{0, 1, 0}};
    m.Triangles = {{{0, 2, 1}, {0, 0, 0}}, {{0, 3, 2}, {0, 0, 0}}};
    return m;
}

void WriteJoint(const std::vector<Joint>& joints, int j, int depth, std::string& out, int& next) {
    // The motion rows follow list order, while a BVH file assigns columns in the order joints
    // appear in the hierarchy, so both must be the same. With parents -1, 0, 0, 1 the walk reaches
    // joint 3 when 2 is due, and throws. The counter is shared by the whole recursion.
    if (j != next++)
        throw std::logic_error("joints must be listed depth-first");
    const std::string indent(depth, '\t');
    const Joint& joint = joints[j];
    out += indent + (joint.Parent < 0 ? "ROOT " : "JOINT ") + joint.Name + "\n";
    out += indent + "{\n";
    out += indent + "\tOFFSET " + Triple(joint.Offset) + "\n";
    out += indent + "\tCHANNELS " + std::to_string(joint.Channels.size());
    for (const std::string& channel : joint.Channels)
        out += " " + channel;
    out += "\n";
    // Scanning upwards visits siblings in list order, which the check on entry depends on.
    for (int child = 0; child < static_cast<int>(joints.size()); ++child)
        if (joints[child].Parent == j)
            WriteJoint(joints, child, depth + 1, out, next);
    // An end site has an offset but no channels, so it adds no motion column and does not advance
    // the counter.
    if (joint.EndSite)
        out += indent + "\tEnd Site\n" + indent + "\t{\n" + indent + "\t\tOFFSET 0.000000 " +
               "2.500000 0.000000\n" + indent + "\t}\n";
    out += indent + "}\n";
}

} // namespace

void BinaryWriter::Int(std::int32_t v) {
    // Lowest byte first, whatever the host's byte order: 1 becomes 01 00 00 00. Shifting the
    // unsigned value keeps negative numbers well defined, and -1 gives four FF bytes.
    for (int i = 0; i < 4; ++i)
        Bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
}

void BinaryWriter::Float(float v) {
    std::int32_t bits;
    // Copies the bit pattern, not the rounded value, so Int can write the float's own four bytes.
    std::memcpy(&bits, &v, 4);
    Int(bits);
}

void BinaryWriter::Text(const std::string& s) {
    // The length in bytes goes first and no terminator follows, so an empty string is just four
    // zero bytes.
    Int(static_cast<std::int32_t>(s.size()));
    Raw(s);
}

void BinaryWriter::Raw(const std::string& s) {
    Bytes.insert(Bytes.end(), s.begin(), s.end());
}

Model MakeModel() {
    Model model;
    // The box refers to materials 1 and 2 by position, so the material list below must keep its
    // order.
    model.Meshes = {MakeBox(), MakeFloor()};
    const Material matte{
        .Name = "Matte", .Ambient = {0.2f, 0.2f, 0.2f}, .Diffuse = {0.8f, 0.8f, 0.8f}};
    const Material glass{.Name = "Glass pane",
                         .Ambient = {0, 0.5f, 0},
                         .Diffuse = {0.1f, 0.2f, 0.3f},
                         .Specular = {0.5f, 0.5f, 0.5f},
                         .Alpha = 0.5f,
                         .Seventh = 0.25f,
                         .Texture = "Glass.BMP",
                         .AlphaMap = "glass_alpha.bmp"};
    const Material gold{
        .Name = "Gold", .Diffuse = {1, 0.8f, 0}, .Specular = {1, 1, 1}, .Seventh = 1};
    model.Materials = {matte, glass, gold};
    Bone hip{.Name = "hip", .Position = {0, 1, 0}};
    // The two key lists differ in length and times, and some times are not whole numbers; knee has
    // rotation keys only and foot has none.
    hip.PositionKeys = {{1, {0, 0, 0}}, {2.6f, {0, 0.5f, 0}}};
    hip.RotationKeys = {{1, {0, 0, 0}}, {2.5f, {0.1f, 0, 0}}, {3.5f, {0.2f, 0, 0}}};
    Bone knee{
        .Name = "knee", .Parent = "hip", .Position = {0, -0.5f, 0}, .Rotation = {0, 0, 1.570796f}};
    knee.RotationKeys = {{10, {0, 0, 1}}};
    // This parent matches "knee" only when case is ignored.
    const Bone foot{.Name = "foot", .Parent = "KNEE", .Position = {1, 0, 0}};
    model.Bones = {hip, knee, foot};
    return model;
}

std::string WriteText(const Model& model) {
    std::string s = Line("// MilkShape 3D ASCII") + Line("");
    s += Line(Format("Frames: %d", model.Frames)) + Line(Format("Frame: %d", model.Frame));
    s += Line("") + Line(Format("Meshes: %zu", model.Meshes.size()));
    for (const Mesh& m : model.Meshes)
        s += TextMesh(m);
    s += Line("") + Line(Format("Materials: %zu", model.Materials.size()));
    for (const Material& m : model.Materials)
        s += TextMaterial(m);
    s += Line("") + Line(Format("Bones: %zu", model.Bones.size()));
    for (const Bone& b : model.Bones)
        s += TextBone(b);
    return s + Line("GroupComments: 0") + Line("MaterialComments: 0") + Line("BoneComments: 0") +
           Line("ModelComment: 0");
}

// Bones and frame numbers have no place in this form, so only meshes and materials survive. The
// opening mark is written raw, without the length that precedes other strings.
std::vector<std::uint8_t> WriteBinary(const Model& model) {
    BinaryWriter w;
    w.Raw("qzv");
    w.Int(static_cast<std::int32_t>(model.Meshes.size()));
    for (const Mesh& m : model.Meshes)
        BinaryMesh(w, m);
    w.Int(static_cast<std::int32_t>(model.Materials.size()));
    for (const Material& m : model.Materials)
        BinaryMaterial(w, m);
    return w.Bytes;
}

std::vector<Joint> MakeMocapSkeleton() {
    const std::vector<std::string> zxy = {"Zrotation", "Xrotation", "Yrotation"};
    const std::vector<std::string> zyx = {"Zrotation", "Yrotation", "Xrotation"};
    const std::vector<std::string> xyz = {"Xrotation", "Yrotation", "Zrotation"};
    const std::vector<std::string> yzx = {"Yrotation", "Zrotation", "Xrotation"};
    const std::vector<std::string> yxz = {"Yrotation", "Xrotation", "Zrotation"};
    const std::vector<std::string> xzy = {"Xrotation", "Zrotation", "Yrotation"};
    // Puts three position channels ahead of the rotations, for joints that also move.
    auto six = [](const std::vector<std::string>& rotations) {
        std::vector<std::string> c = {"Xposition", "Yposition", "Zposition"};
        c.insert(c.end(), rotations.begin(), rotations.end());
        return c;
    };
    // The second value is the parent's index in this same list, so inserting a joint shifts the
    // later parents and the end-site indices below. The joints use all six rotation orders, and
    // three of them have six channels, which makes 16 * 3 + 3 * 6 = 66 numbers per frame.
    std::vector<Joint> joints = {
        {"Hips", -1, six(zxy)},    {"LeftUpLeg", 0, zxy},      {"LeftLeg", 1, zxy},
        {"LeftFoot", 2, zxy},      {"RightUpLeg", 0, zxy},     {"RightLeg", 4, zxy},
        {"RightFoot", 5, zxy},     {"Spine", 0, zyx},          {"Chest", 7, zyx},
        {"Neck", 8, xyz},          {"Head", 9, xyz},           {"LeftShoulder", 8, yzx},
        {"LeftArm", 11, six(xzy)}, {"LeftForeArm", 12, yxz},   {"LeftHand", 13, yxz},
        {"RightShoulder", 8, yzx}, {"RightArm", 15, six(zyx)}, {"RightForeArm", 16, xzy},
        {"RightHand", 17, xzy},
    };
    for (std::size_t j = 0; j < joints.size(); ++j) {
        // Offsets vary with the index: joint 5 gets (1, 6, -0.25).
        joints[j].Offset = {0.5f * static_cast<float>(j % 3), 1.0f + static_cast<float>(j),
                            -0.25f * static_cast<float>(j % 2)};
        // These are the joints without children.
        joints[j].EndSite = j == 3 || j == 6 || j == 10 || j == 14 || j == 18;
    }
    return joints;
}

float MotionValue(int f, int j, int c) {
    // For non-negative arguments the result runs from -180 to 179.75 in steps of 0.25, which two
    // decimals print exactly. Frame 1, joint 2, channel 1 gives 48 * 0.25 - 180 = -168.
    return static_cast<float>((f * 31 + j * 7 + c * 3) % 1440) * 0.25f - 180.0f;
}

std::string WriteBvh(const std::vector<Joint>& joints, int frames, int declaredFrames) {
    std::string out = "HIERARCHY\n";
    int next = 0;
    // Each root starts its own tree, but the counter runs on across them, so a second root must
    // follow all descendants of the first.
    for (int j = 0; j < static_cast<int>(joints.size()); ++j)
        if (joints[j].Parent < 0)
            WriteJoint(joints, j, 0, out, next);
    // A negative declaredFrames means the true count. Any other value is written as it stands, so
    // frames = 2 with declaredFrames = 5 announces five frames above two rows.
    out += "MOTION\nFrames: " + std::to_string(declaredFrames < 0 ? frames : declaredFrames) +
           "\nFrame Time: 0.008333\n";
    for (int f = 0; f < frames; ++f) {
        for (int j = 0; j < static_cast<int>(joints.size()); ++j)
            for (int c = 0; c < static_cast<int>(joints[j].Channels.size()); ++c)
                out += Format("%.2f ", MotionValue(f, j, c));
        out += "\n";
    }
    return out;
}

void WriteTextFile(const std::filesystem::path& path, const std::string& text) {
    // Binary mode keeps the line ends exactly as built, both "\r\n" and "\n".
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // A failed open leaves the stream in a failed state, so this one test covers opening as well
    // as the insertion.
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace formats
