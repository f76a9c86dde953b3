// Text over the main view: the corner line that answers a key, the list of
// keys (F1) and the frame rate (-fps), drawn with Dear ImGui through an ImGui
// host of their own that takes no events (the panel's host takes those). The
// host is made the first time there is something to show.
#pragma once

#include "platform/Window.h"

struct TDriverCapabilities;

// Whether any of the three is to be shown now.
bool ViewOverlayWanted();
// Draws them over the frame in the back buffer (the window's rendering context
// current). GL state: left as found.
void DrawViewOverlay(TWindowHandle window, TGLContextHandle context,
                     const TDriverCapabilities& caps);
// The physics panel's part for the view (inside its ImGui window): "Pause",
// the time scale from 1/16 to 1, "Still view" and "Keep the screen on" (both
// remembered).
void DrawViewPanelWidgets();
// Frees the host while the rendering context is still current.
void FreeViewOverlay();
