// The water floor and its planar reflection: the mirror texture, the mirror
// pass that draws the scene upside down about the floor into it, and the two
// floors (the reflecting one of the main scene and the plain one of the cube
// map faces). The floor lies in the plane y = 0 of the view transform, which
// is model y = -15.
#pragma once

#include "render/MirrorReach.h"
#include "render/Scene.h"

// The floor's height in model space (the scene transform's y = 0 is 15 above it).
constexpr float FloorHeight = -15.0f;

// Side of the square mirror texture for a client height: the largest power of
// two not above it, at least 128 and at most 2048.
int MirrorTextureSizeFor(int clientHeight);

// The mirror's GL objects. The mirror pass draws into Framebuffer (the
// texture itself as colour, a depth-stencil renderbuffer of the mirror's size)
// rather than the back buffer, so a window smaller than the mirror never lends
// it pixels from outside it, and nothing is copied: the floor's drawing
// follows the mirror's without waiting for it. Without framebuffer objects the
// back buffer serves, and only the part the window holds is copied.
struct TMirrorTarget {
    GLuint Texture = 0;
    int Size = 128;
    GLuint Framebuffer = 0; // 0 where the driver has no framebuffer objects
    GLuint DepthStencilBuffer = 0;
};

// The mirror texture (GL_RGBA, Size x Size, linear filtering, storage taken
// from the frame buffer) and, where the driver has framebuffer objects, its
// off-screen target. Leaves the texture bound on the active unit and the
// window's frame buffer bound.
TMirrorTarget CreateMirrorTarget(int size, bool framebufferObjects);
// Gives the mirror texture and its off-screen buffers a new side (a scaled
// view's mirror follows the view's height); its content is undefined until
// the next mirror pass. Leaves the texture bound on the active unit and the
// window's frame buffer bound.
void ResizeMirrorTarget(TMirrorTarget& mirror, int size);

// Without framebuffer objects the mirror is drawn in the back buffer, so it
// must fit the window: rebuilt at the largest power of two the client area
// (width x height) holds, never above wantedSize (the size chosen at
// creation), whenever that differs from its size. With a framebuffer object
// nothing changes. Leaves the texture bound on the active unit when rebuilt.
void FitMirrorToWindow(TMirrorTarget& mirror, int wantedSize, int width, int height);

// The mirror pass: width x height is the window's client area (the viewport on
// entry). Draws the sky and the lit scene mirrored about the floor, clipped
// 0.1 below it, into the mirror texture (through the back buffer and a copy
// where there is no frame buffer object). Leaves the
// viewport at Size x Size, the window's frame buffer bound, GL_CCW front faces,
// clip plane 0 off and the mirror texture bound on unit 0.
void RenderMirror(const TSceneInputs& scene, const TMirrorTarget& mirror, int width, int height);
// The texels of a mirror of size texels a side that the floor of a width x
// height view can read; RenderMirror draws only these. The matrices are
// built on the active unit's texture matrix stack and read back; every
// matrix is as found afterwards, the matrix mode GL_MODELVIEW.
TMirrorReach MirrorReachFor(const TSceneInputs& scene, int size, int width, int height);
// The rows at the bottom of a width x height main view that the floor covers
// from edge to edge (FloorCoveredRows), where the sky never shows. Matrices
// as MirrorReachFor leaves them.
int FloorCoveredRowsFor(const TSceneInputs& scene, int width, int height);
// Instead of the mirror pass when the texture still holds what it would draw:
// draws nothing and leaves the GL state the pass leaves.
void KeepMirror(const TMirrorTarget& mirror);

// The reflecting floor, the last step of DrawScene: the mirror texture
// projected from the eye on unit 0 and "water" on unit 1, at full brightness
// when Lit, half otherwise. Sets its own modelview and restores it; leaves unit
// 0 active with 2D texturing on and the mirror texture bound, the texture
// matrix identity, unit 1 with GL_ADD in the fixed-function form.
void DrawWaterFloor(const TSceneInputs& scene, bool Lit);
// The cube-face floor: "water" on units 0 and 1, no mirror, drawn 15 below the
// model origin under the face's modelview. Leaves 2D texturing off on units 0
// and 1, unit 0 active.
void DrawCubeFaceFloor(const TSceneInputs& scene);
