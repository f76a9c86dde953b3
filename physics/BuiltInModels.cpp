// Vertex clouds of the built-in ball and rope; no GL, no files.
#include "physics/BuiltInModels.h"

#include <cmath>

namespace {
// Computes points on a sphere and on the two end circles of a rope, and passes each list to
// ModelFromVertices, which wraps it as a one-mesh model whose count matches its data.
constexpr float Pi = 3.14159265f;
constexpr float BallRadius = 2;
} // namespace

std::unique_ptr<TAll3dsMesh> ModelFromVertices(std::vector<TVector3f> vertices) {
    auto model = std::make_unique<TAll3dsMesh>();
    auto mesh = std::make_unique<T3dsMesh>(model.get());
    // Taken before the move below, which gives the vector's contents away.
    mesh->VertexCount = int(vertices.size());
    mesh->Vertices = std::move(vertices);
    model->Meshes.push_back(std::move(mesh));
    model->MeshCount = 1;
    return model;
}

std::unique_ptr<TAll3dsMesh> BuiltInBallModel(int stacks, int slices) {
    const float r = BallRadius;
    std::vector<TVector3f> v = {{0, r, 0}, {0, -r, 0}};
    // Stacks 0 and stacks are skipped, as every slice there would repeat a pole already in the
    // list. With stacks = 4, stack 2 gives theta = Pi / 2, the equator at y = 0.
    for (int stack = 1; stack < stacks; ++stack)
        for (int slice = 0; slice < slices; ++slice) {
            float theta = Pi * float(stack) / float(stacks);
            float phi = 2 * Pi * float(slice) / float(slices);
            v.push_back({r * std::sin(theta) * std::cos(phi), r * std::cos(theta),
                         r * std::sin(theta) * std::sin(phi)});
        }
    return ModelFromVertices(std::move(v));
}

std::unique_ptr<TAll3dsMesh> BuiltInRopeModel() {
    std::vector<TVector3f> v;
    for (float x : {-6.0f, 6.0f})
        for (int slice = 0; slice < 8; ++slice) {
            float phi = 2 * Pi * float(slice) / 8;
            v.push_back({x, 0.05f * std::cos(phi), 0.05f * std::sin(phi)});
        }
    return ModelFromVertices(std::move(v));
}
