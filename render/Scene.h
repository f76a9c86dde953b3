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
    GLuint SkyStateList = 0; // what SkyList leaves, drawing nothing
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
    bool SeparateStencil = false; // per-face stencil operations (GL 2.0)
    // The window's client area (cube-map faces drawn in the back buffer need it).
    int WindowWidth = 0;
    int WindowHeight = 0;
    float WaterTime = 0;
    TVector4f LightPosition = {10, 15, 10, 1}; // the shadow-casting light
    // Below the full level ropes are drawn as lines too (DrawRope), so they
    // stay whole in a scaled view and in smaller mirrors.
    bool RopeLines = false;
    float PolygonOffsetFactor = 0;
    float PolygonOffsetUnits = 0;
    // Where each ball and rope is drawn (same order as the cradle's), when the
    // frame draws them between physics states; empty: as the engine holds them.
    std::span<const TMatrix4f> BallPoses;
    std::span<const TMatrix4f> RopePoses;
};

// The pose ball (or rope) i is drawn at in this frame.
TMatrix4f BallPose(const TSceneInputs& scene, std::size_t i);
TMatrix4f RopePose(const TSceneInputs& scene, std::size_t i);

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
// quadric. The "envmap2" binding is recorded into the sky list. skyStateList
// leaves the GL state the sky list leaves (the sphere's last normal and
// texture coordinate included) without drawing: the sky is drawn last, and
// its sphere sent through the driver only to set state cost the main thread
// its vertices in every view and cube face. Runs the sky list once, drawing
// nothing, to read those values.
void CompileSceneLists(TTextureManager& textures, GLuint& skyList, GLuint& ballList,
                       GLuint& skyStateList);

// Frame step 3 and 4: the window viewport, the infinite projection with top
// H / W, an identity modelview, all buffers cleared, and the GL state the sky
// leaves (lighting and unit 0's texturing off, "envmap2" bound, white, depth
// writes on), without drawing it: DrawSkyBehindScene draws it after the
// scene, so only the pixels it shows are shaded. Leaves the modelview current
// and identity.
void DrawMainViewSky(const TSceneInputs& scene, int width, int height);
// The sky of the main view centred on the eye, behind whatever was drawn:
// at the far plane (depth 1) with the depth test LEQUAL, so it fills only the
// pixels the scene left at the cleared depth, and not in the rows at the
// bottom that the floor covers (a scissor). Drawn last, it gives the same
// pixels as a sky drawn first without depth writes. Where the view magnifies
// the sky's texture at every pixel it can show, the texture is filtered
// without its mipmaps for the draw: the same pixels, no level of detail
// worked out for each (SkyMagnification.h). GL state as found.
void DrawSkyBehindScene(const TSceneInputs& scene);
// Runs a display list with every fragment scissored away: the GL state the
// list sets is left behind, nothing is drawn. The matrices are as found.
void RunListStateOnly(GLuint list);
// The GL state the sky list leaves, nothing drawn (scene.SkyStateList).
void SetSkyState(const TSceneInputs& scene);
// Draws a sky display list (under the current modelview) at the far plane
// with the depth test LEQUAL, so it shows only where the depth buffer still
// holds its cleared value. Every GL state is as found afterwards.
void DrawSkyAtFarPlane(GLuint list);
// Frame step 5: the scene transform (V, then 15 up) on the modelview.
void ApplySceneTransform(const TSceneInputs& scene);

// Draws every ball, every rope, the chassis and the water floor under the
// transform the caller set; Lit chooses the lit or the unlit (ambient) state.
// Leaves the modelview as found; lighting as Lit asks; face culling on (back).
void DrawScene(const TSceneInputs& scene, bool Lit);
// DrawScene without the water floor: the balls, the ropes and the chassis.
void DrawSceneBodies(const TSceneInputs& scene, bool Lit);
// One ball at its drawn pose (kept in ball.Matrix), environment-mapped
// with its cube map (index: its place in the balls), through the "cubemap"
// program with UseGLSL. Leaves units 1 and 2 without 2D texturing, unit 0
// active without texturing, the texture matrix identity, no program.
void DrawBall(const TSceneInputs& scene, TPendixBall& ball, std::size_t index);
// One rope at the given pose, front faces culled while it draws. With
// Lines its mesh is drawn once more as lines (one pixel wide, lit and
// textured alike), so a rope thinner than a pixel (of a scaled view or a
// mirror) stays a whole line instead of breaking into dashes where it falls
// between the pixels' centres.
void DrawRope(const TPendixRope& rope, const TMatrix4f& pose, bool Lines = false);

// The scene of one cube-map face (the renderers' OnRender): the balls and
// ropes while UseReflections, the chassis and the cube-face floor, lit, under
// the face's modelview in model space, then the sky centred on the ball
// behind them (not where the face already holds it: CubeFaceOverBackground).
// A ball, rope or the chassis wholly outside the face's view volume is left
// out.
void RenderCubeMapScene(const TSceneInputs& scene);
// The sky alone as RenderCubeMapScene draws it behind the rest (the OnRender
// of the balls' cube maps' Background): the same state, the same place, so a
// face drawn over a copy of it holds what one drawn over black with the sky
// last holds. Leaves units 1 and 2 without texturing and unit 0 active.
void RenderCubeMapSky(const TSceneInputs& scene);
// Frame step 1: while UseReflections, every ball's matrix read and its LOD bias
// set, and faces firstFace to firstFace + faceCount - 1 of the cube map of the
// ball at turn re-rendered (all six: the whole cube map). Leaves the viewport
// and projection of the last face when one was rendered.
void UpdateCubeMaps(const TSceneInputs& scene, int turn, int firstFace = 0, int faceCount = 6);

// Which cube-map faces a frame redraws when facesPerFrame of them are drawn a
// frame: the ball at Turn from face FirstFace on. Advance moves on to the next
// faces, and to the next ball (wrapping after the last) once a ball's six are
// done; with six a frame the turn moves on every frame.
struct TCubeFaceTurn {
    int Turn = 0;      // the ball
    int FirstFace = 0; // its first face this frame
};
int CubeFacesThisFrame(const TCubeFaceTurn& turn, int facesPerFrame);
void AdvanceCubeFaceTurn(TCubeFaceTurn& turn, int facesPerFrame, int balls);
// Creation step 19: every ball's cube map rendered once, whatever the switch.
void RenderEveryCubeMap(const TSceneInputs& scene);

// The logo's texture name.
inline const char* const LogoTextureName = "newtonstrip";

// Frame step 7: "newtonstrip" 80 % opaque in the lower right 150 x 45 of a
// 640 x 480 screen. Leaves face culling on, depth test on, blending off, unit
// 0 with 2D texturing enabled and the logo bound; both matrices as found.
// Without the logo's texture it draws nothing and changes no state.
void DrawOverlay(TTextureManager& textures);

// Unprojects window point (X, Y downwards) at depth 0 (near) or 1 (far)
// through the window's viewport (0, 0, width, height), the current modelview
// and the finite picking frustum of a client area width x height, so it holds
// whatever size the 3D view was drawn at. Leaves the matrix mode modelview.
TVector3f ScreenToWorld(int X, int Y, float depth, int width, int height);
