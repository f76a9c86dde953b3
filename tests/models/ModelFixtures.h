// 3DS files built in memory for the model tests and the 3DS fuzz seeds: valid
// scenes through the writer library, and a table of damaged files with the
// outcome the reader must give for each.
#pragma once

#include "tools/Writer3ds.h"

#include <cstdint>
#include <string>
#include <vector>

// A square of side 2 in the file's x-z plane (model x-y plane after the axis
// exchange), split into two triangles that run clockwise seen from model +z.
writer3ds::Mesh MakeSquareMesh(const std::string& name, float x0, float x1);

// Materials "Opaque" (float colours), "Glass" (byte colours, 25 % transparent)
// and "Chrome" (two-sided, texture and bump maps with map parameters); a closed
// cube "Box" with texture coordinates, groups, smoothing, local frame and pivot,
// a light "Lamp" and a camera "Eye"; version 7, master scale 10.
writer3ds::Scene MakeFullScene();

// One closed unit cube "Cube" (8 vertices, 12 triangles, outward normals) with
// one material "Steel".
writer3ds::Scene MakeCubeScene();

struct TDamaged3ds {
    std::string Name;
    std::vector<std::uint8_t> Bytes;
    std::string Refusal; // part of the expected error message; empty: must load
    int MeshCount = -1;  // when it loads: expected MeshCount (-1: not checked)
    int MaterialCount = -1;
};

// Damaged and odd files, each with its expected outcome.
std::vector<TDamaged3ds> MakeDamaged3dsFiles();
