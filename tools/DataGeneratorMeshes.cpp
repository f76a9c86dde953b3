// Geometry of Pendix's three models, built in scene space (y up, the physics
// space: floor at y = -15, rope tops at (x, 4, +-3), ball centres at y = -8)
// with every triangle counter-clockwise seen from outside, and the export to
// the 3DS file's conventions (z up, same outward winding).
// Every mesh is closed once corners at equal positions are welded, because
// the shadow volumes need a silhouette of closed surfaces.
#include "tools/DataGenerator.h"
#include "tools/Writer3ds.h"

#include <cmath>

namespace datagen {
namespace {

constexpr float kPi = 3.14159265358979f;

Vec3 V(float x, float y, float z) {
    return {x, y, z};
}
Vec3 Plus(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 Times(Vec3 a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}

// Appends vertices and triangles to one mesh.
struct MeshBuilder {
    MeshData& Mesh;
    bool Textured;

    uint16_t Vertex(Vec3 p, float u = 0.0f, float v = 0.0f) {
        Mesh.Vertices.push_back(p);
        if (Textured) {
            Mesh.TexCoords.push_back(u);
            Mesh.TexCoords.push_back(v);
        }
        return uint16_t(Mesh.Vertices.size() - 1);
    }
    void Triangle(uint16_t a, uint16_t b, uint16_t c) {
        Mesh.Indices.insert(Mesh.Indices.end(), {a, b, c});
    }
    // Quad a-b-c-d counter-clockwise seen from outside.
    void Quad(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
};

// One face of a box: corner p0 and edges e1, e2 with e1 x e2 pointing out.
void BoxFace(MeshBuilder& b, Vec3 p0, Vec3 e1, Vec3 e2, float u0, float v0, float du, float dv) {
    const uint16_t a = b.Vertex(p0, u0, v0);
    const uint16_t c1 = b.Vertex(Plus(p0, e1), u0 + du, v0);
    const uint16_t c2 = b.Vertex(Plus(Plus(p0, e1), e2), u0 + du, v0 + dv);
    const uint16_t c3 = b.Vertex(Plus(p0, e2), u0, v0 + dv);
    b.Quad(a, c1, c2, c3);
}

// Quad a-b-c-d with its own vertices and planar texture coordinates.
void FlatQuad(MeshBuilder& b, const Vec3 (&p)[4], const float (&uv)[4][2]) {
    uint16_t id[4];
    for (int k = 0; k < 4; ++k)
        id[k] = b.Vertex(p[k], uv[k][0], uv[k][1]);
    b.Quad(id[0], id[1], id[2], id[3]);
}

// Axis-aligned slab with a chamfered top edge: vertical sides up to
// hi.y - chamfer, then slanted faces to a top inset by the chamfer. Every face
// has its own vertices (flat shading); texture repeats every `tile` units.
void ChamferedSlab(MeshBuilder& b, Vec3 lo, Vec3 hi, float chamfer, float tile) {
    const float t = 1.0f / tile;
    auto ring = [&](float y, float inset) {
        // Corners in the order whose edges, crossed with +y, point outward.
        return std::vector<Vec3>{V(lo.x + inset, y, lo.z + inset), V(lo.x + inset, y, hi.z - inset),
                                 V(hi.x - inset, y, hi.z - inset),
                                 V(hi.x - inset, y, lo.z + inset)};
    };
    const std::vector<Vec3> rings[3] = {ring(lo.y, 0.0f), ring(hi.y - chamfer, 0.0f),
                                        ring(hi.y, chamfer)};
    for (int band = 0; band < 2; ++band)
        for (int i = 0; i < 4; ++i) {
            const Vec3 &a0 = rings[band][size_t(i)], &a1 = rings[band][size_t((i + 1) % 4)];
            const Vec3 &b0 = rings[band + 1][size_t(i)], &b1 = rings[band + 1][size_t((i + 1) % 4)];
            // u along the edge, v up the side.
            const bool alongX = std::fabs(a1.x - a0.x) > std::fabs(a1.z - a0.z);
            auto u = [&](const Vec3& p) { return (alongX ? p.x : p.z) * t; };
            FlatQuad(b, {a0, a1, b1, b0},
                     {{u(a0), a0.y * t}, {u(a1), a1.y * t}, {u(b1), b1.y * t}, {u(b0), b0.y * t}});
        }
    const std::vector<Vec3>& top = rings[2];
    const std::vector<Vec3>& bottom = rings[0];
    FlatQuad(b, {top[0], top[1], top[2], top[3]},
             {{top[0].x * t, -top[0].z * t},
              {top[1].x * t, -top[1].z * t},
              {top[2].x * t, -top[2].z * t},
              {top[3].x * t, -top[3].z * t}});
    FlatQuad(b, {bottom[0], bottom[3], bottom[2], bottom[1]},
             {{bottom[0].x * t, bottom[0].z * t},
              {bottom[3].x * t, bottom[3].z * t},
              {bottom[2].x * t, bottom[2].z * t},
              {bottom[1].x * t, bottom[1].z * t}});
}

// Orthonormal frame around an axis direction (unit): side vectors s and t with
// s x t = axis, so angles run counter-clockwise seen from the axis' tip.
void AxisFrame(Vec3 axis, Vec3& s, Vec3& t) {
    const Vec3 helper = std::fabs(axis.y) < 0.9f ? V(0, 1, 0) : V(1, 0, 0);
    // s = helper x axis, normalised; t = axis x s.
    s = V(helper.y * axis.z - helper.z * axis.y, helper.z * axis.x - helper.x * axis.z,
          helper.x * axis.y - helper.y * axis.x);
    const float len = std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
    s = Times(s, 1.0f / len);
    t = V(axis.y * s.z - axis.z * s.y, axis.z * s.x - axis.x * s.z, axis.x * s.y - axis.y * s.x);
}

// Capped cylinder from `from` along the unit `axis` for `length`. The side's
// seam column is doubled for the texture (u around, v along); the caps have
// their own vertices so they shade flat.
void Cylinder(MeshBuilder& b, Vec3 from, Vec3 axis, float length, float radius, int sides,
              float vTile) {
    Vec3 s, t;
    AxisFrame(axis, s, t);
    const Vec3 to = Plus(from, Times(axis, length));
    auto ring = [&](Vec3 centre, int i) {
        const float a = 2.0f * kPi * float(i % sides) / float(sides);
        return Plus(centre, Plus(Times(s, radius * std::cos(a)), Times(t, radius * std::sin(a))));
    };
    const uint16_t first = uint16_t(b.Mesh.Vertices.size());
    for (int i = 0; i <= sides; ++i) {
        const float u = float(i) / float(sides);
        b.Vertex(ring(from, i), u, 0.0f);
        b.Vertex(ring(to, i), u, length / vTile);
    }
    for (int i = 0; i < sides; ++i) {
        const uint16_t a0 = uint16_t(first + 2 * i), a1 = uint16_t(a0 + 1);
        const uint16_t b0 = uint16_t(a0 + 2), b1 = uint16_t(a0 + 3);
        b.Quad(a0, b0, b1, a1);
    }
    for (int end = 0; end < 2; ++end) {
        const Vec3 centre = end == 0 ? from : to;
        const uint16_t c = b.Vertex(centre, 0.5f, 0.5f);
        const uint16_t ringStart = uint16_t(b.Mesh.Vertices.size());
        for (int i = 0; i < sides; ++i) {
            const float a = 2.0f * kPi * float(i) / float(sides);
            b.Vertex(ring(centre, i), 0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a));
        }
        for (int i = 0; i < sides; ++i) {
            const uint16_t p = uint16_t(ringStart + i), q = uint16_t(ringStart + (i + 1) % sides);
            // The far cap faces along the axis, the near cap against it.
            if (end == 1)
                b.Triangle(c, p, q);
            else
                b.Triangle(c, q, p);
        }
    }
}

// Latitude-longitude sphere around the y axis. With `shareSeam` the vertices
// are shared everywhere (no texture coordinates); otherwise the seam column and
// the poles are doubled per column for the texture.
void UvSphere(MeshBuilder& b, Vec3 centre, float radius, int slices, int stacks, bool shareSeam) {
    // Azimuths start half a step off +x, so a facet faces straight along +-x
    // (where the balls touch) when the number of stacks is odd.
    auto point = [&](int i, int j) {
        if (j == 0 || j == stacks) // poles exactly on the axis
            return Plus(centre, V(0, j == 0 ? radius : -radius, 0));
        i %= slices; // the doubled seam column sits exactly on the first
        const float lon = 2.0f * kPi * (float(i) + 0.5f) / float(slices);
        const float lat = kPi * 0.5f - kPi * float(j) / float(stacks);
        return Plus(centre, V(radius * std::cos(lat) * std::cos(lon), radius * std::sin(lat),
                              -radius * std::cos(lat) * std::sin(lon)));
    };
    const int columns = shareSeam ? slices : slices + 1;
    std::vector<uint16_t> index(size_t(columns) * size_t(stacks + 1));
    auto at = [&](int i, int j) -> uint16_t& {
        return index[size_t(j) * size_t(columns) + size_t(i)];
    };
    for (int j = 0; j <= stacks; ++j) {
        for (int i = 0; i < columns; ++i) {
            const bool pole = j == 0 || j == stacks;
            if (pole && shareSeam && i > 0) {
                at(i, j) = at(0, j);
                continue;
            }
            // Per-column poles: the top one of the first column and the bottom
            // one of the last column would belong to no triangle.
            if (!shareSeam && ((j == 0 && i == 0) || (j == stacks && i == slices)))
                continue;
            at(i, j) =
                b.Vertex(point(i, j), float(i) / float(slices), 1.0f - float(j) / float(stacks));
        }
    }
    for (int j = 0; j < stacks; ++j) {
        for (int i = 0; i < slices; ++i) {
            const int n = shareSeam ? (i + 1) % slices : i + 1;
            const uint16_t a = at(i, j), bb = at(n, j), c = at(n, j + 1), d = at(i, j + 1);
            // Longitude grows clockwise seen from above (z = -sin), so
            // a, d, c, b runs counter-clockwise seen from outside.
            if (j != 0)
                b.Triangle(a, d, bb);
            if (j != stacks - 1)
                b.Triangle(bb, d, c);
        }
    }
}

MeshData& NewMesh(ModelData& model, const std::string& name, const std::string& material) {
    model.Meshes.push_back(MeshData{name, {}, {}, {}, {}});
    model.Meshes.back().Groups.push_back(MeshMaterialGroup{material, {}});
    return model.Meshes.back();
}

// Every triangle of the mesh in its one material group.
void FinishGroup(MeshData& mesh) {
    std::vector<uint16_t>& faces = mesh.Groups.back().Faces;
    faces.clear();
    for (size_t t = 0; t < mesh.Indices.size() / 3; ++t)
        faces.push_back(uint16_t(t));
}

} // namespace

ModelData MakeSphereModel() {
    ModelData model;
    model.Materials.push_back(
        {"steel", {0.35f, 0.36f, 0.38f}, {0.75f, 0.76f, 0.80f}, {1, 1, 1}, ""});
    MeshData& mesh = NewMesh(model, "ball", "steel");
    MeshBuilder b{mesh, false};
    UvSphere(b, V(0, 0, 0), kBallRadius, 24, 15, true);
    FinishGroup(mesh);
    return model;
}

ModelData MakeRopeModel() {
    ModelData model;
    model.Materials.push_back(
        {"nylon", {0.45f, 0.45f, 0.44f}, {0.95f, 0.95f, 0.92f}, {0.3f, 0.3f, 0.3f}, ""});
    MeshData& mesh = NewMesh(model, "rope", "nylon");
    MeshBuilder b{mesh, false};
    // Shared rings and cap centres: a closed thin prism along x.
    const int sides = 8;
    const float half = kRopeLength * 0.5f;
    for (int end = 0; end < 2; ++end)
        for (int i = 0; i < sides; ++i) {
            const float a = 2.0f * kPi * float(i) / float(sides);
            b.Vertex(
                V(end == 0 ? -half : half, kRopeRadius * std::cos(a), kRopeRadius * std::sin(a)));
        }
    const uint16_t left = b.Vertex(V(-half, 0, 0)), right = b.Vertex(V(half, 0, 0));
    for (int i = 0; i < sides; ++i) {
        const uint16_t a0 = uint16_t(i), a1 = uint16_t((i + 1) % sides);
        const uint16_t b0 = uint16_t(sides + i), b1 = uint16_t(sides + (i + 1) % sides);
        b.Quad(a0, a1, b1, b0);
        b.Triangle(left, a1, a0);
        b.Triangle(right, b0, b1);
    }
    FinishGroup(mesh);
    return model;
}

ModelData MakeChassisModel() {
    ModelData model;
    model.Meshes.reserve(3); // the references below stay valid
    model.Materials.push_back({"chrome", {0.5f, 0.5f, 0.5f}, {1, 1, 1}, {1, 1, 1}, "chrome.jpg"});
    model.Materials.push_back(
        {"marble", {0.5f, 0.5f, 0.5f}, {1, 1, 1}, {0.6f, 0.6f, 0.6f}, "marble.jpg"});
    model.Materials.push_back(
        {"brass", {0.5f, 0.45f, 0.35f}, {1, 0.95f, 0.85f}, {1, 1, 1}, "plate.jpg"});
    const float railEnd = kOuterBallX + 3.0f; // posts stand beyond the end balls' swing
    const float plinthTop = kFloorY + 0.8f, baseTop = plinthTop + 1.2f;

    MeshData& base = NewMesh(model, "base", "marble");
    {
        MeshBuilder b{base, true};
        ChamferedSlab(b, V(-railEnd - 2.0f, kFloorY, -5.5f), V(railEnd + 2.0f, plinthTop, 5.5f),
                      0.15f, 8.0f);
        ChamferedSlab(b, V(-railEnd - 1.5f, plinthTop, -5.0f), V(railEnd + 1.5f, baseTop, 5.0f),
                      0.25f, 8.0f);
        FinishGroup(base);
    }
    MeshData& frame = NewMesh(model, "frame", "chrome");
    {
        MeshBuilder b{frame, true};
        const float radius = 0.25f;
        const int sides = 16;
        for (float z : {kRopeTopZ, -kRopeTopZ}) {
            // Top rail through the rope tops, two posts, ball joints at the
            // corners and collars at the feet. Pieces overlap but never share a
            // corner position, so each stays a closed surface after welding.
            const float tuck = 0.12f; // rail and post ends hidden in the joints
            Cylinder(b, V(-railEnd + tuck, kRopeTopY, z), V(1, 0, 0), 2.0f * (railEnd - tuck),
                     radius, sides, 4.0f);
            for (float x : {-railEnd, railEnd}) {
                Cylinder(b, V(x, baseTop + 0.1f, z), V(0, 1, 0), kRopeTopY - tuck - baseTop - 0.1f,
                         radius, sides, 4.0f);
                Cylinder(b, V(x, baseTop, z), V(0, 1, 0), 0.3f, 0.45f, sides, 4.0f);
                UvSphere(b, V(x, kRopeTopY, z), 0.38f, 16, 8, false);
            }
        }
        FinishGroup(frame);
    }
    MeshData& plate = NewMesh(model, "noshadow", "brass");
    {
        // A thin name plate lying on the base in front of the rails; its top
        // face carries the whole texture, read from the front (+z).
        MeshBuilder b{plate, true};
        const float x0 = -2.0f, x1 = 2.0f, z0 = 3.8f, z1 = 4.8f, y0 = baseTop, y1 = baseTop + 0.04f;
        const uint16_t a = b.Vertex(V(x0, y1, z1), 0, 0), c1 = b.Vertex(V(x1, y1, z1), 1, 0);
        const uint16_t c2 = b.Vertex(V(x1, y1, z0), 1, 1), c3 = b.Vertex(V(x0, y1, z0), 0, 1);
        b.Quad(a, c1, c2, c3);
        // The other faces show the plate's rim colour only.
        const float rim = 0.01f;
        BoxFace(b, V(x0, y0, z0), V(x1 - x0, 0, 0), V(0, 0, z1 - z0), rim, rim, 0, 0); // bottom
        BoxFace(b, V(x0, y0, z1), V(x1 - x0, 0, 0), V(0, y1 - y0, 0), rim, rim, 0, 0); // front
        BoxFace(b, V(x1, y0, z0), V(x0 - x1, 0, 0), V(0, y1 - y0, 0), rim, rim, 0, 0); // back
        BoxFace(b, V(x1, y0, z1), V(0, 0, z0 - z1), V(0, y1 - y0, 0), rim, rim, 0, 0); // +x
        BoxFace(b, V(x0, y0, z0), V(0, 0, z1 - z0), V(0, y1 - y0, 0), rim, rim, 0, 0); // -x
        FinishGroup(plate);
    }
    return model;
}

std::vector<uint8_t> Encode3ds(const ModelData& model) {
    writer3ds::Scene scene;
    for (const MaterialData& m : model.Materials) {
        writer3ds::Material out;
        out.Name = m.Name;
        out.Ambient = {m.Ambient.r, m.Ambient.g, m.Ambient.b};
        out.Diffuse = {m.Diffuse.r, m.Diffuse.g, m.Diffuse.b};
        out.Specular = {m.Specular.r, m.Specular.g, m.Specular.b};
        out.TextureFile = m.TextureFile;
        if (!m.TextureFile.empty()) {
            out.MapUScale = 1.0f;
            out.MapVScale = 1.0f;
        }
        scene.Materials.push_back(out);
    }
    for (const MeshData& m : model.Meshes) {
        writer3ds::Mesh out;
        out.Name = m.Name;
        // The file is z up: (x, y, z) in the scene is (x, z, y) in the file.
        // That exchange mirrors, so each triangle's corners are written in
        // reverse to stay counter-clockwise seen from outside.
        for (const Vec3& p : m.Vertices)
            out.Vertices.push_back({p.x, p.z, p.y});
        for (size_t i = 0; i + 2 < m.Indices.size(); i += 3)
            out.Indices.insert(out.Indices.end(),
                               {m.Indices[i], m.Indices[i + 2], m.Indices[i + 1]});
        for (size_t i = 0; i + 1 < m.TexCoords.size(); i += 2)
            out.TexCoords.push_back({m.TexCoords[i], m.TexCoords[i + 1]});
        for (const MeshMaterialGroup& g : m.Groups)
            out.Groups.push_back({g.Material, g.Faces});
        out.SmoothingGroups.assign(m.Indices.size() / 3, 1U);
        out.Frame = writer3ds::LocalFrame{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 0, 0}};
        scene.Meshes.push_back(out);
    }
    return writer3ds::Encode(scene);
}

} // namespace datagen
