// The frame's shadow section: the scene painted unlit (as if all in shadow),
// every caster's volume counted into the stencil buffer from the light, then
// the lit scene added where no volume covers a pixel, and the optional display
// of the volumes. Runs under the scene transform of the main view.
#pragma once

#include "render/Scene.h"
#include "render/ShadowReach.h"

// The ambient pass: lighting off, the unlit DrawScene (with GLSL, the floor
// drawn lit already). Fills the depth buffer.
void DrawShadowAmbientPass(const TSceneInputs& scene);
// Every volume rebuilt for the light (chassis as they stand, balls and ropes
// at their bodies' poses) and both stencil passes drawn, with colour and
// depth writes off and the polygon offset on. Leaves the stencil test on,
// the depth function GL_LESS, front faces culled (as the second stencil pass
// ends), colour writes off. Returns where the count can be other than 0: not
// Visible when no volume was drawn, else within Rect where Bounded.
TShadowReach RenderShadowVolumes(const TSceneInputs& scene);
// The lit pass added where the stencil count is 0 at the ambient pass's
// depth (with GLSL, the floor instead drawn unlit where the count is not 0,
// only within what the volumes counted), then the clean-up: blending, stencil
// test, lighting and unit 0's 2D texturing off, depth writes on, depth
// function GL_LESS, the stencil cleared where the volumes counted.
void DrawShadowLitPass(const TSceneInputs& scene, const TShadowReach& counted = TShadowReach{});
// With ShowShadowVolumes: every volume as a translucent blue solid and its
// silhouette as green lines, over the finished scene.
void DrawShadowVolumeDisplay(const TSceneInputs& scene);
