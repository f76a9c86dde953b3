// Tests of the data generator where a picture would not show a fault: closed,
// outward-wound meshes, the ball's radius, the rope's length and axis, the
// chassis rails through the rope tops, and byte-identical output between runs.
#include "tools/DataGenerator.h"
#include "models/gl3ds.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <numeric>
#include <unistd.h>

using namespace datagen;

namespace {

// Vertex ids after welding corners at the same position, as the shadow
// volumes do (epsilon 0.0001).
std::vector<int> Weld(const MeshData& m) {
    std::vector<int> id(m.Vertices.size());
    for (size_t i = 0; i < m.Vertices.size(); ++i) {
        id[i] = int(i);
        for (size_t j = 0; j < i; ++j) {
            const Vec3 &a = m.Vertices[i], &b = m.Vertices[j];
            if (std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f &&
                std::fabs(a.z - b.z) < 1e-4f) {
                id[i] = id[j];
                break;
            }
        }
    }
    return id;
}

int Find(std::vector<int>& parent, int i) {
    while (parent[size_t(i)] != i)
        i = parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
    return i;
}

// Checks one mesh: valid indices, no degenerate triangle, every welded edge
// used once in each direction (closed and consistently wound), and every
// connected piece enclosing a positive volume (wound outward).
void ExpectClosedAndOutward(const MeshData& m) {
    SCOPED_TRACE("mesh " + m.Name);
    ASSERT_FALSE(m.Indices.empty());
    ASSERT_EQ(m.Indices.size() % 3, 0u);
    for (uint16_t i : m.Indices)
        ASSERT_LT(i, m.Vertices.size());
    const std::vector<int> id = Weld(m);
    std::map<std::pair<int, int>, int> directed;
    std::vector<int> parent(m.Vertices.size());
    std::iota(parent.begin(), parent.end(), 0);
    for (size_t t = 0; t < m.Indices.size(); t += 3) {
        const int c[3] = {id[m.Indices[t]], id[m.Indices[t + 1]], id[m.Indices[t + 2]]};
        const Vec3 &a = m.Vertices[m.Indices[t]], &b = m.Vertices[m.Indices[t + 1]],
                   &d = m.Vertices[m.Indices[t + 2]];
        const double ex = b.x - a.x, ey = b.y - a.y, ez = b.z - a.z;
        const double fx = d.x - a.x, fy = d.y - a.y, fz = d.z - a.z;
        const double nx = ey * fz - ez * fy, ny = ez * fx - ex * fz, nz = ex * fy - ey * fx;
        EXPECT_GT(std::sqrt(nx * nx + ny * ny + nz * nz), 1e-9) << "degenerate triangle " << t / 3;
        for (int k = 0; k < 3; ++k) {
            ++directed[{c[k], c[(k + 1) % 3]}];
            parent[size_t(Find(parent, c[k]))] = Find(parent, c[(k + 1) % 3]);
        }
    }
    for (const auto& [edge, count] : directed) {
        EXPECT_EQ(count, 1) << "edge " << edge.first << "-" << edge.second << " repeated";
        const auto back = directed.find({edge.second, edge.first});
        EXPECT_TRUE(back != directed.end() && back->second == 1)
            << "edge " << edge.first << "-" << edge.second << " has no opposite neighbour";
    }
    std::map<int, double> volume; // six times the signed volume per piece
    for (size_t t = 0; t < m.Indices.size(); t += 3) {
        const Vec3 &a = m.Vertices[m.Indices[t]], &b = m.Vertices[m.Indices[t + 1]],
                   &c = m.Vertices[m.Indices[t + 2]];
        volume[Find(parent, id[m.Indices[t]])] +=
            double(a.x) * (double(b.y) * c.z - double(b.z) * c.y) -
            double(a.y) * (double(b.x) * c.z - double(b.z) * c.x) +
            double(a.z) * (double(b.x) * c.y - double(b.y) * c.x);
    }
    for (const auto& [piece, v] : volume)
        EXPECT_GT(v, 0.0) << "piece " << piece << " is wound inward";
}

// Point inside the closed mesh: odd number of crossings of a ray.
bool Inside(const MeshData& m, Vec3 p) {
    const double d[3] = {0.1234, 0.9512, 0.2823};
    int crossings = 0;
    for (size_t t = 0; t < m.Indices.size(); t += 3) {
        const Vec3 &a = m.Vertices[m.Indices[t]], &b = m.Vertices[m.Indices[t + 1]],
                   &c = m.Vertices[m.Indices[t + 2]];
        const double e1[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
        const double e2[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
        const double h[3] = {d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2],
                             d[0] * e2[1] - d[1] * e2[0]};
        const double det = e1[0] * h[0] + e1[1] * h[1] + e1[2] * h[2];
        if (std::fabs(det) < 1e-12)
            continue;
        const double s[3] = {p.x - a.x, p.y - a.y, p.z - a.z};
        const double u = (s[0] * h[0] + s[1] * h[1] + s[2] * h[2]) / det;
        const double q[3] = {s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2],
                             s[0] * e1[1] - s[1] * e1[0]};
        const double v = (d[0] * q[0] + d[1] * q[1] + d[2] * q[2]) / det;
        const double dist = (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) / det;
        if (u >= 0 && v >= 0 && u + v <= 1 && dist > 0)
            ++crossings;
    }
    return crossings % 2 == 1;
}

const MeshData* FindMesh(const ModelData& model, const std::string& name) {
    for (const MeshData& m : model.Meshes)
        if (m.Name == name)
            return &m;
    return nullptr;
}

std::vector<char> ReadBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(DataGeneratorTest, EveryMeshIsClosedAndWoundOutward) {
    const struct {
        const char* Name;
        ModelData (*Make)();
    } cases[] = {
        {"sphere", MakeSphereModel}, {"rope", MakeRopeModel}, {"chassis", MakeChassisModel}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const ModelData model = c.Make();
        ASSERT_FALSE(model.Meshes.empty());
        for (const MeshData& m : model.Meshes) {
            ExpectClosedAndOutward(m);
            EXPECT_TRUE(m.TexCoords.empty() || m.TexCoords.size() == 2 * m.Vertices.size());
        }
    }
}

TEST(DataGeneratorTest, BallVerticesLieOnTheRadiusTwoSphere) {
    const ModelData model = MakeSphereModel();
    const MeshData& ball = model.Meshes.at(0);
    ASSERT_GT(ball.Vertices.size(), 100u);
    for (const Vec3& v : ball.Vertices)
        EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), 2.0, 1e-5);
}

TEST(DataGeneratorTest, RopeRunsTwelveAlongXAroundItsMiddle) {
    const ModelData model = MakeRopeModel();
    const MeshData& rope = model.Meshes.at(0);
    float minX = 1e9f, maxX = -1e9f, maxRadius = 0.0f;
    for (const Vec3& v : rope.Vertices) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        maxRadius = std::max(maxRadius, std::sqrt(v.y * v.y + v.z * v.z));
    }
    EXPECT_FLOAT_EQ(minX, -6.0f);
    EXPECT_FLOAT_EQ(maxX, 6.0f);
    EXPECT_GE(maxRadius, 0.03f);
    EXPECT_LE(maxRadius, 0.05f);
}

TEST(DataGeneratorTest, ChassisRailsCarryTheRopeTopsAboveASolidBase) {
    const ModelData chassis = MakeChassisModel();
    const MeshData* frame = FindMesh(chassis, "frame");
    const MeshData* base = FindMesh(chassis, "base");
    ASSERT_TRUE(frame && base);
    ASSERT_TRUE(FindMesh(chassis, "noshadow"));
    for (float x = -8.0f; x <= 8.0f; x += 4.0f)
        for (float z : {3.0f, -3.0f}) {
            EXPECT_TRUE(Inside(*frame, {x, 4.0f, z})) << "rope top " << x << ", " << z;
            // The rails run along x beyond the end balls, not across.
            EXPECT_FALSE(Inside(*frame, {x, 4.0f, 0.0f}));
        }
    EXPECT_TRUE(Inside(*frame, {-10.5f, 4.0f, 3.0f}));
    EXPECT_TRUE(Inside(*frame, {10.5f, 4.0f, -3.0f}));
    float minY = 1e9f, maxY = -1e9f;
    for (const Vec3& v : base->Vertices) {
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    EXPECT_GE(minY, -15.0f); // on, not under, the floor plane
    EXPECT_LT(maxY, -10.0f); // below the lowest point of the balls
    EXPECT_TRUE(Inside(*base, {0.0f, maxY - 0.1f, 0.0f}));
}

// The build ran the generator as its own process; this run must give the same
// bytes for every file of the data folder.
TEST(DataGeneratorTest, TwoRunsWriteIdenticalFiles) {
    const std::filesystem::path built = PENDIX_TEST_DATA_DIR;
    ASSERT_TRUE(std::filesystem::exists(built / "3ds" / "chassis.3ds"))
        << "no generated data folder in " << built;
    const std::filesystem::path fresh = std::filesystem::temp_directory_path() /
                                        ("pendix-datagen-test-" + std::to_string(::getpid()));
    std::string error;
    ASSERT_TRUE(WriteDataFolder(fresh.string(), PENDIX_TEST_FONT, error)) << error;
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(fresh)) {
        if (!entry.is_regular_file())
            continue;
        ++files;
        const auto relative = std::filesystem::relative(entry.path(), fresh);
        EXPECT_EQ(ReadBytes(entry.path()), ReadBytes(built / relative)) << relative;
    }
    EXPECT_EQ(files, 10);
    std::filesystem::remove_all(fresh);
}

// The icon at the installed sizes, read back from its PNG bytes: transparent
// around a rounded opaque square, with the cradle's chrome balls standing out
// from the dark background.
TEST(DataGeneratorTest, IconIsARoundedSquareWithTheCradle) {
    for (int size : {48, 128, 256}) {
        SCOPED_TRACE("size " + std::to_string(size));
        const std::vector<uint8_t> png = EncodePng(MakeIcon(size));
        int width = 0, height = 0, channels = 0;
        stbi_uc* pixels =
            stbi_load_from_memory(png.data(), int(png.size()), &width, &height, &channels, 4);
        ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
        EXPECT_EQ(width, size);
        EXPECT_EQ(height, size);
        EXPECT_EQ(channels, 4) << "stored with its alpha";
        const auto at = [&](float u, float v, int c) {
            const int x = std::min(size - 1, int(u * float(size) / 100)),
                      y = std::min(size - 1, int(v * float(size) / 100));
            return int(pixels[(size_t(y) * size_t(size) + size_t(x)) * 4 + size_t(c)]);
        };
        const auto brightness = [&](float u, float v) {
            return at(u, v, 0) + at(u, v, 1) + at(u, v, 2);
        };
        for (float corner : {0.0f, 99.9f}) {
            EXPECT_EQ(at(corner, corner, 3), 0);
            EXPECT_EQ(at(corner, 100 - corner - 0.1f, 3), 0);
            EXPECT_EQ(at(corner, 50, 3), 0) << "outside the square's margin";
        }
        EXPECT_EQ(at(50, 50, 3), 255);
        EXPECT_EQ(at(20, 20, 3), 255) << "inside the rounded corner";
        // The middle ball's centre against the dark just below the row.
        EXPECT_GT(brightness(37, 63), 2 * brightness(37, 73));
        stbi_image_free(pixels);
    }
}

// The generated files read back with the program's own 3DS reader: the same
// positions in scene space, and the reader's face normals pointing outward,
// which is what drawing with front faces culled relies on.
TEST(DataGeneratorTest, ReaderSeesTheSceneGeometryWithOutwardNormals) {
    const struct {
        const char* File;
        ModelData (*Make)();
    } cases[] = {{"sphere.3ds", MakeSphereModel},
                 {"rope.3ds", MakeRopeModel},
                 {"chassis.3ds", MakeChassisModel}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        const ModelData expected = c.Make();
        TAll3dsMesh model;
        model.NoTextures = true;
        model.LoadFromFile((std::filesystem::path(PENDIX_TEST_DATA_DIR) / "3ds" / c.File).string());
        ASSERT_EQ(model.MeshCount, int(expected.Meshes.size()));
        for (int i = 0; i < model.MeshCount; ++i) {
            const T3dsMesh& read = *model.GetMesh(i);
            const MeshData& want = expected.Meshes[size_t(i)];
            SCOPED_TRACE(want.Name);
            EXPECT_EQ(read.Name, want.Name);
            ASSERT_EQ(read.VertexCount, int(want.Vertices.size()));
            ASSERT_EQ(read.IndexCount, int(want.Indices.size()));
            for (size_t v = 0; v < want.Vertices.size(); ++v) {
                EXPECT_FLOAT_EQ(read.Vertices[v].x, want.Vertices[v].x);
                EXPECT_FLOAT_EQ(read.Vertices[v].y, want.Vertices[v].y);
                EXPECT_FLOAT_EQ(read.Vertices[v].z, want.Vertices[v].z);
            }
            // Each vertex keeps the normal of the last triangle using it; that
            // triangle's outward normal in scene space must be the same.
            std::vector<Vec3> outward(want.Vertices.size(), Vec3{0, 0, 0});
            for (size_t t = 0; t < want.Indices.size(); t += 3) {
                const Vec3 &a = want.Vertices[want.Indices[t]],
                           &b = want.Vertices[want.Indices[t + 1]],
                           &d = want.Vertices[want.Indices[t + 2]];
                const Vec3 e{b.x - a.x, b.y - a.y, b.z - a.z}, f{d.x - a.x, d.y - a.y, d.z - a.z};
                Vec3 n{e.y * f.z - e.z * f.y, e.z * f.x - e.x * f.z, e.x * f.y - e.y * f.x};
                const float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
                n = {n.x / len, n.y / len, n.z / len};
                for (int k = 0; k < 3; ++k)
                    outward[want.Indices[t + size_t(k)]] = n;
            }
            for (size_t v = 0; v < want.Vertices.size(); ++v) {
                const TVector3f& n = read.Normals[v];
                const float dot = n.x * outward[v].x + n.y * outward[v].y + n.z * outward[v].z;
                EXPECT_GT(dot, 0.9999f) << "vertex " << v;
            }
        }
    }
}
