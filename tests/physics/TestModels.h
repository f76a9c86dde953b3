// In-memory models for the physics tests: the ball (a closed sphere of radius
// 2) and the rope (a thin closed rope 12 long along x), as the model files hold them.
#pragma once

#include "models/gl3ds.h"

#include <memory>
#include <vector>

std::unique_ptr<TAll3dsMesh> ModelWithVertices(std::vector<TVector3f> vertices);
std::unique_ptr<TAll3dsMesh> SphereModel(float radius = 2);
std::unique_ptr<TAll3dsMesh> RopeModel();
