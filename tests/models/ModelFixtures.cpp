// Builds the model test fixtures with the 3DS writer. Damaged files are put
// together chunk by chunk, valid around the one damaged part.
#include "tests/models/ModelFixtures.h"

using namespace writer3ds;

// Only the z side is fixed, from -1 to 1; x runs from x0 to x1, so calls with (-1, 0) and (0, 1)
// give two half-width strips side by side. Both triangles share the diagonal from corner 0 to
// corner 2. The mesh has no groups; a caller that needs a material adds them, naming faces 0 and
// 1.
writer3ds::Mesh MakeSquareMesh(const std::string& name, float x0, float x1) {
    Mesh m;
    m.Name = name;
    m.Vertices = {{x0, 0, -1}, {x0, 0, 1}, {x1, 0, 1}, {x1, 0, -1}};
    m.Indices = {0, 1, 2, 0, 2, 3};
    m.TexCoords = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    return m;
}

namespace {

// Vertices 4 to 7 are corners 0 to 3 raised to z = 1. Each side takes two consecutive faces: 0-1
// at z = 0, 2-3 at z = 1, 4-5 at y = 0, 6-7 at y = 1, 8-9 at x = 0, 10-11 at x = 1. Groups and
// smoothing values refer to faces by these numbers, and the culling test picks its near side as
// faces 6 and 7, so reordering the indices breaks them.
Mesh MakeCube(const std::string& name) {
    Mesh m;
    m.Name = name;
    m.Vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                  {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    // Counter-clockwise seen from outside, in the file's z-up axes.
    m.Indices = {0, 3, 2, 0, 2, 1, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                 3, 7, 6, 3, 6, 2, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};
    return m;
}

// A file holding only the given editor-level bytes: Main { Editor { ... } }.
std::vector<std::uint8_t> EditorFile(const std::vector<std::uint8_t>& editorContent) {
    ChunkWriter w;
    w.Begin(chunk::Main);
    w.Begin(chunk::Editor);
    w.Append(editorContent);
    w.End();
    w.End();
    return w.Take();
}

// Gives the object's bytes without the main and editor chunks around them, so that they can be
// joined with others before EditorFile wraps them.
std::vector<std::uint8_t> ObjectBytes(const Mesh& m) {
    ChunkWriter w;
    WriteObject(w, m);
    return w.Take();
}

std::vector<std::uint8_t> MaterialBytes(const std::string& name) {
    ChunkWriter w;
    Material m;
    m.Name = name;
    WriteMaterial(w, m);
    return w.Take();
}

// The mesh sets no groups or texture coordinates. The case that cuts four bytes off the end of the
// file relies on the face list coming last.
Mesh Triangle() {
    Mesh m;
    m.Name = "Tri";
    m.Vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    m.Indices = {0, 1, 2};
    return m;
}

// Object "Tri" whose triangle-mesh chunk holds the given bytes after a valid
// three-vertex list (or instead of it when withVertices is false).
std::vector<std::uint8_t> TriangleObjectWith(const std::vector<std::uint8_t>& extra,
                                             bool withVertices = true) {
    ChunkWriter w;
    w.Begin(chunk::NamedObject);
    w.String("Tri");
    w.Begin(chunk::TriangleMesh);
    if (withVertices) {
        w.Begin(chunk::VertexList);
        w.U16(3);
        for (float f : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f})
            w.F32(f);
        w.End();
    }
    w.Append(extra);
    w.End();
    w.End();
    return w.Take();
}

// A face list of the one triangle (0, 1, 2) followed by the given sub-chunks.
std::vector<std::uint8_t> FacesWith(const std::vector<std::uint8_t>& sub,
                                    std::uint16_t corner2 = 2) {
    // With the default corner2 the face fits a three-vertex mesh; 3 gives the first index outside
    // it.
    ChunkWriter w;
    w.Begin(chunk::FaceList);
    w.U16(1);
    w.U16(0);
    w.U16(1);
    w.U16(corner2);
    // Fourth word of the eight-byte face record; it is not a vertex index.
    w.U16(7);
    w.Append(sub);
    w.End();
    return w.Take();
}

// Adds nothing between the parts, so whole chunks joined here become siblings in the parent they
// are placed in.
std::vector<std::uint8_t> Concat(std::initializer_list<std::vector<std::uint8_t>> parts) {
    std::vector<std::uint8_t> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Writes just the six header bytes, with the length exactly as given and no body. Lengths count
// the header itself, so anything below 6 is impossible and 8 claims two bytes of data.
std::vector<std::uint8_t> Header(std::uint16_t id, std::uint32_t length) {
    ChunkWriter w;
    w.RawHeader(id, length);
    return w.Take();
}

// A negative claimedCount writes the true number of faces. Any other value is written in its place
// while the faces stay as given: Group("A", {0}, 40) claims 40 faces and holds one.
std::vector<std::uint8_t> Group(const std::string& material, std::vector<std::uint16_t> faces,
                                int claimedCount = -1) {
    ChunkWriter w;
    w.Begin(chunk::MaterialGroup);
    w.String(material);
    w.U16(static_cast<std::uint16_t>(claimedCount < 0 ? faces.size() : claimedCount));
    for (auto f : faces)
        w.U16(f);
    w.End();
    return w.Take();
}

// The count and the amount of data are independent. A vertex takes 12 bytes, so count 100 with 36
// bytes claims 100 vertices where 3 fit.
std::vector<std::uint8_t> CountedLeaf(std::uint16_t id, std::uint16_t count,
                                      std::size_t dataBytes) {
    ChunkWriter w;
    w.Begin(id);
    w.U16(count);
    for (std::size_t i = 0; i < dataBytes; ++i)
        w.U8(0);
    w.End();
    return w.Take();
}

// Every header holds the next one and ends at the end of the file: depth 3 gives lengths 18, 12
// and 6. All the lengths are consistent, so the depth alone is what the reader has to cope with.
std::vector<std::uint8_t> DeepNesting(int depth) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < depth; ++i) {
        const std::uint32_t length = static_cast<std::uint32_t>(6 * (depth - i));
        ChunkWriter w;
        w.RawHeader(chunk::Main, length);
        bytes.insert(bytes.end(), w.Bytes().begin(), w.Bytes().end());
    }
    return bytes;
}

// Every group names the same face and the same undefined material, both of which are accepted, so
// only the number of groups decides between loading and refusal.
std::vector<std::uint8_t> ManyGroups(int groups) {
    std::vector<std::uint8_t> sub;
    for (int i = 0; i < groups; ++i) {
        const auto g = Group("G", {0});
        sub.insert(sub.end(), g.begin(), g.end());
    }
    return EditorFile(TriangleObjectWith(FacesWith(sub)));
}

} // namespace

writer3ds::Scene MakeCubeScene() {
    Scene s;
    Material steel;
    steel.Name = "Steel";
    steel.Diffuse = {0.6f, 0.6f, 0.7f};
    s.Materials.push_back(steel);
    Mesh cube = MakeCube("Cube");
    cube.Groups = {{"Steel", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}};
    s.Meshes.push_back(cube);
    return s;
}

writer3ds::Scene MakeFullScene() {
    Scene s;
    s.Version = 7;
    s.MasterScale = 10.0f;

    Material opaque;
    opaque.Name = "Opaque";
    opaque.Ambient = {0.1f, 0.2f, 0.3f};
    opaque.Diffuse = {0.4f, 0.5f, 0.6f};
    opaque.Specular = {0.7f, 0.8f, 0.9f};
    Material glass;
    glass.Name = "Glass";
    glass.ColoursAsBytes = true;
    // Whole multiples of 1/255 (51, 102 and 255), so storing the colour as bytes loses nothing and
    // a test can expect 0.2, 0.4 and 1.
    glass.Diffuse = {51 / 255.0f, 102 / 255.0f, 1.0f};
    glass.TransparencyPercent = 25;
    Material chrome;
    chrome.Name = "Chrome";
    chrome.TwoSided = true;
    chrome.TextureFile = "CHROME.TGA";
    // The scales, offsets and angle all differ, so a reader that mixes up two of them gives a
    // visibly wrong value.
    chrome.MapUScale = 2.0f;
    chrome.MapVScale = 3.0f;
    chrome.MapUOffset = 0.25f;
    chrome.MapVOffset = 0.5f;
    chrome.MapAngle = 45.0f;
    chrome.BumpFile = "bump.jpg";
    chrome.BumpPercent = 50;
    s.Materials = {opaque, glass, chrome};

    Mesh box = MakeCube("Box");
    box.TexCoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0.5f}, {1, 0.5f}, {0.5f, 1}, {0.5f, 0}};
    // Faces 10 and 11 are in no group; the first group's name differs in case.
    box.Groups = {{"opaque", {0, 1, 2, 3, 4, 5}}, {"Glass", {6, 7, 8, 9}}};
    // One value per face. The two faces of a side share a bit and different sides share none, so
    // smoothing must not cross the cube's edges.
    box.SmoothingGroups = {1, 1, 2, 2, 4, 4, 8, 8, 16, 16, 32, 32};
    // The axes are the identity and only the origin is moved, to (5, 6, 7).
    box.Frame = LocalFrame{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {5, 6, 7}};
    box.Pivot = Vec3{1, 2, 3};

    Mesh lamp;
    lamp.Name = "Lamp";
    lamp.Kind = ObjectKind::Light;
    Mesh eye;
    eye.Name = "Eye";
    eye.Kind = ObjectKind::Camera;
    s.Meshes = {box, lamp, eye};
    return s;
}

// Each entry gives name, bytes, expected message part, then mesh and material counts. Refused
// files leave the counts at -1. In files that load, the valid triangle and material placed around
// the damage act as markers: the counts show which parts the reader still reached.
std::vector<TDamaged3ds> MakeDamaged3dsFiles() {
    const auto tri = ObjectBytes(Triangle());
    const auto mat = MaterialBytes("A");
    std::vector<TDamaged3ds> files;

    // Headers that cannot be followed: the scan of their container ends there.
    files.push_back(
        {"header length below 6", EditorFile(Concat({mat, Header(0x1234, 3), tri})), "", 0, 1});
    // A length of 0 would never move the scan forward. As in the case before, the material ahead
    // of the header is kept and the triangle after it is lost, hence 0 meshes and 1 material.
    files.push_back(
        {"header length 0", EditorFile(Concat({mat, Header(0x4000, 0), tri})), "", 0, 1});
    {
        // An unknown chunk claiming more than its parent holds: the parent ends,
        // and the next editor block is still read.
        ChunkWriter w;
        w.Begin(chunk::Main);
        w.Begin(chunk::Editor);
        w.Append(mat);
        w.RawHeader(0x1234, 100000);
        w.End();
        w.Begin(chunk::Editor);
        w.Append(tri);
        w.End();
        w.End();
        // The material comes from the first editor block, ahead of the bad header, and the mesh
        // from the second.
        files.push_back({"chunk runs past its parent", w.Take(), "", 1, 1});
    }
    {
        ChunkWriter w;
        // The largest 32-bit length, so adding it to a position can overflow 32 bits. The editor
        // chunk that follows must still be read as the content of the main chunk, giving one mesh.
        w.RawHeader(chunk::Main, 0xFFFFFFFF);
        w.Begin(chunk::Editor);
        w.Append(tri);
        w.End();
        files.push_back({"main chunk runs past the file", w.Take(), "", 1, 0});
    }
    files.push_back({"empty file", {}, "", 0, 0});
    // One byte short of a chunk header.
    files.push_back({"five bytes", {0x4D, 0x4D, 0x10, 0, 0}, "", 0, 0});
    files.push_back({"deep nesting", DeepNesting(30000), "", 0, 0});

    // Counts larger than the data left.
    files.push_back(
        {"vertex count larger than its chunk",
         EditorFile(TriangleObjectWith(CountedLeaf(chunk::VertexList, 100, 36), false)),
         "Vertex list of mesh \"Tri\": count 100 is larger than the 3 the chunk holds"});
    // Eight bytes hold one face, against a count of 9.
    files.push_back({"face count larger than its chunk",
                     EditorFile(TriangleObjectWith(CountedLeaf(chunk::FaceList, 9, 8))),
                     "Face list of mesh \"Tri\": count 9"});
    // A coordinate pair takes eight bytes, so 16 bytes hold two of the three claimed.
    files.push_back({"texture coordinate count larger than its chunk",
                     EditorFile(TriangleObjectWith(CountedLeaf(chunk::TexCoords, 3, 16))),
                     "Texture coordinates of mesh \"Tri\": count 3"});
    files.push_back({"group count larger than its chunk",
                     EditorFile(Concat({mat, TriangleObjectWith(FacesWith(Group("A", {0}, 40)))})),
                     "Material group \"A\" of mesh \"Tri\": count 40"});
    // The length leaves two bytes for data, while the single face needs a four-byte value.
    files.push_back({"smoothing groups shorter than the faces",
                     EditorFile(TriangleObjectWith(FacesWith(Header(chunk::SmoothingGroups, 8)))),
                     "Smoothing groups of mesh \"Tri\": count 1"});
    {
        ChunkWriter w;
        w.Begin(chunk::Main);
        w.Begin(chunk::Version);
        w.U16(3); // two of its four bytes
        w.End();
        w.End();
        files.push_back({"version chunk too short", w.Take(), "Chunk 0x0002 ends before"});
    }
    {
        auto bytes = EditorFile(tri);
        bytes.resize(bytes.size() - 4); // cut inside the face list's one triangle
        files.push_back({"file cut inside the face list", bytes, "Face list of mesh \"Tri\""});
    }
    {
        ChunkWriter w;
        w.Begin(chunk::NamedObject);
        w.Append({'T', 'r', 'i'});
        w.End();
        files.push_back({"name without terminating zero", EditorFile(w.Take()),
                         "Chunk 0x4000 holds a name without its terminating zero"});
    }

    // Indices and face numbers outside their mesh.
    files.push_back({"index at vertex count", EditorFile(TriangleObjectWith(FacesWith({}, 3))),
                     "Mesh \"Tri\": face 1 uses vertex 3, but the mesh has 3 vertices"});
    // With no vertex list even corner 0 is out of range. The message numbers faces from 1 but
    // vertices from 0.
    files.push_back({"faces without vertices", EditorFile(TriangleObjectWith(FacesWith({}), false)),
                     "face 1 uses vertex 0, but the mesh has 0 vertices"});
    // Group entries count faces from 0, so 1 is the first number outside a mesh of one face. This
    // message shows the number as stored.
    files.push_back({"group names a missing face",
                     EditorFile(Concat({mat, TriangleObjectWith(FacesWith(Group("A", {1})))})),
                     "Material group \"A\" of mesh \"Tri\" names face 1, but the mesh has 1"});
    files.push_back({"more than 255 groups", ManyGroups(256),
                     "Mesh \"Tri\" has more than 255 material groups"});
    // The highest accepted number of groups, paired with the refused 256 above. No material "G" is
    // defined, hence the material count of 0.
    files.push_back({"255 groups", ManyGroups(255), "", 1, 0});

    // Chunks addressing a mesh or material before one exists are ignored.
    {
        ChunkWriter w;
        w.Begin(chunk::TriangleMesh);
        w.Append(CountedLeaf(chunk::VertexList, 0, 0));
        w.End();
        // These faces use vertices 0 to 2 and would be refused in a mesh without vertices, so the
        // chunk has to be skipped before its indices are checked.
        w.Append(FacesWith(Group("A", {0})));
        w.Append(CountedLeaf(chunk::TexCoords, 0, 0));
        w.Begin(chunk::Light);
        w.End();
        files.push_back(
            {"mesh chunks before any mesh", EditorFile(Concat({w.Take(), tri})), "", 1, 0});
    }
    {
        // These chunks stand directly in the editor chunk, ahead of the first material. They must
        // neither create a material nor fail, so just "A" is counted.
        ChunkWriter w;
        w.Begin(chunk::Diffuse);
        w.Begin(chunk::ColourFloat);
        for (int i = 0; i < 3; ++i)
            w.F32(1);
        w.End();
        w.End();
        w.Begin(chunk::Transparency);
        w.Begin(chunk::Percentage);
        w.U16(50);
        w.End();
        w.End();
        w.Begin(chunk::TwoSided);
        w.End();
        w.Begin(chunk::TextureMap);
        w.Begin(chunk::MapFile);
        w.String("x.tga");
        w.End();
        w.End();
        w.Begin(chunk::MapUScale);
        w.F32(2);
        w.End();
        w.Begin(chunk::BumpMap);
        w.End();
        files.push_back(
            {"material chunks before any material", EditorFile(Concat({w.Take(), mat})), "", 0, 1});
    }
    {
        // Two triangle-mesh chunks in one object must not count it twice.
        ChunkWriter w;
        w.Begin(chunk::NamedObject);
        w.String("Twice");
        w.Begin(chunk::TriangleMesh);
        w.End();
        w.Begin(chunk::TriangleMesh);
        w.End();
        w.End();
        files.push_back({"object with two triangle meshes", EditorFile(w.Take()), "", 1, 0});
    }
    {
        // Pivots for a node counter of 0 and for more nodes than meshes.
        ChunkWriter w;
        w.Begin(chunk::Main);
        w.Begin(chunk::Editor);
        w.Append(tri);
        w.End();
        w.Begin(chunk::Keyframer);
        // This pivot stands outside any object node. The three nodes after it outnumber the single
        // mesh, so a lookup by node number must be checked at both ends.
        w.Begin(chunk::Pivot);
        w.F32(1);
        w.F32(1);
        w.F32(1);
        w.End();
        for (int node = 0; node < 3; ++node) {
            w.Begin(chunk::ObjectNode);
            w.Begin(chunk::Pivot);
            w.F32(0);
            w.F32(0);
            w.F32(0);
            w.End();
            w.End();
        }
        w.End();
        w.End();
        files.push_back({"pivots without their mesh", w.Take(), "", 1, 0});
    }
    // The face number is valid and only the name is unknown, which is no reason to refuse the
    // file; the mesh and material "A" both load.
    files.push_back({"group names an undefined material",
                     EditorFile(Concat({mat, TriangleObjectWith(FacesWith(Group("Nope", {0})))})),
                     "", 1, 1});
    {
        Mesh flat;
        flat.Name = "Flat";
        flat.Vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}};
        flat.Indices = {0, 1, 2, 0, 1, 3}; // the second triangle lies on a line
        // Vertices 0, 1 and 3 lie at x = 0, 1 and 2 on one axis, so the cross product of the edges
        // is zero. The first triangle is sound, which makes the message name face 2, counted from
        // 1.
        files.push_back({"degenerate triangle", EditorFile(ObjectBytes(flat)),
                         "Zero normalvector encountered, in mesh \"Flat\" at face no.2"});
    }
    return files;
}
