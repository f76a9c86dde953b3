// The frame's pace and picture level, for the main window: the options of the
// run (quality auto or full, the target and the frame limit), the level in
// effect with what it sets (cube-face count and size, the mirror's size, the
// scaled view's target), the controller that moves it, and the limiter's
// deadlines. The main window calls in at creation, in each frame and after
// each frame; the panel changes the options.
#pragma once

#include "frame/FrameClocks.h"
#include "frame/QualityController.h"
#include "platform/Window.h"
#include "render/QualityLevels.h"
#include "render/Scene.h"
#include "render/ViewTarget.h"

#include <string>

struct TFrameOptions {
    bool AutoQuality = true;
    int TargetFps = 30;
    int MaxFps = 60;      // 0: no limit
    int PinnedLevel = -1; // a fixed level of the ladder (measuring, tests); -1: none
};
// Set before the main window is created; the panel changes AutoQuality and
// TargetFps while it runs.
extern TFrameOptions FrameOptions;

struct TFrameQuality {
    int Level = 0;       // in effect
    int LowestLevel = 0; // without framebuffer objects only the unscaled levels
    TQualityController Controller;
    TViewTarget ViewTarget;
    bool ViewTargetRefused = false; // the driver could not complete it: no scaled levels
    // The window has no depth or no stencil buffer (a screensaver host's
    // visual): the view is drawn into the target, with its own depth and
    // stencil, at every level.
    bool WindowLacksBuffers = false;
    int CubeFaceStart = 0; // the first face of the turn's ball drawn next
    int SwapInterval = 0;  // in effect: -1 adaptive vsync, 1 vsync, 0 none
    int RefreshHz = 0;     // the display's refresh rate (0: unknown)
    int FrameLimit = 0;    // the program's own limit (0: none, or the display paces)
    TFrameLimiter Limiter;
    bool AutoApplied = true; // the options the controller was last set up for
    int TargetApplied = 30;
};
extern TFrameQuality FrameQuality;

// At creation, with the context current: the swap interval asked for, the
// frame limit chosen, the ladder the driver allows; level 0.
void StartFrameQuality(TWindowHandle window, bool framebufferObjects);
// The same for a swap interval in effect and a display's refresh rate (0:
// unknown) already known.
void StartFrameQualityFor(int swapInterval, int refreshHz, bool framebufferObjects);
// After the frame's work (drawing, swap, physics) at time now (ms), which took
// workMilliseconds, swapMilliseconds of them in the swap: the controller
// moves the level (auto) and the options' changes take effect. Returns how
// long to wait for the frame limit.
double FrameQualityAfterFrame(double now, double workMilliseconds, double swapMilliseconds);
// The level the frame draws at.
const TQualityLevel& CurrentQualityLevel();
// The size the view is drawn at for a window of width x height: scaled by
// the level (or at the window's size into the target, for a window without
// depth or stencil buffer). True when the view goes into the off-screen target, which is
// then sized; a target the driver refuses ends the scaled levels for good.
bool ChooseViewSize(int width, int height, int& viewWidth, int& viewHeight);
// "quality auto (target 30 fps), frame limit 60, swap interval 0 (no swap control)"
// and, without framebuffer objects, that auto keeps the view at the window's size.
std::string FramePacingLine();
// "full" or the level's name, for the panel and the benchmark.
std::string CurrentQualityName();
// Forgets the view target (with the context gone or going).
void StopFrameQuality();
