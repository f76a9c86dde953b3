// Shadow-volume geometry without GL: welding tolerance, edge pairing, planes of
// degenerate triangles, silhouettes of closed meshes, capped volumes that are closed
// and consistently wound, the silhouette array's growth, the chassis casters and
// the vendor's polygon offset.
#include "render/glShadowVolumes.h"

#include "tests/render/ShadowMeshes.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>

namespace {

TVector4f Light(float x, float y, float z) {
    return {x, y, z, 1.0f};
}

std::unique_ptr<TShadowVolume> VolumeOf(const T3dsMesh& mesh) {
    auto volume = std::make_unique<TShadowVolume>();
    volume->LoadFromMesh(mesh);
    volume->Transform();
    return volume;
}

// Every vertex of a closed silhouette loop starts one edge and ends one.
void ExpectClosedLoop(const TSilhouette& silhouette) {
    std::map<int32_t, int> balance;
    for (const TSilhouetteEdge& edge : silhouette) {
        ++balance[edge.V0];
        --balance[edge.V1];
    }
    for (const auto& [vertex, count] : balance) {
        EXPECT_EQ(count, 0) << "vertex " << vertex;
    }
}

// Each directed edge of the volume's triangles (compared by position, so repeated
// corners meet) is matched by exactly one edge running the other way.
void ExpectClosedAndConsistentlyWound(const TShadowVolume& volume) {
    using TKey = std::array<float, 8>;
    std::map<TKey, int> directed;
    const auto& v = volume.VolumeVertices;
    const auto& idx = volume.VolumeIndices;
    ASSERT_EQ(idx.size() % 3, 0u);
    for (std::size_t t = 0; t < idx.size(); t += 3) {
        for (int k = 0; k < 3; ++k) {
            const TVector4f& a = v[idx[t + std::size_t(k)]];
            const TVector4f& b = v[idx[t + std::size_t((k + 1) % 3)]];
            ++directed[{a.x, a.y, a.z, a.w, b.x, b.y, b.z, b.w}];
        }
    }
    for (const auto& [key, count] : directed) {
        const TKey reverse = {key[4], key[5], key[6], key[7], key[0], key[1], key[2], key[3]};
        EXPECT_EQ(count, 1);
        const auto found = directed.find(reverse);
        ASSERT_NE(found, directed.end()) << "an edge has no partner: the volume is open";
        EXPECT_EQ(found->second, 1);
    }
}

TEST(ShadowVolume, CornersWeldWithinTheToleranceOnly) {
    EXPECT_TRUE(SameVector4({0, 0, 0, 0}, {0.00009f, -0.00009f, 0, 0}, WeldEpsilon));
    EXPECT_FALSE(SameVector4({0, 0, 0, 0}, {0, 0, 0.0001f, 0}, WeldEpsilon)); // strictly less
    // Two triangles sharing an edge whose corners are stored twice.
    struct TCase {
        float Gap;
        bool Paired;
    };
    for (const TCase c : {TCase{0.00005f, true}, TCase{0.0002f, false}}) {
        SCOPED_TRACE(c.Gap);
        T3dsMesh mesh;
        for (TVector3f p : {TVector3f{0, 0, 0}, TVector3f{1, 0, 0}, TVector3f{0, 1, 0},
                            TVector3f{1, c.Gap, 0}, TVector3f{c.Gap, 1, 0}, TVector3f{1, 1, 0}})
            AddVertex(mesh, p);
        AddTriangle(mesh, 0, 1, 2);
        AddTriangle(mesh, 3, 5, 4);
        const auto volume = VolumeOf(mesh);
        EXPECT_EQ(volume->MeshIndices, (TIndexArray{0, 1, 2, 3, 5, 4})); // as read
        const int32_t(&second)[3] = volume->Triangles[1].V;
        EXPECT_EQ(second[0] == 1 && second[2] == 2, c.Paired);
        int paired = 0;
        for (const TEdge& edge : volume->Edges)
            paired += edge.Tri1 != -1;
        EXPECT_EQ(paired, c.Paired ? 1 : 0);
    }
}

TEST(ShadowVolume, EdgesOfAClosedMeshPairTheTwoWindings) {
    const auto volume = VolumeOf(*MakeCubeMesh());
    EXPECT_EQ(volume->Triangles.size(), 12u);
    ASSERT_EQ(volume->Edges.size(), 18u); // 12 cube edges and 6 face diagonals
    auto runs = [&](int32_t t, int32_t from, int32_t to) {
        const int32_t* v = volume->Triangles[std::size_t(t)].V;
        for (int k = 0; k < 3; ++k)
            if (v[k] == from && v[(k + 1) % 3] == to)
                return true;
        return false;
    };
    for (const TEdge& edge : volume->Edges) {
        EXPECT_LT(edge.V0, edge.V1);
        ASSERT_NE(edge.Tri1, -1);
        EXPECT_TRUE(runs(edge.Tri0, edge.V0, edge.V1));
        EXPECT_TRUE(runs(edge.Tri1, edge.V1, edge.V0));
    }
}

TEST(ShadowVolume, ZeroAreaTrianglesAndIncompleteIndicesAreHarmless) {
    T3dsMesh mesh;
    for (TVector3f p :
         {TVector3f{0, 0, 0}, TVector3f{1, 0, 0}, TVector3f{0, 1, 0}, TVector3f{0.3f, 0.3f, 0.3f},
          TVector3f{0.6f, 0.6f, 0.6f}, TVector3f{0.9f, 0.9f, 0.9f}, TVector3f{0.00001f, 0, 0}})
        AddVertex(mesh, p);
    AddTriangle(mesh, 0, 1, 2);                      // a real one
    AddTriangle(mesh, 3, 4, 5);                      // corners in a line
    AddTriangle(mesh, 0, 6, 2);                      // two corners welded together
    AddTriangle(mesh, 0, 1, 9);                      // names a vertex the mesh does not have
    mesh.Indices.insert(mesh.Indices.end(), {1, 2}); // an incomplete triangle
    mesh.IndexCount = int32_t(mesh.Indices.size());
    const auto volume = VolumeOf(mesh);
    ASSERT_EQ(volume->Triangles.size(), 3u);
    EXPECT_EQ(volume->MeshIndices.size(), 9u);
    const TVector4f none = {0, 0, 0, 0};
    for (std::size_t t : {1u, 2u}) {
        const TVector4f& p = volume->Planes[t];
        EXPECT_TRUE(SameVector4(p, none, 1e-12f)) << p.x << " " << p.y << " " << p.z << " " << p.w;
    }
    EXPECT_NEAR(volume->Planes[0].z, 1.0f, 1e-6f);
    // From either side, the empty planes never face the light: in the volume they
    // are far-cap triangles (w = 0) while the real one flips between the caps.
    for (float z : {5.0f, -5.0f}) {
        volume->ComputeSilhouette(Light(0.2f, 0.2f, z));
        volume->BuildVolume(Light(0.2f, 0.2f, z));
        const auto& v = volume->VolumeVertices;
        const std::size_t caps = 4 * volume->Silhouette.size();
        EXPECT_EQ(v[caps].w, z > 0 ? 1.0f : 0.0f);
        for (std::size_t k = caps + 3; k < v.size(); ++k) {
            EXPECT_EQ(v[k].w, 0.0f);
            EXPECT_TRUE(std::isfinite(v[k].x) && std::isfinite(v[k].y) && std::isfinite(v[k].z));
        }
    }
}

TEST(ShadowVolume, SilhouetteOfAClosedMeshSeenFromTheLight) {
    const auto volume = VolumeOf(*MakeCubeMesh());
    struct TCase {
        TVector4f Light;
        std::size_t Edges;
    };
    const TCase cases[] = {
        {Light(0, 10, 0), 4},   // one face lit: its rim
        {Light(10, 10, 0), 6},  // two faces
        {Light(10, 10, 10), 6}, // three faces: a hexagon
        // The top face's plane passes through the light: turned away, like all others.
        {Light(0, 1, 0), 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Light.x << " " << c.Light.y << " " << c.Light.z);
        volume->ComputeSilhouette(c.Light);
        EXPECT_EQ(volume->Silhouette.size(), c.Edges);
        ExpectClosedLoop(volume->Silhouette);
    }
}

TEST(ShadowVolume, CappedVolumesAreClosedAndConsistentlyWound) {
    const auto cube = MakeCubeMesh({0, 3, 0}, 0.5f);
    const auto prism = MakePrismMesh(24);
    for (const T3dsMesh* mesh : {cube.get(), prism.get()}) {
        auto volume = VolumeOf(*mesh);
        // A moved caster too: rotated a quarter turn about z and lifted.
        TMatrix4f turned = {{0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 2, 5, -1, 1}};
        for (const TMatrix4f* matrix : {&volume->Matrix, &turned}) {
            volume->Matrix = *matrix;
            volume->Transform();
            for (const TVector4f& light : {Light(10, 15, 10), Light(-3, 20, 0.5f)}) {
                SCOPED_TRACE(testing::Message() << light.x << " " << light.y << " " << light.z);
                volume->ComputeSilhouette(light);
                volume->BuildVolume(light);
                const std::size_t s = volume->Silhouette.size(), m = volume->MeshIndices.size();
                ASSERT_GT(s, 0u);
                EXPECT_EQ(volume->VolumeVertices.size(), 4 * s + m);
                EXPECT_EQ(volume->VolumeIndices.size(), 6 * s + m);
                ExpectClosedAndConsistentlyWound(*volume);
                // Points at infinity are the directions from the light.
                const TVector4f& far = volume->VolumeVertices[2];
                const TVector4f& onCaster = volume->VolumeVertices[1];
                EXPECT_EQ(far.w, 0.0f);
                EXPECT_FLOAT_EQ(far.x, onCaster.x - light.x);
                EXPECT_FLOAT_EQ(far.y, onCaster.y - light.y);
            }
        }
    }
}

TEST(ShadowVolume, TransformMovesVerticesAndPlanes) {
    auto volume = VolumeOf(*MakeCubeMesh());
    // A quarter turn about y (x to -z) and a shift up by 5.
    volume->Matrix = {{0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 5, 0, 1}};
    volume->Transform();
    const TVector4f& corner = volume->WorldVertices[0]; // local (1, -1, -1)
    EXPECT_FLOAT_EQ(corner.x, -1.0f);
    EXPECT_FLOAT_EQ(corner.y, 4.0f);
    EXPECT_FLOAT_EQ(corner.z, -1.0f);
    EXPECT_EQ(corner.w, 1.0f);
    const TVector4f& plane = volume->Planes[0]; // the local +x face, now facing -z
    EXPECT_NEAR(plane.x, 0.0f, 1e-6f);
    EXPECT_NEAR(plane.z, -1.0f, 1e-6f);
    EXPECT_NEAR(plane.w, -1.0f, 1e-6f);
}

TEST(ShadowVolume, SilhouetteGrowsInStepsOf128AndIsReusedWithoutAllocating) {
    auto volume = VolumeOf(*MakePrismMesh(300));
    volume->ComputeSilhouette(Light(0, 10, 0)); // the top rim: 300 edges
    EXPECT_EQ(volume->Silhouette.size(), 300u);
    EXPECT_EQ(volume->Silhouette.capacity(), 384u);
    ExpectClosedLoop(volume->Silhouette);
    volume->BuildVolume(Light(0, 10, 0));
    const void* arrays[] = {volume->Silhouette.data(), volume->VolumeVertices.data(),
                            volume->VolumeIndices.data()};
    // Later frames, with a smaller silhouette (none from inside) and back again,
    // reuse the same storage.
    for (const TVector4f& light : {Light(0, 0.5f, 0), Light(0, 10, 0)}) {
        volume->ComputeSilhouette(light);
        volume->BuildVolume(light);
        EXPECT_EQ(volume->Silhouette.size(), light.y > 1 ? 300u : 0u);
        EXPECT_EQ(volume->Silhouette.data(), arrays[0]);
        EXPECT_EQ(volume->VolumeVertices.data(), arrays[1]);
        EXPECT_EQ(volume->VolumeIndices.data(), arrays[2]);
    }
}

TEST(ShadowVolume, ChassisMeshesNamedNoshadowCastNone) {
    TAll3dsMesh chassis;
    for (const char* name : {"base", "noshadow", "NoShadow", "noshadow "}) {
        auto mesh = MakeCubeMesh();
        mesh->Name = name;
        chassis.Meshes.push_back(std::move(mesh));
    }
    chassis.MeshCount = int32_t(chassis.Meshes.size());
    chassis.Meshes[3]->Vertices[0].x = 7.0f; // to tell the last one apart
    const auto volumes = CreateShadowVolumes(chassis);
    ASSERT_EQ(volumes.size(), 3u);
    EXPECT_EQ(volumes[2]->WorldVertices[0].x, 7.0f);
    EXPECT_EQ(volumes[2]->WorldVertices[0].w, 1.0f); // transformed once
}

TEST(ShadowVolume, PolygonOffsetFollowsTheVendor) {
    struct TCase {
        const char* Vendor;
        float Factor, Units;
    };
    const TCase cases[] = {
        {"Mesa/X.org", 0.1f, 0.2f},
        {"ATI Technologies Inc.", 0.0f, 100.0f},
        {"NVIDIA Corporation", 0.001f, 0.002f},
        {"ATI and NVIDIA", 0.001f, 0.002f},
        {"nvidia", 0.1f, 0.2f},
        {"", 0.1f, 0.2f},
    };
    for (const TCase& c : cases) {
        const TPolygonOffset offset = ShadowPolygonOffset(c.Vendor);
        EXPECT_EQ(offset.Factor, c.Factor) << c.Vendor;
        EXPECT_EQ(offset.Units, c.Units) << c.Vendor;
    }
}

} // namespace
