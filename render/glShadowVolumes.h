// Stencil shadow volumes (depth-fail counting) of one casting mesh: its welded
// connectivity, built once; per frame the silhouette seen from a point light and the
// volume closed by a near cap (triangles facing the light) and a far cap at infinity
// (the others), then two stencil passes. The geometry is plain CPU code; only
// Render, Draw and DrawSilhouette touch GL. Arrays are reused from frame to frame:
// once they have reached their largest size, building a volume allocates nothing.
// Vertices at infinity have w = 0 and need a projection with an infinite far plane.
#pragma once

#include "math/VectorMath.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class T3dsMesh;
class TAll3dsMesh;

struct TSilhouetteEdge {
    int32_t V0, V1; // in the order the volume's side is wound
};

struct TEdge {
    int32_t V0, V1; // V0 < V1
    int32_t Tri0;   // the triangle running from V0 to V1
    int32_t Tri1;   // the triangle running from V1 to V0, or -1
};

struct TTriangleIndices {
    int32_t V[3]; // in the mesh's winding
};

using TVertexArray = std::vector<TVector4f>;
using TIndexArray = std::vector<uint32_t>;
using TSilhouette = std::vector<TSilhouetteEdge>;
using TEdgeList = std::vector<TEdge>;
using TTriangleList = std::vector<TTriangleIndices>;

// The silhouette array starts at this many entries and grows by as many.
constexpr std::size_t SilhouetteStep = 128;
// Corners closer than this in every coordinate are one vertex for the connectivity.
constexpr float WeldEpsilon = 0.0001f;

class TShadowVolume {
  public:
    std::vector<TVector4f> Planes; // one per triangle; (0, 0, 0, 0) for a zero-area one
    TVertexArray VolumeVertices;   // w = 1 on the caster, w = 0 at infinity
    TIndexArray VolumeIndices;     // triangles, three indices each
    TVertexArray LocalVertices;    // as read, w = 0
    TVertexArray WorldVertices;    // LocalVertices through Matrix, w = 1
    TIndexArray MeshIndices;       // triangle corners as read (not welded)
    TSilhouette Silhouette;
    TEdgeList Edges;
    TTriangleList Triangles; // corners welded to the first vertex at the same place
    TMatrix4f Matrix;        // model to world; identity after creation
    // The light the built volume belongs to; Built is false until BuildVolume
    // and again after Transform (the caster moved).
    TVector4f BuiltLight = {0, 0, 0, 0};
    bool Built = false;

    TShadowVolume(); // Create: identity Matrix, then Transform

    // Fills the vertex, index, triangle, plane and edge arrays from a mesh. An index
    // count that is not a multiple of three ignores the incomplete triangle, and
    // triangles naming a vertex the mesh does not have are skipped.
    void LoadFromMesh(const T3dsMesh& Mesh);
    void LoadFromArrays(std::span<const TVector3f> Vertices, std::span<const uint16_t> Indices);
    // WorldVertices and Planes from Matrix.
    void Transform();
    // Edges between a triangle facing the light and one turned away; a triangle
    // whose plane passes through the light counts as turned away.
    void ComputeSilhouette(const TVector4f& Light);
    // The capped volume for the same light as the last ComputeSilhouette.
    void BuildVolume(const TVector4f& Light);
    // The built volume is that of Light (exactly) for the current Matrix: a
    // caster that does not move need not be rebuilt until the light moves.
    bool BuiltFor(const TVector4f& Light) const;

    // Both stencil passes over the built volume: back faces culled with
    // GL_INCR_WRAP on depth fail, then front faces culled with GL_DECR_WRAP, with
    // the depth function GL_LESS. With SeparateStencil (GL 2.0's per-face
    // stencil operations) both in one draw without culling: the same counts,
    // as wrapping sums do not depend on their order, for half the vertex work.
    // Expects face culling enabled, the stencil test set up and colour and
    // depth writes off. Leaves glDepthFunc(GL_LESS), face culling enabled
    // with glCullFace(GL_FRONT) and glStencilOp(KEEP, DECR_WRAP, KEEP).
    void Render(bool SeparateStencil = false) const;
    // Submits the volume as triangles from client-side arrays (vertex array client
    // state off again). With Visible: texturing off on units 2, 1, 0 of those the
    // driver has (TextureUnits; unit 0 left active) and the volume blended as
    // translucent blue; blending is off and the colour white afterwards.
    void Draw(bool Visible, int TextureUnits) const;
    // The silhouette as lines three pixels wide in the current colour; texturing
    // off on units 3 to 0 of those the driver has (unit 0 left active), line
    // width 1 afterwards.
    void DrawSilhouette(int TextureUnits) const;
};

// The chassis casters: one volume per mesh of Model whose Name is not exactly
// "noshadow" (case-sensitive), in mesh order, loaded and transformed once.
std::vector<std::unique_ptr<TShadowVolume>> CreateShadowVolumes(const TAll3dsMesh& Model);

// True when all four components differ by less than Epsilon.
bool SameVector4(const TVector4f& A, const TVector4f& B, float Epsilon);
// Replaces every corner by the smallest index of a vertex at the same place.
void WeldTriangles(TTriangleList& Triangles, const TVertexArray& Vertices);
// Edges with their two neighbours; see TEdge.
void BuildEdges(TEdgeList& Edges, const TTriangleList& Triangles);
// The normalised plane through V[A], V[B], V[C] (counter-clockwise seen from its
// positive side); (0, 0, 0, 0) when the triangle has no area.
TVector4f PlaneFromTriangle(const TVertexArray& V, int32_t A, int32_t B, int32_t C);

// Polygon offset of the volume faces during the stencil passes, chosen from the
// GL_VENDOR string: "ATI" and "NVIDIA" (case-sensitive; NVIDIA wins) get their own.
struct TPolygonOffset {
    float Factor, Units;
};
TPolygonOffset ShadowPolygonOffset(const std::string& Vendor);
