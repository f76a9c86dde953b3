// The picture level (frame/FrameQuality) applied to the main window's
// off-screen targets: the balls' cube maps and the mirror.
#pragma once

#include "render/Scene.h"

// Gives the ball's cube maps and the mirror what the level asks: face size
// (the cube maps drawn again at once when it changed, so none shows an empty
// face) and the mirror size for a view of viewHeight (no larger than the
// level's share of the window's height allows), at every level.
void ApplyQualityToTargets(const TSceneInputs& scene, int viewHeight);
