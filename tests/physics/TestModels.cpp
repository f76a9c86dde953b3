// Builds the test models' vertex clouds (only the first mesh's vertices matter
// to the physics).
#include "tests/physics/TestModels.h"

#include <cmath>

namespace {
constexpr float Pi = 3.14159265f;
}

// The vertices become the model's only mesh, which the model owns; Meshes and MeshCount are filled
// separately and must agree.
std::unique_ptr<TAll3dsMesh> ModelWithVertices(std::vector<TVector3f> vertices) {
    auto model = std::make_unique<TAll3dsMesh>();
    auto mesh = std::make_unique<T3dsMesh>(model.get());
    // The count is read before the move, because the vector's size can't be relied on afterwards.
    mesh->VertexCount = int(vertices.size());
    mesh->Vertices = std::move(vertices);
    model->Meshes.push_back(std::move(mesh));
    model->MeshCount = 1;
    return model;
}

std::unique_ptr<TAll3dsMesh> SphereModel(float radius) {
    std::vector<TVector3f> v = {{0, radius, 0}, {0, -radius, 0}};
    // Both poles are already in the list, so stacks run from 1 to 9 and the cloud has 2 + 9 * 16 =
    // 146 vertices.
    for (int stack = 1; stack < 10; ++stack)
        for (int slice = 0; slice < 16; ++slice) {
            float theta = Pi * float(stack) / 10, phi = 2 * Pi * float(slice) / 16;
            v.push_back({radius * std::sin(theta) * std::cos(phi), radius * std::cos(theta),
                         radius * std::sin(theta) * std::sin(phi)});
        }
    return ModelWithVertices(v);
}

std::unique_ptr<TAll3dsMesh> RopeModel() {
    std::vector<TVector3f> v;
    // One ring of eight vertices at each end, 16 in all, with none between.
    for (float x : {-6.0f, 6.0f})
        for (int slice = 0; slice < 8; ++slice) {
            float phi = 2 * Pi * float(slice) / 8;
            v.push_back({x, 0.05f * std::cos(phi), 0.05f * std::sin(phi)});
        }
    return ModelWithVertices(v);
}
