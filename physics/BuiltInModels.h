// Ball and rope models built in memory as vertex clouds, for running the cradle
// without the data folder: the benchmark's fallback and the physics tests. Only the
// first mesh's vertices are filled (the hull is all the physics reads); they carry no
// faces or materials and must not be drawn. Not used by the program itself.
#pragma once

#include "models/gl3ds.h"

#include <memory>
#include <vector>

// A model of one mesh holding just these vertices.
std::unique_ptr<TAll3dsMesh> ModelFromVertices(std::vector<TVector3f> vertices);
// A closed sphere of radius 2 about the origin: both poles and stacks - 1 rings of
// slices points.
std::unique_ptr<TAll3dsMesh> BuiltInBallModel(int stacks, int slices);
// A thin closed rope 12 long along x, centred on the origin.
std::unique_ptr<TAll3dsMesh> BuiltInRopeModel();
