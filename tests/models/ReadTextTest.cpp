// The text model reader on files written by the tests in the layout of the
// modeller's ASCII export: meshes, materials, material numbers, the bones count,
// numbers whatever the locale, and refusals that name the line.
#include "models/gl3ds.h"
#include "tests/models/FormatFixtures.h"
#include "tests/models/ModelChecks.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>

namespace {

// The model is handed over by unique_ptr, so a test that stops at a failed ASSERT still frees it.
// An exception from the reader passes straight through to the caller; the damaged-file cases and
// the locale test rely on that.
std::unique_ptr<TAll3dsMesh> ReadText(const std::string& text) {
    auto model = std::make_unique<TAll3dsMesh>();
    // Must be set before reading: material blocks still fill in their file names, while the
    // texture numbers stay 0.
    model->NoTextures = true;
    model->ReadText(text);
    return model;
}

TEST(ReadText, MeshesOfAnExport) {
    const auto model = ReadText(formats::WriteText(formats::MakeModel()));
    // ASSERT rather than EXPECT, because the lines below dereference meshes 0 and 1 and cannot go
    // on without them.
    ASSERT_EQ(model->MeshCount, 2);
    ASSERT_EQ(model->Meshes.size(), 2u);
    EXPECT_TRUE(model->HasBones);

    const T3dsMesh& box = *model->GetMesh(0);
    EXPECT_EQ(box.Name, "Box 01"); // quoted, with a space, read whole
    EXPECT_EQ(box.Id, 1);
    ASSERT_EQ(box.VertexCount, 8);
    // Three indices per triangle: 36 are the 12 triangles of a box, and FaceMaterials below has
    // one entry for each triangle.
    ASSERT_EQ(box.IndexCount, 36);
    ASSERT_EQ(box.Normals.size(), 6u);
    ExpectVec(box.GetVertex(6), 1, 1, 1); // as read: no axis exchange
    EXPECT_FLOAT_EQ(box.TexCoords[0].u, 0);
    // The reader turns v upside down, storing 1 - v. A v of 0.25 in the file becomes 0.75, and
    // vertex 6 ends at 0 because its file value is 1.
    EXPECT_FLOAT_EQ(box.TexCoords[0].v, 0.75f); // 1 - 0.25
    EXPECT_FLOAT_EQ(box.TexCoords[6].v, 0);
    // One bone number per vertex, kept as read even where it is -1; TSkeleton's bind pose is what
    // gives these numbers an effect, and ReadText alone does not move the vertices.
    EXPECT_EQ(box.VertexBones, (std::vector<int32_t>{0, 0, 1, 1, -1, -1, 1, 0}));
    EXPECT_EQ(box.GetIndex(0), 0);
    EXPECT_EQ(box.GetIndex(1), 2);
    EXPECT_EQ(box.GetIndex(2), 1);
    // NormalIndices runs parallel to the vertex indices, one entry per triangle corner. Entry 35
    // is the last corner of the last triangle and picks the last of the six shared normals.
    EXPECT_EQ(box.NormalIndices[35], 5);
    ExpectVec(box.Normals[box.NormalIndices[35]], 1, 0, 0); // normals come from the file
    EXPECT_EQ(box.FaceMaterials, std::vector<uint16_t>(12, 1));
    EXPECT_EQ(box.MaterialNames, std::vector<std::string>{"Glass pane"});
    ExpectVec(box.BoundsMin, -1, -1, -1);
    ExpectVec(box.BoundsMax, 1, 1, 1);

    const T3dsMesh& floor = *model->GetMesh(1);
    EXPECT_EQ(floor.Name, "Floor");
    EXPECT_EQ(floor.IndexCount, 6);
    EXPECT_EQ(floor.MaterialNames, std::vector<std::string>{""}); // material -1
    // Face materials are unsigned 16-bit numbers, so the file's -1 wraps to 65535 on both
    // triangles of the floor.
    EXPECT_EQ(floor.FaceMaterials, (std::vector<uint16_t>{65535, 65535}));

    // The model's box is the union of its meshes' boxes: the floor supplies -5, -2, -5 and the 5s,
    // while the top at y = 1 comes from the box mesh.
    ExpectVec(model->BoundsMin, -5, -2, -5);
    ExpectVec(model->BoundsMax, 5, 1, 5);
    EXPECT_EQ(model->DrawOrder, (std::vector<int32_t>{1, 0})); // the glass box goes last
}

TEST(ReadText, MaterialsOfAnExport) {
    const auto model = ReadText(formats::WriteText(formats::MakeModel()));
    ASSERT_EQ(model->MaterialCount, 3);
    ASSERT_EQ(model->Materials.size(), 3u);
    const T3dsMaterial& matte = *model->GetMaterial(0);
    EXPECT_EQ(matte.Name, "Matte");
    ExpectVec(matte.Ambient, 0.2f, 0.2f, 0.2f);
    ExpectVec(matte.Diffuse, 0.8f, 0.8f, 0.8f);
    EXPECT_TRUE(matte.HasAmbient);
    EXPECT_TRUE(matte.HasDiffuse);
    EXPECT_FALSE(matte.HasSpecular); // black
    EXPECT_FALSE(matte.HasTexture);
    EXPECT_FALSE(matte.HasBumpMap);

    const T3dsMaterial& glass = *model->GetMaterial(1);
    EXPECT_EQ(glass.Name, "Glass pane");
    // One component above zero is enough for the flag; only a colour that is black throughout,
    // such as Matte's specular, leaves it false.
    EXPECT_TRUE(glass.HasAmbient); // (0, 0.5, 0)
    ExpectVec(glass.Diffuse, 0.1f, 0.2f, 0.3f);
    EXPECT_FLOAT_EQ(glass.Alpha, 0.5f);
    ExpectVec(glass.Specular, 0.5f, 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(glass.BumpAmount, 0.25f); // the block's seventh line
    EXPECT_TRUE(glass.HasTexture);
    EXPECT_EQ(glass.TextureFile, "Glass.BMP");
    EXPECT_TRUE(glass.HasBumpMap);
    EXPECT_EQ(glass.BumpFile, "glass_alpha.bmp");
    // HasTexture and HasBumpMap follow the file names and not a loaded image, so they are true
    // here although the texture number is 0.
    EXPECT_EQ(glass.Texture, 0u); // textures were not loaded

    const T3dsMaterial& gold = *model->GetMaterial(2);
    EXPECT_FALSE(gold.HasAmbient);
    EXPECT_TRUE(gold.HasSpecular);
}

TEST(ReadText, MaterialNumbersOfMeshes) {
    // -1 keeps an empty name, 0 keeps "0", a defined number takes the material's
    // name, a number no material has stays a number.
    const struct {
        // Case 0 is the odd one: material 0 exists and is called Matte, yet the mesh keeps the
        // text "0". Only numbers above 0 are looked up among the materials.
        int material;
        std::string name;
        uint16_t face;
    } cases[] = {{-1, "", 65535}, {0, "0", 0}, {2, "Gold", 2}, {7, "7", 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.material);
        formats::Model m = formats::MakeModel();
        // Only the first mesh is changed, and the model is built and written anew for each case,
        // so no case sees the number of the one before.
        m.Meshes[0].Material = c.material;
        const auto model = ReadText(formats::WriteText(m));
        EXPECT_EQ(model->GetMesh(0)->MaterialNames, std::vector<std::string>{c.name});
        EXPECT_EQ(model->GetMesh(0)->FaceMaterials, std::vector<uint16_t>(12, c.face));
    }
}

// A decimal comma for every stream made after it is installed.
struct CommaDecimal : std::numpunct<char> {
    // With this facet in the global locale, a stream that does not choose its own locale writes
    // 0.5 as "0,5" and stops reading "0.5" at the full stop.
    char do_decimal_point() const override { return ','; }
};

TEST(ReadText, NumbersUseTheFullStopWhateverTheLocale) {
    // The new locale owns the facet and deletes it. A locale combined with a custom facet has no
    // name, so installing it leaves the C library's locale alone; that one is switched separately
    // by setlocale, which returns null and changes nothing for a name the machine lacks.
    const std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    // A C library locale with a decimal comma, when the machine has one.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"})
        if (std::setlocale(LC_NUMERIC, name))
            break;
    // Declared outside the checked statement so that both locales can be put back before anything
    // is asserted.
    std::unique_ptr<TAll3dsMesh> model;
    // The writer runs under the comma locale too, so both sides have to keep the full stop. The
    // macro catches a throw, which lets the two restoring lines below run in either case.
    EXPECT_NO_THROW(model = ReadText(formats::WriteText(formats::MakeModel())));
    std::setlocale(LC_NUMERIC, "C");
    std::locale::global(previous);
    // The pointer is still null if reading threw, and the checks below would dereference it.
    ASSERT_TRUE(model);
    EXPECT_FLOAT_EQ(model->GetMesh(0)->TexCoords[0].v, 0.75f);
    EXPECT_FLOAT_EQ(model->GetMaterial(1)->Alpha, 0.5f);
}

TEST(ReadText, BonesCount) {
    // The walk stops before the last line: a "Bones: " line there is not read.
    const struct {
        const char* text;
        // A closing line break does not count as one more line, so "Bones: 2" stays the last line
        // in the first three cases. The last two have "end" after it, and there the count alone
        // decides. Only the count matters to this reader: "Bones: 1" passes with no bone block
        // behind it.
        bool hasBones;
    } cases[] = {{"Meshes: 0\nBones: 2", false},
                 {"Meshes: 0\nBones: 2\n", false},
                 {"Meshes: 0\r\nBones: 2\r\n", false},
                 {"Bones: 0\nend\n", false},
                 {"Bones: 1\nend\n", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadText(c.text)->HasBones, c.hasBones);
    }
}

TEST(ReadText, DamagedFilesAreRefusedNamingTheLine) {
    const std::string mesh = "Meshes: 1\n\"Tri\" 0 0\n";
    const std::string vertices = "3\n0 0 0 0 0 0 -1\n0 1 0 0 0 0 -1\n0 0 1 0 0 0 -1\n";
    const std::string normal = "1\n1 0 0\n";
    const struct {
        // Counts are held against the lines that remain: a mesh takes at least four (header and
        // three counts), so 2 meshes need 8. In a triangle row, fields 2 to 4 are vertices and 5
        // to 7 normals, each below its count. Vertex -1 is reported as 65535 because the index is
        // unsigned 16-bit by then.
        std::string text;
        std::string refusal;
    } cases[] = {
        {"Meshes: 2\n\"A\" 0 0\n0\n0\n0\n", "line 1: the count 2 needs at least 8 more lines"},
        {"Meshes: x\nend\n", "line 1: \"x\" is not an integer"},
        {mesh + "999999999\n0\n0\n", "line 3: the count 999999999 needs at least 999999999"},
        {mesh + "-1\n0\n0\n", "line 3: the count -1 is negative"},
        {"Meshes: 1\n\"Tri\" 0\n0\n0\n0\n", "line 2: a mesh header"},
        {mesh + "1\n0 0 0 0 0 -1\n0\n0\n", "line 4: a vertex (flags, x, y, z, u, v, bone) needs 7"},
        {mesh + "1\n0 0 0.5.1 0 0 0 -1\n0\n0\n", "line 4: \"0.5.1\" is not a decimal number"},
        {mesh + "1\n0 0 0 0 0 0 1.5\n0\n0\n", "line 4: \"1.5\" is not an integer"},
        {mesh + vertices + normal + "1\n0 0 1 3 0 0 0 1\n", "line 10: vertex 3 is not below the 3"},
        {mesh + vertices + normal + "1\n0 0 1 -1 0 0 0 1\n",
         "line 10: vertex 65535 is not below the 3"},
        {mesh + vertices + normal + "1\n0 0 1 2 0 1 0 1\n", "line 10: normal 1 is not below the 1"},
        {mesh + vertices + normal + "2\n0 0 1 2 0 0 0 1\n", "line 9: the count 2 needs at least 2"},
        {"Materials: 1\n\"M\"\n1 1 1 1\n1 1 1\n1 1 1 1\n\n\n0\n\"\"\n\"\"\n",
         "line 4: a diffuse colour and alpha needs 4 fields, the line has 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ExpectRefusal([&] { ReadText(c.text); }, "TAll3dsMesh->ReadText->" + c.refusal);
    }
}

} // namespace
