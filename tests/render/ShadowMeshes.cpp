// Test meshes for the shadow volumes, built in memory.
#include "tests/render/ShadowMeshes.h"

#include <cmath>

void AddVertex(T3dsMesh& mesh, TVector3f p) {
    mesh.Vertices.push_back(p);
    mesh.VertexCount = int32_t(mesh.Vertices.size());
}

void AddTriangle(T3dsMesh& mesh, int a, int b, int c) {
    mesh.Indices.insert(mesh.Indices.end(), {uint16_t(a), uint16_t(b), uint16_t(c)});
    mesh.IndexCount = int32_t(mesh.Indices.size());
}

std::unique_ptr<T3dsMesh> MakeCubeMesh(TVector3f c, float h) {
    auto mesh = std::make_unique<T3dsMesh>();
    // Per face: the outward axis and two in-face axes u, v with u x v outward.
    const int faces[6][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}}; // axis, u, v (positive faces)
    for (int f = 0; f < 6; ++f) {
        const int axis = faces[f % 3][0];
        const float sign = f < 3 ? 1.0f : -1.0f;
        // On the negative face swap u and v so the winding still turns outward.
        const int u = f < 3 ? faces[f % 3][1] : faces[f % 3][2];
        const int v = f < 3 ? faces[f % 3][2] : faces[f % 3][1];
        const int first = mesh->VertexCount;
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& corner : corners) {
            float p[3] = {0, 0, 0};
            p[axis] = sign;
            p[u] = corner[0];
            p[v] = corner[1];
            AddVertex(*mesh, {c.x + h * p[0], c.y + h * p[1], c.z + h * p[2]});
        }
        AddTriangle(*mesh, first, first + 1, first + 2);
        AddTriangle(*mesh, first, first + 2, first + 3);
    }
    return mesh;
}

std::unique_ptr<T3dsMesh> MakePrismMesh(int n) {
    auto mesh = std::make_unique<T3dsMesh>();
    for (int i = 0; i < n; ++i) {
        const float a = 6.2831853f * float(i) / float(n);
        AddVertex(*mesh, {std::cos(a), 1, -std::sin(a)});  // top ring: 0 .. n-1
        AddVertex(*mesh, {std::cos(a), -1, -std::sin(a)}); // bottom ring
    }
    const int top = mesh->VertexCount, bottom = top + 1;
    AddVertex(*mesh, {0, 1, 0});
    AddVertex(*mesh, {0, -1, 0});
    for (int i = 0; i < n; ++i) {
        const int t0 = 2 * i, b0 = t0 + 1, t1 = 2 * ((i + 1) % n), b1 = t1 + 1;
        AddTriangle(*mesh, t0, b0, b1); // the ring runs counter-clockwise seen from above
        AddTriangle(*mesh, t0, b1, t1);
        AddTriangle(*mesh, top, t0, t1);
        AddTriangle(*mesh, bottom, b1, b0);
    }
    return mesh;
}
