// The 3DS reader and the model preparation steps, without GL: files written by
// the 3DS writer, read with textures switched off.
#include "models/gl3ds.h"
#include "tests/models/ModelChecks.h"
#include "tests/models/ModelFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace writer3ds;

// The switches are set before reading because the reader acts on them while it runs. Scale 0
// stands for no scaling and reads back as 1, see ScaleAndBounds. A refused file leaves through the
// exception, and the unique_ptr then frees the half-read model.
std::unique_ptr<TAll3dsMesh> Read(const std::vector<std::uint8_t>& bytes, float scale = 0) {
    auto model = std::make_unique<TAll3dsMesh>();
    model->NoTextures = true;
    model->Scale = scale;
    model->Read3ds(std::span<const std::uint8_t>(bytes));
    return model;
}

TEST(Read3ds, MaterialsOfAFullFile) {
    const auto model = Read(Encode(MakeFullScene()));
    EXPECT_EQ(model->Version, 7); // read like any other version
    ASSERT_EQ(model->MaterialCount, 3);

    const T3dsMaterial& opaque = *model->GetMaterial(0);
    EXPECT_EQ(opaque.Name, "Opaque");
    ExpectVec(opaque.Ambient, 0.1f, 0.2f, 0.3f);
    ExpectVec(opaque.Diffuse, 0.4f, 0.5f, 0.6f);
    ExpectVec(opaque.Specular, 0.7f, 0.8f, 0.9f);
    // Ambient, diffuse, specular blocks in that order leave only the last flag.
    EXPECT_FALSE(opaque.HasAmbient);
    EXPECT_FALSE(opaque.HasDiffuse);
    EXPECT_TRUE(opaque.HasSpecular);
    EXPECT_FLOAT_EQ(opaque.Alpha, 1.0f);
    EXPECT_FALSE(opaque.TwoSided);
    EXPECT_FALSE(opaque.HasTexture);

    const T3dsMaterial& glass = *model->GetMaterial(1);
    ExpectVec(glass.Diffuse, 0.2f, 0.4f, 1.0f); // bytes / 255
    EXPECT_FLOAT_EQ(glass.Alpha, 0.75f);        // 25 % transparency

    const T3dsMaterial& chrome = *model->GetMaterial(2);
    EXPECT_TRUE(chrome.TwoSided);
    // The flag and the file name record what the material asks for, not that a picture is loaded,
    // so they are set even though Texture stays 0 below.
    EXPECT_TRUE(chrome.HasTexture);
    EXPECT_EQ(chrome.TextureFile, "CHROME.TGA");
    EXPECT_FLOAT_EQ(chrome.MapUScale, 2.0f);
    EXPECT_FLOAT_EQ(chrome.MapVScale, 3.0f);
    EXPECT_FLOAT_EQ(chrome.MapUOffset, 0.25f);
    EXPECT_FLOAT_EQ(chrome.MapVOffset, 0.5f);
    EXPECT_FLOAT_EQ(chrome.MapAngle, 45.0f);
    EXPECT_TRUE(chrome.HasBumpMap);
    EXPECT_EQ(chrome.BumpFile, "bump.jpg");
    EXPECT_FLOAT_EQ(chrome.BumpAmount, 0.005f);
    EXPECT_EQ(chrome.Texture, 0u); // textures were not loaded
}

TEST(Read3ds, TransparencyGivesTheNearestFloatAlpha) {
    // Subtracting in float rounds twice and misses by a few units in the last place
    // for most percentages (90 gave 0.100000024).
    Scene s;
    const int percents[] = {1, 25, 60, 90, 99, 100};
    for (int p : percents) {
        Material m;
        // Gives the materials different names, "P1", "P25" and so on, while their order in the
        // file ties them to percents[i].
        m.Name = "P";
        m.Name += std::to_string(p);
        m.TransparencyPercent = p;
        s.Materials.push_back(m);
    }
    const auto model = Read(Encode(s));
    ASSERT_EQ(model->MaterialCount, static_cast<int>(std::size(percents)));
    // The expected value is worked out in double and rounded to float once: 90 gives 1.0 - 0.9,
    // then the float nearest to 0.1. EXPECT_EQ is used on purpose, as EXPECT_FLOAT_EQ accepts a
    // difference of four units in the last place and would hide a second rounding.
    for (int i = 0; i < model->MaterialCount; ++i)
        EXPECT_EQ(model->GetMaterial(i)->Alpha, static_cast<float>(1.0 - percents[i] / 100.0))
            << percents[i];
}

TEST(Read3ds, MeshesOfAFullFile) {
    const auto model = Read(Encode(MakeFullScene()));
    // The light and the camera are meshes with a name and nothing else.
    ASSERT_EQ(model->Meshes.size(), 3u);
    EXPECT_EQ(model->MeshCount, 3);
    const char* names[] = {"Box", "Lamp", "Eye"};
    for (int i = 0; i < 3; ++i) {
        // Meshes keep the order of the file, and Id counts from 1, so the mesh at position 0 has
        // Id 1.
        EXPECT_EQ(model->GetMesh(i)->Name, names[i]);
        EXPECT_EQ(model->GetMesh(i)->Id, i + 1);
    }
    for (int i : {1, 2}) {
        EXPECT_EQ(model->GetMesh(i)->VertexCount, 0);
        EXPECT_EQ(model->GetMesh(i)->IndexCount, 0);
    }

    const T3dsMesh& box = *model->GetMesh(0);
    ASSERT_EQ(box.VertexCount, 8);
    ASSERT_EQ(box.IndexCount, 36);
    // File (x, y, z) is stored as (x, z, y), then the pivot (1, 2, 3) is taken
    // off as the file gives it, without exchanging its axes.
    ExpectVec(box.GetVertex(0), 0 - 1, 0 - 2, 0 - 3);
    ExpectVec(box.GetVertex(6), 1 - 1, 1 - 2, 1 - 3);
    // File (0, 1, 0) is stored as (0, 0, 1), and taking off the pivot (1, 2, 3) leaves (-1, -2,
    // -2). This vertex tells the exchange of y and z apart from no exchange, which vertices 0 and
    // 6 cannot do.
    ExpectVec(box.GetVertex(3), 0 - 1, 0 - 2, 1 - 3); // file (0, 1, 0)
    ExpectVec(box.Pivot, 1, 2, 3);
    EXPECT_EQ(box.GetIndex(0), 0);
    EXPECT_EQ(box.GetIndex(1), 3); // the file's corner order is kept
    EXPECT_EQ(box.GetIndex(2), 2);
    EXPECT_FLOAT_EQ(box.TexCoords[6].u, 0.5f);
    EXPECT_FLOAT_EQ(box.TexCoords[6].v, 1.0f);
    ASSERT_EQ(box.VertexBones.size(), 8u);
    EXPECT_EQ(box.VertexBones[5], -1);
    ExpectVec(box.LocalOrigin, 5, 6, 7);
    ExpectVec(box.LocalAxes[2], 0, 0, 1);
    ASSERT_EQ(box.SmoothingGroups.size(), 12u);
    EXPECT_EQ(box.SmoothingGroups[11], 32u);
    // The mesh keeps the names as the file spells them: "opaque" here, although the material is
    // called "Opaque". The match happens when the names are turned into material positions.
    const std::vector<std::string> groupNames = {"opaque", "Glass"};
    EXPECT_EQ(box.MaterialNames, groupNames);
    // Group names match materials ignoring case; ungrouped faces keep material 0.
    const std::vector<std::uint16_t> faceMaterials = {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0};
    EXPECT_EQ(box.FaceMaterials, faceMaterials);
    // The box has a translucent face, so it is drawn after the light and camera.
    EXPECT_EQ(model->DrawOrder.back(), 0);
}

TEST(Read3ds, NormalsPointOutOfAClosedMesh) {
    const auto model = Read(Encode(MakeCubeScene()));
    const T3dsMesh& cube = *model->GetMesh(0);
    ASSERT_EQ(cube.NormalIndices.size(), 36u);
    // With both index lists equal, a corner finds its normal at the same position as its vertex,
    // so Normals has to run parallel to the vertices.
    EXPECT_EQ(cube.NormalIndices, cube.Indices);
    // The stored normals are unit face normals pointing outwards.
    for (int v = 0; v < 8; ++v) {
        // The dot product of the normal with the vector from the cube's centre (0.5, 0.5, 0.5) to
        // the corner tells the side. At corner (1, 1, 1) the outward normal (1, 0, 0) gives 0.5,
        // and an inward one would give -0.5.
        const TVector3f n = cube.Normals[v];
        const TVector3f p = cube.GetVertex(v);
        EXPECT_FLOAT_EQ(n.x * n.x + n.y * n.y + n.z * n.z, 1.0f);
        EXPECT_GT(n.x * (p.x - 0.5f) + n.y * (p.y - 0.5f) + n.z * (p.z - 0.5f), 0)
            << "vertex " << v;
    }
}

TEST(Read3ds, SharedVertexKeepsTheLaterTrianglesNormal) {
    Scene s;
    Mesh m;
    m.Name = "Hinge";
    m.Vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // After y and z are exchanged, vertex 2 is (0, 0, 1) and vertex 3 is (0, 1, 0). The first
    // triangle then faces (0, 1, 0) and the second (0, 0, 1). They share vertices 0 and 1, where
    // the second normal replaces the first instead of being averaged with it.
    m.Indices = {0, 1, 2, 0, 3, 1};
    s.Meshes = {m};
    const auto model = Read(Encode(s));
    const T3dsMesh& mesh = *model->GetMesh(0);
    ExpectVec(mesh.Normals[2], 0, 1, 0); // first triangle only
    ExpectVec(mesh.Normals[0], 0, 0, 1); // shared: the second triangle's
    ExpectVec(mesh.Normals[1], 0, 0, 1);
    ExpectVec(mesh.Normals[3], 0, 0, 1);
}

TEST(Read3ds, ScaleAndBounds) {
    Scene s;
    s.MasterScale = 100.0f; // the file's own scale changes nothing
    Mesh m = MakeSquareMesh("Far", 5, 6);
    // If the bounds were taken from the vertex list, this point would stretch them to 50. They
    // come from the corners the triangles use.
    m.Vertices.push_back({50, 50, 50}); // not used by any triangle
    // Keeps the texture coordinates at one per vertex after the extra vertex.
    m.TexCoords.push_back({0, 0});
    s.Meshes = {m};
    const auto bytes = Encode(s);

    for (float scale : {0.0f, 1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        const auto model = Read(bytes, scale);
        // Scale 0 is replaced by 1 in the model itself, not just skipped, so later code can
        // multiply or divide by it.
        const float k = scale == 0 ? 1 : scale;
        EXPECT_EQ(model->Scale, k);
        const T3dsMesh& mesh = *model->GetMesh(0);
        ExpectVec(mesh.BoundsMin, 5 * k, -1 * k, 0);
        ExpectVec(mesh.BoundsMax, 6 * k, 1 * k, 0);
        // The model's box always holds the origin.
        ExpectVec(model->BoundsMin, 0, -1 * k, 0);
        // At scale 2 the mesh reaches from x = 10 to 12, but the model's box from 0 to 12, since
        // the origin is always counted in.
        ExpectVec(model->BoundsMax, 6 * k, 1 * k, 0);
    }
}

TEST(Read3ds, ZeroCountsLeaveEmptyArrays) {
    // The nesting is written by hand. A Begin needs its End, in reverse order, and the chunks
    // inside a mesh have to be closed before the mesh is.
    ChunkWriter w;
    w.Begin(chunk::Main);
    w.Begin(chunk::Editor);
    w.Begin(chunk::NamedObject);
    w.String("Empty");
    w.Begin(chunk::TriangleMesh);
    for (std::uint16_t id : {chunk::VertexList, chunk::TexCoords}) {
        w.Begin(id);
        w.U16(0);
        w.End();
    }
    w.Begin(chunk::FaceList);
    w.U16(0);
    // The smoothing chunk lies inside the face list and has no content, which fits a face count of
    // 0. The six End calls that follow close it, the face list, the mesh, the object, the editor
    // chunk and the main chunk.
    w.Begin(chunk::SmoothingGroups);
    w.End();
    w.End();
    w.End();
    w.End();
    w.End();
    w.End();
    const auto model = Read(w.Take());
    ASSERT_EQ(model->MeshCount, 1);
    const T3dsMesh& mesh = *model->GetMesh(0);
    EXPECT_EQ(mesh.VertexCount, 0);
    EXPECT_EQ(mesh.IndexCount, 0);
    EXPECT_TRUE(mesh.Vertices.empty());
    EXPECT_TRUE(mesh.TexCoords.empty());
    EXPECT_TRUE(mesh.Indices.empty());
    EXPECT_TRUE(mesh.SmoothingGroups.empty());
    EXPECT_TRUE(mesh.Normals.empty());
}

TEST(Read3ds, DamagedAndOddFiles) {
    for (const TDamaged3ds& file : MakeDamaged3dsFiles()) {
        SCOPED_TRACE(file.Name);
        // A fixture with a refusal text must throw, and one without must load with the counts it
        // states.
        if (!file.Refusal.empty()) {
            try {
                Read(file.Bytes);
                // Reached when Read returns normally. It records the failure without throwing, so
                // the remaining fixtures are still checked.
                ADD_FAILURE() << "was not refused";
            } catch (const TModelError& e) {
                // A part of the message is enough. Another type of exception is not caught here
                // and fails the whole test.
                EXPECT_NE(std::string(e.what()).find(file.Refusal), std::string::npos) << e.what();
            }
            continue;
        }
        // Declared outside the macro because ASSERT_NO_THROW puts its statement into a block of
        // its own, and the model is needed afterwards.
        std::unique_ptr<TAll3dsMesh> model;
        ASSERT_NO_THROW(model = Read(file.Bytes));
        EXPECT_EQ(model->MeshCount, file.MeshCount);
        EXPECT_EQ(model->MaterialCount, file.MaterialCount);
        // The invariants drawing relies on.
        EXPECT_LE(model->MeshCount, static_cast<int>(model->Meshes.size()));
        // Corners come in threes, an index equal to VertexCount would already lie past the last
        // vertex, and the material list is either empty or has one entry per triangle.
        for (const auto& mesh : model->Meshes) {
            EXPECT_EQ(mesh->IndexCount % 3, 0);
            for (std::uint16_t i : mesh->Indices)
                EXPECT_LT(i, mesh->VertexCount);
            EXPECT_TRUE(mesh->FaceMaterials.empty() ||
                        mesh->FaceMaterials.size() == std::size_t(mesh->IndexCount / 3));
        }
        // A material must start from the defaults: opaque, one-sided and without a texture. Values
        // from stray chunks that come before it must not leak in.
        for (const auto& material : model->Materials) {
            EXPECT_EQ(material->Alpha, 1.0f) << "chunks before the material changed it";
            EXPECT_FALSE(material->TwoSided);
            EXPECT_TRUE(material->TextureFile.empty());
        }
    }
}

TEST(Read3ds, UndefinedGroupMaterialIsMarked) {
    for (const TDamaged3ds& file : MakeDamaged3dsFiles()) {
        if (file.Name != "group names an undefined material")
            continue;
        const auto model = Read(file.Bytes);
        // The single triangle gets 65535, the largest 16-bit value, in place of a material
        // position. Code that draws or sorts has to test for it before indexing Materials.
        EXPECT_EQ(model->GetMesh(0)->FaceMaterials, std::vector<std::uint16_t>{65535});
        return;
    }
    // Reached when no fixture has that name. Without it, renaming the fixture would let this test
    // pass with nothing checked.
    FAIL() << "fixture missing";
}

TEST(Read3ds, EveryPrefixOfAFileLoadsOrIsRefused) {
    const auto bytes = Encode(MakeFullScene());
    // The lambda lets Read use its default scale; a plain function pointer would lose the default
    // argument.
    EXPECT_GT(ReadEveryPrefix(bytes, [](const auto& prefix) { return Read(prefix); }), 1);
    EXPECT_EQ(Read(bytes)->MeshCount, 3);
}

TEST(FindMaterial, IgnoresCaseAndReportsMissingNames) {
    TAll3dsMesh model;
    EXPECT_EQ(model.FindMaterial("Chrome"), -1); // no materials at all
    // "glass" and "GLASS" are equal when case is ignored, so looking up "Glass" must give the
    // first of them, position 1. "chrom" below shows that the beginning of a name is not a match.
    for (const char* name : {"Chrome", "glass", "GLASS"}) {
        model.Materials.push_back(std::make_unique<T3dsMaterial>(&model));
        model.Materials.back()->Name = name;
        // MaterialCount is a field of its own, not derived from the vector, so code that fills
        // Materials by hand has to raise it too.
        ++model.MaterialCount;
    }
    const struct {
        const char* name;
        int position;
    } cases[] = {{"CHROME", 0}, {"chrome", 0}, {"Glass", 1}, {"chrom", -1}, {"", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(model.FindMaterial(c.name), c.position) << c.name;
}

// The expected orders match swapping a translucent mesh with the last unsettled place and then
// looking at the mesh swapped in. For "OTOT", 0 1 2 3 becomes 0 3 2 1 and then 0 2 3 1. Neither
// the translucent nor the opaque meshes are sure to keep their order among themselves, as "TT" and
// "TOO" show.
TEST(SortTransparentMeshes, TranslucentMeshesGoLast) {
    // 'O' opaque, 'T' translucent, 'N' no face materials, 'U' undefined material.
    const struct {
        const char* meshes;
        std::vector<int> order;
    } cases[] = {
        {"OOO", {0, 1, 2}}, {"TOO", {2, 1, 0}}, {"OTOT", {0, 2, 3, 1}}, {"T", {0}},
        {"TT", {1, 0}},     {"NUT", {0, 1, 2}}, {"TNU", {2, 1, 0}},     {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.meshes);
        TAll3dsMesh model;
        // Material 0 is opaque and material 1 is half transparent; the face lists below refer to
        // these positions.
        for (float alpha : {1.0f, 0.5f}) {
            model.Materials.push_back(std::make_unique<T3dsMaterial>(&model));
            model.Materials.back()->Alpha = alpha;
        }
        model.MaterialCount = 2;
        for (const char* p = c.meshes; *p; ++p) {
            auto mesh = std::make_unique<T3dsMesh>(&model);
            // Six corners are two triangles, matching the two entries in FaceMaterials.
            mesh->IndexCount = 6;
            if (*p == 'O')
                mesh->FaceMaterials = {0, 0};
            // One translucent triangle out of two is enough to move the mesh to the end.
            if (*p == 'T')
                mesh->FaceMaterials = {0, 1};
            // 65535 is far beyond the two materials. Such a mesh must count as opaque, without a
            // lookup in Materials.
            if (*p == 'U')
                mesh->FaceMaterials = {65535, 65535};
            // Pushed before the mesh is added, so the size is the position the mesh is about to
            // get.
            model.DrawOrder.push_back(static_cast<int>(model.Meshes.size()));
            model.Meshes.push_back(std::move(mesh));
        }
        model.MeshCount = static_cast<int>(model.Meshes.size());
        model.SortTransparentMeshes();
        EXPECT_EQ(model.DrawOrder, c.order);
    }
}

TEST(LoadFromFile, ChoosesTheReaderByEnding) {
    const std::filesystem::path dir =
        std::filesystem::path(testing::TempDir()) / "pendix_models_endings";
    std::filesystem::create_directories(dir);
    const auto bytes = Encode(MakeCubeScene());
    // The same valid 3DS bytes are written under each name, so the ending alone decides the
    // outcome. On a file system that ignores case the first three names are one file, which is
    // simply written again.
    const struct {
        const char* file;
        bool read;
    } cases[] = {{"cube.3ds", true},
                 {"CUBE.3DS", true},
                 {"cube.3Ds", true},
                 {"cube.obj", false},
                 {"cube.3ds.bak", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = (dir / c.file).string();
        std::string error;
        ASSERT_TRUE(WriteFile(path, bytes, error)) << error;
        TAll3dsMesh model;
        model.NoTextures = true;
        model.LoadFromFile(path);
        // An unknown ending is no error: LoadFromFile returns normally, with format 0 and no
        // meshes.
        EXPECT_EQ(model.FileFormat, c.read ? 1u : 0u);
        EXPECT_EQ(model.MeshCount, c.read ? 1 : 0);
        // The 3DS reader empties the name again; other endings keep it.
        EXPECT_EQ(model.FileName, c.read ? "" : path);
    }
    TAll3dsMesh missing;
    // A missing file throws, unlike an ending that is not known.
    EXPECT_THROW(missing.LoadFromFile((dir / "missing.3ds").string()), std::runtime_error);
}

} // namespace
