// Shadow volumes of the balls, ropes and chassis. Connectivity is built once per
// mesh (welding and edge pairing); silhouettes and capped volumes are rebuilt per
// frame into arrays that keep their capacity, so a frame allocates nothing once
// the arrays have grown to their largest. Zero-area triangles get an empty plane,
// which never faces the light, instead of a division by zero.
#include "render/glShadowVolumes.h"

#include "models/gl3ds.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

// The sign tells the side: for the plane (0, 0, 1, -2) and the point (0, 0, 5, 1) the result is 3,
// in front. An empty plane gives 0 for finite points, which the callers' strict > 0 tests count as
// turned away.
float PlaneDot(const TVector4f& plane, const TVector4f& point) {
    return plane.x * point.x + plane.y * point.y + plane.z * point.z + plane.w * point.w;
}

// The point P (taken with w = 1) projected away from the light to infinity.
TVector4f AtInfinity(const TVector4f& p, const TVector4f& light) {
    // For a light at (0, 10, 0, 1) and p at (3, 0, 0) this gives (3, -10, 0, 0), the direction
    // from the light through p. p's own w is not read.
    return {light.w * p.x - light.x, light.w * p.y - light.y, light.w * p.z - light.z, 0.0f};
}

// Works on a copy and forces w to 1, because WorldVertices still carries the w = 0 of
// LocalVertices between loading and the first Transform.
TVector4f OnCaster(TVector4f p) {
    p.w = 1.0f;
    return p;
}

uint64_t EdgeKey(int32_t from, int32_t to) {
    // The casts to 32 bits come first so that a negative index could not spread its sign into the
    // other half. Direction matters: (1, 2) and (2, 1) give different keys.
    return uint64_t(uint32_t(from)) << 32 | uint32_t(to);
}

// 2D texturing off on the first units (as many as the driver has), unit 0
// left active.
void DisableTexturing(int units, int driverUnits) {
    // Counting down is what leaves unit 0 active. With 3 units asked for and 2 present, units 1
    // and 0 are visited; with none present, no GL call is made.
    for (int unit = std::min(units, driverUnits) - 1; unit >= 0; --unit) {
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        glDisable(GL_TEXTURE_2D);
    }
}

} // namespace

bool SameVector4(const TVector4f& A, const TVector4f& B, float Epsilon) {
    return std::fabs(A.x - B.x) < Epsilon && std::fabs(A.y - B.y) < Epsilon &&
           std::fabs(A.z - B.z) < Epsilon && std::fabs(A.w - B.w) < Epsilon;
}

void WeldTriangles(TTriangleList& Triangles, const TVertexArray& Vertices) {
    // The first vertex at each vertex's place, found once per vertex used.
    std::vector<int32_t> first(Vertices.size(), -1);
    for (TTriangleIndices& triangle : Triangles) {
        for (int32_t& corner : triangle.V) {
            int32_t& target = first[std::size_t(corner)];
            if (target < 0) {
                // The vertex stands for itself unless a lower index matches, and the upward scan
                // stops at the lowest match. If vertices 0 and 4 coincide, corner 4 becomes 0 and
                // corner 0 stays.
                target = corner;
                for (int32_t j = 0; j < corner; ++j) {
                    if (SameVector4(Vertices[std::size_t(j)], Vertices[std::size_t(corner)],
                                    WeldEpsilon)) {
                        target = j;
                        break;
                    }
                }
            }
            corner = target;
        }
    }
}

// Works in two passes: the first records each edge run from a lower to a higher index, the second
// gives it the triangle running the other way. Triangles {0, 1, 2} and {2, 1, 3} record (0, 1),
// (1, 2) and (1, 3); then 2 to 1 in the second triangle completes (1, 2), and the other two keep
// Tri1 = -1.
void BuildEdges(TEdgeList& Edges, const TTriangleList& Triangles) {
    Edges.clear();
    Edges.reserve(Triangles.size() * 3);
    for (std::size_t t = 0; t < Triangles.size(); ++t) {
        const int32_t* v = Triangles[t].V;
        for (int k = 0; k < 3; ++k) {
            const int32_t a = v[k], b = v[(k + 1) % 3];
            // Equal corners, left by welding a thin triangle, fail this test and the one in the
            // second pass, so they make no edge.
            if (a < b) {
                Edges.push_back({a, b, int32_t(t), -1});
            }
        }
    }
    // Edges with the same corners chained in list order, so a reverse edge finds
    // the first one still without a second triangle.
    std::vector<int32_t> next(Edges.size(), -1);
    std::unordered_map<uint64_t, std::pair<int32_t, int32_t>> chains; // head, tail
    for (std::size_t e = 0; e < Edges.size(); ++e) {
        const auto [it, added] =
            chains.try_emplace(EdgeKey(Edges[e].V0, Edges[e].V1), int32_t(e), int32_t(e));
        if (!added) {
            // Appending at the tail keeps the chain in list order; the head stays on the earliest
            // edge.
            next[std::size_t(it->second.second)] = int32_t(e);
            it->second.second = int32_t(e);
        }
    }
    for (std::size_t t = 0; t < Triangles.size(); ++t) {
        const int32_t* v = Triangles[t].V;
        for (int k = 0; k < 3; ++k) {
            const int32_t a = v[k], b = v[(k + 1) % 3];
            if (a <= b) {
                continue;
            }
            const auto found = chains.find(EdgeKey(b, a));
            if (found == chains.end()) {
                continue;
            }
            int32_t& head = found->second.first;
            // The stored head itself moves on, which is sound because a filled Tri1 is never
            // cleared. Once it reaches -1 the chain is used up, and further reverse edges with
            // these corners are ignored.
            while (head >= 0 && Edges[std::size_t(head)].Tri1 != -1) {
                head = next[std::size_t(head)];
            }
            if (head >= 0) {
                Edges[std::size_t(head)].Tri1 = int32_t(t);
            }
        }
    }
}

TVector4f PlaneFromTriangle(const TVertexArray& V, int32_t A, int32_t B, int32_t C) {
    const TVector4f& a = V[std::size_t(A)];
    const TVector4f& b = V[std::size_t(B)];
    const TVector4f& c = V[std::size_t(C)];
    const TVector3f e1 = {b.x - a.x, b.y - a.y, b.z - a.z};
    const TVector3f e2 = {c.x - a.x, c.y - a.y, c.z - a.z};
    const TVector3f n = VectorCross(e1, e2);
    const float length = std::sqrt(VectorDot(n, n));
    // No area (corners in a line or welded together), up to float rounding.
    const float scale = std::sqrt(VectorDot(e1, e1) * VectorDot(e2, e2));
    // The cross product's length is the product of the two side lengths times the sine of their
    // angle, so the limit is relative and does not depend on the model's scale. The negated form
    // also catches NaN and the case 0 > 0, before the division below.
    if (!(length > 1e-6f * scale)) {
        return {0.0f, 0.0f, 0.0f, 0.0f};
    }
    const TVector3f u = {n.x / length, n.y / length, n.z / length};
    // The last component makes the plane give 0 at corner a. Corners (0, 0, 2), (1, 0, 2), (0, 1,
    // 2) yield (0, 0, 1, -2).
    return {u.x, u.y, u.z, -(u.x * a.x + u.y * a.y + u.z * a.z)};
}

TShadowVolume::TShadowVolume() {
    MatrixIdentity(Matrix);
    Transform();
}

void TShadowVolume::LoadFromMesh(const T3dsMesh& Mesh) {
    // The inner max matters: a negative count cast directly to size_t would be huge, and min would
    // then pick the whole array instead of nothing.
    const std::size_t vertices =
        std::min(std::size_t(std::max(Mesh.VertexCount, 0)), Mesh.Vertices.size());
    const std::size_t indices =
        std::min(std::size_t(std::max(Mesh.IndexCount, 0)), Mesh.Indices.size());
    LoadFromArrays(std::span(Mesh.Vertices.data(), vertices),
                   std::span(Mesh.Indices.data(), indices));
}

// Triangles and MeshIndices are filled in step, so triangle t owns MeshIndices 3t to 3t + 2 and
// Planes[t]; BuildVolume relies on this. Everything here is in model space, so Transform must
// follow to apply Matrix and set w to 1.
void TShadowVolume::LoadFromArrays(std::span<const TVector3f> Vertices,
                                   std::span<const uint16_t> Indices) {
    LocalVertices.resize(Vertices.size());
    for (std::size_t i = 0; i < Vertices.size(); ++i) {
        LocalVertices[i] = {Vertices[i].x, Vertices[i].y, Vertices[i].z, 0.0f};
    }
    WorldVertices = LocalVertices;
    Triangles.clear();
    MeshIndices.clear();
    // Whole triangles only: two or one trailing indices make no triangle.
    for (std::size_t k = 0; k + 2 < Indices.size(); k += 3) {
        const uint16_t a = Indices[k], b = Indices[k + 1], c = Indices[k + 2];
        if (std::max({a, b, c}) >= Vertices.size()) {
            continue;
        }
        Triangles.push_back({{a, b, c}});
        MeshIndices.insert(MeshIndices.end(), {a, b, c});
    }
    // Welding comes before the planes so that a triangle it collapses gets the empty plane, and
    // before the edges because pairing compares indices, not positions.
    WeldTriangles(Triangles, WorldVertices);
    Planes.resize(Triangles.size());
    for (std::size_t t = 0; t < Triangles.size(); ++t) {
        const int32_t* v = Triangles[t].V;
        Planes[t] = PlaneFromTriangle(WorldVertices, v[0], v[1], v[2]);
    }
    BuildEdges(Edges, Triangles);
}

void TShadowVolume::Transform() {
    // The volume and silhouette arrays still describe the old position, so BuiltFor must fail
    // until BuildVolume has run again.
    Built = false;
    const float* m = Matrix.m;
    WorldVertices.resize(LocalVertices.size());
    for (std::size_t i = 0; i < LocalVertices.size(); ++i) {
        const TVector4f& p = LocalVertices[i];
        // The matrix is stored by columns, with the translation in elements 12 to 14. It is added
        // without regard to p.w, which is 0 in LocalVertices.
        WorldVertices[i] = {p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12],
                            p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
                            p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14], 1.0f};
    }
    for (std::size_t t = 0; t < Triangles.size(); ++t) {
        const int32_t* v = Triangles[t].V;
        Planes[t] = PlaneFromTriangle(WorldVertices, v[0], v[1], v[2]);
    }
}

// Reads Planes, so Transform must have run for the current Matrix. Light has to be in the same
// world space.
void TShadowVolume::ComputeSilhouette(const TVector4f& Light) {
    Silhouette.resize(SilhouetteStep);
    std::size_t n = 0;
    for (const TEdge& edge : Edges) {
        if (edge.Tri0 < 0 || edge.Tri1 < 0) {
            continue;
        }
        const bool faces0 = PlaneDot(Planes[std::size_t(edge.Tri0)], Light) > 0;
        const bool faces1 = PlaneDot(Planes[std::size_t(edge.Tri1)], Light) > 0;
        if (faces0 == faces1) {
            continue;
        }
        if (n == Silhouette.size()) {
            Silhouette.reserve(n + SilhouetteStep);
            Silhouette.resize(n + SilhouetteStep);
        }
        // The side runs against the edge direction of the triangle facing the light. Tri0 runs
        // from V0 to V1, so when it is the lit one the pair is swapped; cap and side then cross
        // their shared edge in opposite directions, which keeps the closed volume's winding
        // consistent.
        Silhouette[n++] =
            faces0 ? TSilhouetteEdge{edge.V1, edge.V0} : TSilhouetteEdge{edge.V0, edge.V1};
    }
    Silhouette.resize(n);
}

bool TShadowVolume::BuiltFor(const TVector4f& Light) const {
    // Exact comparison means that even the smallest movement of the light asks for a rebuild; a
    // NaN component never matches.
    return Built && BuiltLight.x == Light.x && BuiltLight.y == Light.y && BuiltLight.z == Light.z &&
           BuiltLight.w == Light.w;
}

void TShadowVolume::BuildVolume(const TVector4f& Light) {
    Built = true;
    BuiltLight = Light;
    const std::size_t sides = Silhouette.size(), corners = MeshIndices.size() / 3 * 3;
    // The side quads come first with four vertices and six indices each, then the caps with three
    // of each per triangle. Six silhouette edges and 12 triangles give 24 + 36 = 60 vertices and
    // 36 + 36 = 72 indices.
    VolumeVertices.resize(4 * sides + corners);
    VolumeIndices.resize(6 * sides + corners);
    for (std::size_t i = 0; i < sides; ++i) {
        const TVector4f a = OnCaster(WorldVertices[std::size_t(Silhouette[i].V0)]);
        const TVector4f b = OnCaster(WorldVertices[std::size_t(Silhouette[i].V1)]);
        TVector4f* v = &VolumeVertices[4 * i];
        v[0] = a;
        v[1] = b;
        v[2] = AtInfinity(b, Light);
        v[3] = AtInfinity(a, Light);
        const uint32_t base = uint32_t(4 * i);
        // Two triangles share the diagonal from v[0] to v[2]; for the second side (i = 1) the
        // indices are 4, 5, 6 and 6, 7, 4.
        const uint32_t quad[6] = {base, base + 1, base + 2, base + 2, base + 3, base};
        std::copy(quad, quad + 6, &VolumeIndices[6 * i]);
    }
    for (std::size_t t = 0; t < corners / 3; ++t) {
        const bool near = PlaneDot(Planes[t], Light) > 0;
        for (std::size_t k = 0; k < 3; ++k) {
            const std::size_t slot = 3 * t + k;
            const TVector4f p = OnCaster(WorldVertices[MeshIndices[slot]]);
            // Corners are not shared between triangles, since one mesh vertex may be needed both
            // on the caster and at infinity. Either cap keeps the mesh's winding.
            VolumeVertices[4 * sides + slot] = near ? p : AtInfinity(p, Light);
            VolumeIndices[6 * sides + slot] = uint32_t(4 * sides + slot);
        }
    }
}

void TShadowVolume::Render(bool SeparateStencil) const {
    // A near-cap face lies exactly on the lit surface it was built from; it must
    // count as behind it. With GL_LEQUAL (left by start-up and by every cube-map
    // face) it would pass, and a small polygon offset does not push it back, so
    // surfaces facing the light would shadow themselves.
    glDepthFunc(GL_LESS);
    if (SeparateStencil) {
        glDisable(GL_CULL_FACE);
        // The middle operation is the one for depth failure. Wrapping is needed because a count
        // can drop below zero: with eight stencil bits, 0 less 1 becomes 255 and still differs
        // from 0, where a clamped decrement would be lost.
        glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_INCR_WRAP, GL_KEEP);
        glStencilOpSeparate(GL_BACK, GL_KEEP, GL_DECR_WRAP, GL_KEEP);
        Draw(false, 0);
        // Brings the state to what the two-pass path leaves; glStencilOp sets both faces and so
        // replaces the separate operations.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        glStencilOp(GL_KEEP, GL_DECR_WRAP, GL_KEEP);
        return;
    }
    glCullFace(GL_BACK);
    glStencilOp(GL_KEEP, GL_INCR_WRAP, GL_KEEP);
    Draw(false, 0);
    glCullFace(GL_FRONT);
    glStencilOp(GL_KEEP, GL_DECR_WRAP, GL_KEEP);
    Draw(false, 0);
}

void TShadowVolume::Draw(bool Visible, int TextureUnits) const {
    if (Visible) {
        DisableTexturing(3, TextureUnits);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(0, 0, 1, 0.5f);
    }
    if (!VolumeIndices.empty()) {
        glEnableClientState(GL_VERTEX_ARRAY);
        // Four components are passed so that w = 0 reaches the projection. The pointers are plain
        // memory addresses only while no buffer object is bound to the vertex and element array
        // targets.
        glVertexPointer(4, GL_FLOAT, sizeof(TVector4f), VolumeVertices.data());
        glDrawElements(GL_TRIANGLES, GLsizei(VolumeIndices.size()), GL_UNSIGNED_INT,
                       VolumeIndices.data());
        glDisableClientState(GL_VERTEX_ARRAY);
    }
    if (Visible) {
        glDisable(GL_BLEND);
        glColor3f(1, 1, 1);
    }
}

void TShadowVolume::DrawSilhouette(int TextureUnits) const {
    // Texturing and line width are set ahead of glBegin because GL rejects such changes between
    // glBegin and glEnd.
    DisableTexturing(4, TextureUnits);
    glLineWidth(3);
    glBegin(GL_LINES);
    for (const TSilhouetteEdge& edge : Silhouette) {
        const TVector4f& a = WorldVertices[std::size_t(edge.V0)];
        const TVector4f& b = WorldVertices[std::size_t(edge.V1)];
        glVertex3f(a.x, a.y, a.z);
        glVertex3f(b.x, b.y, b.z);
    }
    glEnd();
    glLineWidth(1);
}

std::vector<std::unique_ptr<TShadowVolume>> CreateShadowVolumes(const TAll3dsMesh& Model) {
    std::vector<std::unique_ptr<TShadowVolume>> volumes;
    for (int32_t i = 0; i < Model.MeshCount; ++i) {
        const T3dsMesh& mesh = *Model.GetMesh(i);
        if (mesh.Name == "noshadow") {
            continue;
        }
        auto volume = std::make_unique<TShadowVolume>();
        volume->LoadFromMesh(mesh);
        volume->Transform();
        // Skipped meshes leave no gap, so positions here can differ from mesh numbers: if mesh 1
        // is skipped, mesh 2 becomes volume 1.
        volumes.push_back(std::move(volume));
    }
    return volumes;
}

TPolygonOffset ShadowPolygonOffset(const std::string& Vendor) {
    TPolygonOffset offset = {0.1f, 0.2f};
    if (Vendor.find("ATI") != std::string::npos) {
        offset = {0.0f, 100.0f};
    }
    // Tested last so that it overrides the value above when the string contains both names.
    if (Vendor.find("NVIDIA") != std::string::npos) {
        offset = {0.001f, 0.002f};
    }
    return offset;
}
