// Frame composition and scene drawing: the projection, the sky, the scene
// transform, the scene-drawing routine every pass shares (balls, ropes,
// chassis, then the water floor), the logo overlay, the start-up GL state,
// the sky and ball display lists, and the unprojection used for picking.
// The passes read the main window's state through TSceneInputs, which the
// window fills for each frame; nothing here owns scene objects.
#pragma once

#include "math/VectorMath.h"

#include <epoxy/gl.h>

#include <memory>
#include <span>

class TAll3dsMesh;
class TCubemapRenderer;
class TGLSLShaderManager;
class TShadowVolume;
class TTextureManager;
class TPendixBall;
class TPendixRope;
struct TCradle;

using TShadowVolumeList = std::span<const std::unique_ptr<TShadowVolume>>;

// What the passes read: long-lived objects made at creation and the view
// state of this frame.
struct TSceneInputs {
    TCradle* Cradle = nullptr; // balls (whose Matrix the drawing updates) and ropes
    const TAll3dsMesh* ChassisModel = nullptr;
    TTextureManager* TextureManager = nullptr;
    const TGLSLShaderManager* ShaderManager = nullptr; // only when the programs were built
    GLuint SkyList = 0;
    GLuint BallList = 0;
    GLuint MirrorTexture = 0;
    GLuint NoiseTexture = 0;
    // Per ball (same order as Cradle->Balls): its cube map (none where the
    // driver has no cube maps) and shadow volume; per rope its shadow volume;
    // the chassis meshes' volumes.
    std::span<const std::unique_ptr<TCubemapRenderer>> CubeMaps;
    TShadowVolumeList BallShadowVolumes;
    TShadowVolumeList RopeShadowVolumes;
    TShadowVolumeList ChassisShadowVolumes;
    TVector3f CameraRotation = {0, 0, 0}; // degrees
    float CameraDistance = 0;
    bool UseGLSL = false;
    bool UseReflections = false;
    bool ShowShadowVolumes = false;
    // The driver has 3D textures and a third texture unit for the water's noise.
    bool HasNoiseUnit = true;
    // The driver's fixed-function texture units.
    int TextureUnits = 4;
    // The window's client area (cube-map faces drawn in the back buffer need it).
    int WindowWidth = 0;
    int WindowHeight = 0;
    float WaterTime = 0;
    TVector4f LightPosition = {10, 15, 10, 1}; // the shadow-casting light
    float PolygonOffsetFactor = 0;
    float PolygonOffsetUnits = 0;
};

// Depth test LEQUAL, black clear colour, light 0 positional at the eye (given
// with an identity modelview), colour material and normalisation. Leaves the
// modelview matrix mode current with an identity matrix.
void SetStartupGLState();

// Multiplies the current matrix by a perspective frustum; with ResetProjection
// it first makes the projection current and loads the identity. Infinite puts
// the far plane at infinity (ZFar unused). The matrix mode is not restored.
void SetFrustum(bool Infinite, bool ResetProjection, float Left, float Right, float Top,
                float Bottom, float ZNear, float ZFar);
// The camera's three rotations, about x, then y, then z (degrees).
void ApplyCameraRotations(const TVector3f& rotation);
// The view transform V: the camera distance along z, then the rotations.
void ApplyViewTransform(const TVector3f& rotation, float distance);

// Compiles SkyList (textured sky sphere of radius 10, front faces culled, no
// depth writes; leaves lighting off and a -90 degree turn on the modelview, so
// callers push and pop around it) and BallList (sphere of radius 2) from one
// quadric. The "envmap2" binding is recorded into the sky list.
void CompileSceneLists(TTextureManager& textures, GLuint& skyList, GLuint& ballList);

// Frame step 3 and 4: the window viewport, the infinite projection with top
// H / W, an identity modelview, all buffers cleared, then the sky centred on
// the eye. Leaves the modelview current and identity, depth writes on.
void DrawMainViewSky(const TSceneInputs& scene, int width, int height);
// Frame step 5: the scene transform (V, then 15 up) on the modelview.
void ApplySceneTransform(const TSceneInputs& scene);

// Draws every ball, every rope, the chassis and the water floor under the
// transform the caller set; Lit chooses the lit or the unlit (ambient) state.
// Leaves the modelview as found; lighting as Lit asks; face culling on (back).
void DrawScene(const TSceneInputs& scene, bool Lit);
// One ball at its body's pose (read into ball.Matrix), environment-mapped
// with its cube map (index: its place in the balls), through the "cubemap"
// program with UseGLSL. Leaves units 1 and 2 without 2D texturing, unit 0
// active without texturing, the texture matrix identity, no program.
void DrawBall(const TSceneInputs& scene, TPendixBall& ball, std::size_t index);
// One rope at its body's pose, front faces culled while it draws.
void DrawRope(const TPendixRope& rope);

// The scene of one cube-map face (the renderers' OnRender): the sky centred
// on the ball, the balls and ropes while UseReflections, the chassis and the
// cube-face floor, lit, under the face's modelview in model space.
void RenderCubeMapScene(const TSceneInputs& scene);
// Frame step 1: while UseReflections, every ball's matrix read and its LOD bias
// set, and the cube map of the ball at turn re-rendered. Leaves the viewport
// and projection of the last face when one was rendered.
void UpdateCubeMaps(const TSceneInputs& scene, int turn);
// Creation step 19: every ball's cube map rendered once, whatever the switch.
void RenderEveryCubeMap(const TSceneInputs& scene);

// Frame step 7: "newtonstrip" 80 % opaque in the lower right 150 x 45 of a
// 640 x 480 screen. Leaves face culling on, depth test on, blending off, unit
// 0 with 2D texturing enabled and the logo bound; both matrices as found.
void DrawOverlay(TTextureManager& textures);

// Unprojects window point (X, Y downwards) at depth 0 (near) or 1 (far)
// through the current viewport and modelview and the finite picking frustum
// of a client area width x height. Leaves the matrix mode modelview.
TVector3f ScreenToWorld(int X, int Y, float depth, int width, int height);
