// The frame's pace and picture level: see FrameQuality.h.
#include "frame/FrameQuality.h"

#include "platform/Pacing.h"
#include "render/WaterFloor.h"
#include "render/glCubeMapRenderer.h"

#include <algorithm>

// Keeps the picture level and the frame limit in one shared state, steered by the options. A start
// function has to run first, since it resets that state and builds the limiter and the controller
// from it. After that, each frame's view size follows from the level, and the frame's cost goes to
// the controller, whose answer becomes the next level. An off-screen target that cannot be made
// feeds back by cutting the levels the controller may use.
TFrameOptions FrameOptions;
TFrameQuality FrameQuality;

namespace {

// The controller for the options in effect, starting at `level`.
void SetUpController(int level, double now) {
    // Needs SwapInterval, RefreshHz and LowestLevel already set, as the target and the
    // controller's per-level tables derive from them.
    const int target = ControllerTargetFps(FrameOptions.TargetFps, FrameQuality.SwapInterval,
                                           FrameQuality.RefreshHz);
    FrameQuality.Controller = MakeQualityController(target, FrameQuality.LowestLevel);
    RestartQualityController(FrameQuality.Controller, level, now);
    FrameQuality.AutoApplied = FrameOptions.AutoQuality;
    // The option is kept, not the capped target: with 60 asked for and a display holding 50,
    // storing 50 would look like a new target after every frame and rebuild the controller each
    // time.
    FrameQuality.TargetApplied = FrameOptions.TargetFps;
}

const char* SwapIntervalText(int interval) {
    switch (interval) {
    case -1:
        return "-1 (adaptive vsync)";
    case 1:
        return "1 (vsync)";
    default:
        return "0 (no swap control)";
    }
}

} // namespace

void StartFrameQuality(TWindowHandle window, bool framebufferObjects) {
    const int swapInterval = RequestSwapInterval();
    StartFrameQualityFor(swapInterval, DisplayRefreshRate(window), framebufferObjects);
}

void StartFrameQualityFor(int swapInterval, int refreshHz, bool framebufferObjects) {
    // Clears WindowLacksBuffers and ViewTargetRefused too, so a value meant to last must be set
    // after this call.
    FrameQuality = TFrameQuality{};
    FrameQuality.LowestLevel = LowestQualityLevel(framebufferObjects);
    FrameQuality.SwapInterval = swapInterval;
    FrameQuality.RefreshHz = refreshHz;
    FrameQuality.FrameLimit =
        ProgramFrameLimit(FrameOptions.MaxFps, FrameQuality.SwapInterval, refreshHz);
    FrameQuality.Limiter = MakeFrameLimiter(FrameQuality.FrameLimit);
    if (FrameOptions.PinnedLevel >= 0) {
        FrameQuality.Level = std::min(FrameOptions.PinnedLevel, FrameQuality.LowestLevel);
    }
    SetUpController(FrameQuality.Level, 0);
    // Left started at time 0, a clock reading 100000 ms would seem far past the step windows, and
    // the second frame could already change the level.
    FrameQuality.Controller.Started = false; // its clock starts with the first frame
}

double FrameQualityAfterFrame(double now, double workMilliseconds, double swapMilliseconds) {
    TFrameQuality& q = FrameQuality;
    if (FrameOptions.PinnedLevel < 0) {
        if (!FrameOptions.AutoQuality) {
            q.Level = 0;
        } else if (!q.AutoApplied || q.TargetApplied != FrameOptions.TargetFps) {
            // This frame is not judged, as it ran under the old settings.
            SetUpController(q.Level, now); // switched to auto, or a new target
        } else {
            QualityAfterFrame(q.Controller, now,
                              JudgedFrameMilliseconds(workMilliseconds, swapMilliseconds,
                                                      q.SwapInterval, q.RefreshHz));
            q.Level = q.Controller.Level;
        }
        q.AutoApplied = FrameOptions.AutoQuality;
    }
    return FrameWaitMilliseconds(q.Limiter, now);
}

const TQualityLevel& CurrentQualityLevel() {
    return QualityLevelAt(FrameQuality.Level);
}

bool ChooseViewSize(int width, int height, int& viewWidth, int& viewHeight) {
    const TQualityLevel& level = CurrentQualityLevel();
    ScaledViewSize(level, width, height, viewWidth, viewHeight);
    const bool wantTarget = level.RenderScale < 1.0f || FrameQuality.WindowLacksBuffers;
    const bool scaled = wantTarget && !FrameQuality.ViewTargetRefused &&
                        SizeViewTarget(FrameQuality.ViewTarget, viewWidth, viewHeight);
    if (wantTarget && !scaled && !FrameQuality.ViewTargetRefused) {
        // The driver cannot complete the target: the view stays at the window's size.
        FrameQuality.ViewTargetRefused = true;
        FrameQuality.LowestLevel = LowestQualityLevel(false);
        // Only ever lowered, so the level stays a valid index into tables sized for the longer
        // ladder.
        FrameQuality.Controller.LowestLevel =
            std::min(FrameQuality.Controller.LowestLevel, FrameQuality.LowestLevel);
        FrameQuality.Controller.Level =
            std::min(FrameQuality.Controller.Level, FrameQuality.LowestLevel);
    }
    if (!scaled) {
        viewWidth = width;
        viewHeight = height;
    }
    return scaled;
}

std::string FramePacingLine() {
    std::string line = std::string("quality ") + (FrameOptions.AutoQuality ? "auto" : "full");
    if (FrameOptions.AutoQuality) {
        line += " (target " + std::to_string(FrameOptions.TargetFps) + " fps)";
    }
    line += ", frame limit ";
    // For example, MaxFps 60 on a synced 60 Hz display leaves FrameLimit at 0 and prints "the
    // display's".
    line += FrameQuality.FrameLimit > 0 ? std::to_string(FrameQuality.FrameLimit)
            : FrameOptions.MaxFps > 0   ? "the display's"
                                        : "none";
    line += std::string(", swap interval ") + SwapIntervalText(FrameQuality.SwapInterval);
    // Levels count from 0, so a full ladder has LowestLevel + 1 equal to the count; a refused
    // target also shortens it.
    if (FrameQuality.LowestLevel + 1 < QualityLevelCount()) {
        line += "; no framebuffer objects: auto keeps the view at the window's size";
    }
    return line;
}

std::string CurrentQualityName() {
    return QualityLevelName(FrameQuality.Level);
}

void StopFrameQuality() {
    if (FrameQuality.ViewTarget.Framebuffer) {
        DeleteViewTarget(FrameQuality.ViewTarget);
    }
}
