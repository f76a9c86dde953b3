// The binary model reader on files written by the tests: fields, map names whose
// length is 1, other signatures, files cut short, and counts that promise more
// than the file holds.
#include "models/gl3ds.h"
#include "tests/models/FormatFixtures.h"
#include "tests/models/ModelChecks.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Textures are switched off before reading, so the map names in the file are not looked up on
// disk. A refusal passes through to the caller as an exception.
std::unique_ptr<TAll3dsMesh> ReadBinary(const std::vector<std::uint8_t>& bytes) {
    auto model = std::make_unique<TAll3dsMesh>();
    model->NoTextures = true;
    model->ReadBinary(std::span<const std::uint8_t>(bytes));
    return model;
}

TEST(ReadBinary, MeshesAndMaterials) {
    const auto model = ReadBinary(formats::WriteBinary(formats::MakeModel()));
    ASSERT_EQ(model->MeshCount, 2);
    const T3dsMesh& box = *model->GetMesh(0);
    EXPECT_EQ(box.Name, "Box 01");
    EXPECT_EQ(box.Id, 1);
    ASSERT_EQ(box.VertexCount, 8);
    ASSERT_EQ(box.IndexCount, 36);
    ExpectVec(box.GetVertex(6), 1, 1, 1);
    EXPECT_FLOAT_EQ(box.TexCoords[0].v, 0.25f); // as read, not turned over
    EXPECT_EQ(box.VertexBones, (std::vector<int32_t>{0, 0, 1, 1, -1, -1, 1, 0}));
    // Normals have their own index list in this format: six normals, one per side of the box,
    // serve 36 corners. The 3DS reader instead keeps one normal per vertex.
    EXPECT_EQ(box.Normals.size(), 6u);
    EXPECT_EQ(box.NormalIndices[35], 5);
    EXPECT_EQ(box.GetIndex(1), 2);
    // One material per triangle: the last two are "Gold".
    std::vector<uint16_t> faces(12, 1);
    faces[10] = faces[11] = 2;
    EXPECT_EQ(box.FaceMaterials, faces);
    EXPECT_EQ(model->GetMesh(1)->FaceMaterials, (std::vector<uint16_t>{65535, 65535}));
    ExpectVec(model->BoundsMin, -5, -2, -5);
    EXPECT_EQ(model->DrawOrder, (std::vector<int32_t>{1, 0}));

    ASSERT_EQ(model->MaterialCount, 3);
    const T3dsMaterial& glass = *model->GetMaterial(1);
    EXPECT_EQ(glass.Name, "Glass pane");
    ExpectVec(glass.Ambient, 0, 0.5f, 0);
    ExpectVec(glass.Diffuse, 0.1f, 0.2f, 0.3f);
    EXPECT_FLOAT_EQ(glass.Alpha, 0.5f);
    ExpectVec(glass.Specular, 0.5f, 0.5f, 0.5f);
    EXPECT_TRUE(glass.HasTexture);
    EXPECT_EQ(glass.TextureFile, "Glass.BMP");
    EXPECT_TRUE(glass.HasBumpMap);
    EXPECT_EQ(glass.BumpFile, "glass_alpha.bmp");
    EXPECT_FLOAT_EQ(glass.BumpAmount, 0.25f);
    // The colour flags stay 0, so drawing takes half the diffuse colour as ambient.
    EXPECT_FALSE(glass.HasAmbient || glass.HasDiffuse || glass.HasSpecular);
    EXPECT_FALSE(model->GetMaterial(0)->HasTexture);
}

TEST(ReadBinary, MapNameOfLengthOneHasNoBytes) {
    formats::BinaryWriter w;
    w.Raw("qzv");
    w.Int(0); // no meshes
    w.Int(1);
    w.Text("Odd");
    for (int i = 0; i < 10; ++i)
        w.Float(0.5f); // ambient, diffuse, alpha, specular
    // If the reader took a byte here, the next length would start one byte late, and neither
    // "bump" nor the amount after it would be read correctly.
    w.Int(1);          // texture name length 1: no byte follows
    w.Int(4);
    w.Raw("bump");
    w.Float(0.125f);
    const auto model = ReadBinary(w.Bytes);
    ASSERT_EQ(model->MaterialCount, 1);
    const T3dsMaterial& m = *model->GetMaterial(0);
    EXPECT_FALSE(m.HasTexture);
    EXPECT_EQ(m.TextureFile, "");
    EXPECT_TRUE(m.HasBumpMap);
    EXPECT_EQ(m.BumpFile, "bump");
    EXPECT_FLOAT_EQ(m.BumpAmount, 0.125f);
}

TEST(ReadBinary, AnotherSignatureLoadsNothing) {
    auto bytes = formats::WriteBinary(formats::MakeModel());
    for (const char* signature : {"QZV", "qzw", "\0zv"}) {
        SCOPED_TRACE(signature);
        // Exactly three bytes are copied, whatever they are, so the literal starting with a zero
        // byte works too. The rest of the file stays valid, which leaves the signature as the one
        // reason to load nothing.
        std::copy(signature, signature + 3, bytes.begin());
        const auto model = ReadBinary(bytes);
        EXPECT_EQ(model->MeshCount, 0);
        EXPECT_TRUE(model->Meshes.empty());
        EXPECT_EQ(model->MaterialCount, 0);
    }
    // Two bytes are less than a signature. That is treated like another signature, not refused
    // with an exception.
    EXPECT_EQ(ReadBinary({'q', 'z'})->MeshCount, 0);
}

TEST(ReadBinary, FixedFieldsCutOffReadAsZero) {
    // Cut inside the last material's last value: it reads as 0.
    auto bytes = formats::WriteBinary(formats::MakeModel());
    // The last value is a four-byte float, the bump amount of material 2. Half of it remains, and
    // the reader must give 0 rather than a number made from two bytes. Fields before the cut keep
    // their values.
    bytes.resize(bytes.size() - 2);
    const auto model = ReadBinary(bytes);
    ASSERT_EQ(model->MaterialCount, 3);
    EXPECT_EQ(model->GetMaterial(2)->BumpAmount, 0.0f);
    EXPECT_FLOAT_EQ(model->GetMaterial(2)->Diffuse.y, 0.8f);
}

TEST(ReadBinary, CountsBeyondTheFileAreRefused) {
    // Each file promises more than it holds; the refusal names what and how much.
    auto mesh = [](std::int32_t vertices, std::int32_t normals, std::int32_t corners) {
        formats::BinaryWriter w;
        w.Raw("qzv");
        w.Int(1);
        w.Text("M");
        w.Int(0);
        w.Int(vertices);
        for (int v = 0; v < 3 && v < vertices; ++v)
            for (int k = 0; k < 6; ++k)
                w.Int(0);
        w.Int(normals);
        for (int k = 0; k < 3 && normals > 0; ++k)
            w.Float(0);
        w.Int(corners);
        return w;
    };
    formats::BinaryWriter tooManyMeshes;
    tooManyMeshes.Raw("qzv");
    // The smallest mesh is five 4-byte numbers: name length, id and three counts. 2147483647 * 20
    // = 42949672940, so the size has to be worked out in 64 bits.
    tooManyMeshes.Int(0x7fffffff);
    formats::BinaryWriter longName;
    longName.Raw("qzv");
    longName.Int(1);
    // Promises a million characters, with 25 bytes left in the file.
    longName.Int(1000000);
    longName.Raw("short name and some bytes");
    // Starts from an empty but valid mesh, so the reader gets as far as the material. The texture
    // name then claims 500 bytes while 39 follow.
    formats::BinaryWriter longTexture = mesh(0, 0, 0);
    longTexture.Int(1);
    longTexture.Text("Mat");
    for (int i = 0; i < 10; ++i)
        longTexture.Float(0);
    longTexture.Int(500);
    longTexture.Raw("tex.bmp");
    for (int i = 0; i < 8; ++i)
        longTexture.Int(0);
    formats::BinaryWriter badIndex = mesh(3, 1, 3);
    // Corners are pairs of vertex and normal index. The third pair names vertex 3, but three
    // vertices end at index 2. The Int after the loop is the triangle's material, so the size is
    // right and the index alone is wrong.
    for (int k : {0, 0, 1, 0, 3, 0})
        badIndex.Int(k);
    badIndex.Int(0);
    formats::BinaryWriter badNormal = mesh(3, 1, 3);
    // Here the second pair names normal 1 while the mesh has a single normal, index 0.
    for (int k : {0, 0, 1, 1, 2, 0})
        badNormal.Int(k);
    badNormal.Int(0);

    // The sizes in the refusals follow from the records: 3000 corners * 8 bytes + 1000 triangle
    // materials * 4 bytes = 28000. The normal count 1 << 30 times 12 bytes is three times 2^32,
    // which would wrap to 0 in 32 bits and slip past a size check.
    const struct {
        std::string name;
        std::vector<std::uint8_t> bytes;
        std::string refusal;
    } cases[] = {
        {"mesh count", tooManyMeshes.Bytes, "Meshes (2147483647) need 42949672940 bytes"},
        {"negative mesh count",
         [] {
             formats::BinaryWriter w;
             w.Raw("qzv");
             w.Int(-1);
             return w.Bytes;
         }(),
         "Meshes: the count -1 is negative"},
        {"name length", longName.Bytes, "Name of mesh 1: the length 1000000 does not fit"},
        {"vertex count", mesh(1 << 28, 0, 0).Bytes, "Mesh \"M\", vertices (268435456) need"},
        {"negative vertex count", mesh(-5, 0, 0).Bytes,
         "Mesh \"M\", vertices: the count -5 is negative"},
        {"normal count", mesh(0, 1 << 30, 0).Bytes, "Mesh \"M\", normals (1073741824) need"},
        {"corner count", mesh(0, 0, 3000).Bytes,
         "Mesh \"M\", corners (3000) and triangle materials need 28000"},
        {"corners not in threes", mesh(0, 0, 2).Bytes,
         "Mesh \"M\": the corner count 2 is not three per"},
        {"texture name length", longTexture.Bytes,
         "Material \"Mat\", texture name: the length 500"},
        {"vertex index", badIndex.Bytes, "Mesh \"M\", vertex 3 is not below the 3"},
        {"normal index", badNormal.Bytes, "Mesh \"M\", normal 1 is not below the 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected text starts with the class and method, so a refusal raised by another
        // reader would not match.
        ExpectRefusal([&] { ReadBinary(c.bytes); }, "TAll3dsMesh->ReadBinary->" + c.refusal);
    }
}

TEST(ReadBinary, EveryPrefixOfAFileLoadsOrIsRefused) {
    // Counts cut off read as 0; counts whose records are cut off are refused.
    const auto bytes = formats::WriteBinary(formats::MakeModel());
    EXPECT_GT(ReadEveryPrefix(bytes, [](const auto& prefix) { return ReadBinary(prefix); }), 3);
}

} // namespace
