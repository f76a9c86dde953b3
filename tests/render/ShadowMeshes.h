// Closed test meshes for the shadow-volume tests, counter-clockwise seen from
// outside: a cube split per face (corners repeated, as model files store them) and
// a closed prism with many sides.
#pragma once

#include "models/gl3ds.h"

#include <memory>

// A cube of half-size h around c: 24 vertices, 12 triangles.
std::unique_ptr<T3dsMesh> MakeCubeMesh(TVector3f c = {0, 0, 0}, float h = 1.0f);
// A prism of n sides around the y axis, radius 1, y from -1 to 1, closed by fans.
std::unique_ptr<T3dsMesh> MakePrismMesh(int n);
// Appends vertices and indices, keeping VertexCount and IndexCount in step.
void AddVertex(T3dsMesh& mesh, TVector3f p);
void AddTriangle(T3dsMesh& mesh, int a, int b, int c);
