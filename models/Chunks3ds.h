// Chunk ids of the 3DS file format, shared by the reader and the writer so
// both speak from one table. Only the ids this program reads or writes.
#pragma once

#include <cstdint>

namespace chunk3ds {

// Names the 16-bit ids at the head of 3DS chunks. T3dsReader::Act chooses by them whether to enter
// a chunk, read its data or step over it, so a wrong value makes the reader miss or misread that
// chunk.
inline constexpr std::uint16_t Main = 0x4D4D;
inline constexpr std::uint16_t Version = 0x0002;
inline constexpr std::uint16_t ColourFloat = 0x0010;
inline constexpr std::uint16_t ColourByte = 0x0011;
inline constexpr std::uint16_t Percentage = 0x0030;
inline constexpr std::uint16_t MasterScale = 0x0100;
inline constexpr std::uint16_t Editor = 0x3D3D;
inline constexpr std::uint16_t MeshVersion = 0x3D3E;
inline constexpr std::uint16_t NamedObject = 0x4000;
inline constexpr std::uint16_t TriangleMesh = 0x4100;
inline constexpr std::uint16_t VertexList = 0x4110;
// Its triangles must be read before the material and smoothing groups nested behind them, which
// are checked against the triangle count.
inline constexpr std::uint16_t FaceList = 0x4120;
inline constexpr std::uint16_t MaterialGroup = 0x4130;
inline constexpr std::uint16_t TexCoords = 0x4140;
inline constexpr std::uint16_t SmoothingGroups = 0x4150;
inline constexpr std::uint16_t LocalFrame = 0x4160;
inline constexpr std::uint16_t Light = 0x4600;
inline constexpr std::uint16_t Camera = 0x4700;
inline constexpr std::uint16_t MaterialName = 0xA000;
inline constexpr std::uint16_t Ambient = 0xA010;
inline constexpr std::uint16_t Diffuse = 0xA020;
inline constexpr std::uint16_t Specular = 0xA030;
inline constexpr std::uint16_t Transparency = 0xA050;
inline constexpr std::uint16_t TwoSided = 0xA081;
inline constexpr std::uint16_t TextureMap = 0xA200;
inline constexpr std::uint16_t SpecularMap = 0xA204;
// Makes the next MapFile name the bump file instead of the texture.
inline constexpr std::uint16_t BumpMap = 0xA230;
inline constexpr std::uint16_t MapFile = 0xA300;
inline constexpr std::uint16_t MapUScale = 0xA354;
inline constexpr std::uint16_t MapVScale = 0xA356;
inline constexpr std::uint16_t MapUOffset = 0xA358;
inline constexpr std::uint16_t MapVOffset = 0xA35A;
inline constexpr std::uint16_t MapAngle = 0xA35C;
// Lies inside the 0xA000 to 0xAFFF range that goes to ActMaterial, so Act matches it earlier in
// order to enter it.
inline constexpr std::uint16_t MaterialBlock = 0xAFFF;
inline constexpr std::uint16_t Keyframer = 0xB000;
inline constexpr std::uint16_t ObjectNode = 0xB002;
inline constexpr std::uint16_t NodeHeader = 0xB010;
// Goes to the mesh whose position equals the number of ObjectNode chunks so far: after the third
// node, Meshes[2].
inline constexpr std::uint16_t Pivot = 0xB013;

} // namespace chunk3ds
