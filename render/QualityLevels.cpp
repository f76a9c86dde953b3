// The quality ladder: see QualityLevels.h.
#include "render/QualityLevels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// From the half-sized mirror on, every level keeps the mirror at most that
// size, so no level costs more than the one above it.
const TQualityLevel Ladder[] = {
    {6, 256, 1.0f}, // full
    {1, 256, 1.0f},
    {1, 128, 1.0f},
    {1, 64, 1.0f},
    {1, 64, 1.0f, true, 0.5f},
    {1, 64, 0.85f, true, 0.5f},
    {1, 64, 0.7f, true, 0.5f},
    {1, 64, 0.6f, true, 0.5f},
    {1, 64, 0.5f, true, 0.5f},
    {1, 64, 0.5f, false, 0.5f},
};
constexpr int LadderSize = int(sizeof Ladder / sizeof Ladder[0]);

} // namespace

int QualityLevelCount() {
    return LadderSize;
}

const TQualityLevel& QualityLevelAt(int level) {
    return Ladder[std::clamp(level, 0, LadderSize - 1)];
}

int LowestQualityLevel(bool framebufferObjects) {
    if (framebufferObjects) {
        return LadderSize - 1;
    }
    // The scaled view and the smaller mirror each draw into a frame buffer
    // object of their own size.
    int lowest = 0;
    while (lowest + 1 < LadderSize && Ladder[lowest + 1].RenderScale >= 1.0f &&
           Ladder[lowest + 1].MirrorScale >= 1.0f) {
        ++lowest;
    }
    return lowest;
}

std::string QualityLevelName(int level) {
    if (level <= 0) {
        return "full";
    }
    const TQualityLevel& q = QualityLevelAt(level);
    char text[96];
    char mirror[32] = "";
    if (q.MirrorScale != 1.0f) {
        std::snprintf(mirror, sizeof mirror, ", mirror %.2f", double(q.MirrorScale));
    }
    std::snprintf(text, sizeof text, "level %d (view %.2f, cube faces %d x %d%s%s)", level,
                  double(q.RenderScale), q.CubeFacesPerFrame, q.CubeFaceSize, mirror,
                  q.Shadows ? "" : ", shadows off");
    return text;
}

void ScaledViewSize(const TQualityLevel& level, int windowWidth, int windowHeight, int& width,
                    int& height) {
    width = std::max(1, int(std::lround(double(windowWidth) * double(level.RenderScale))));
    height = std::max(1, int(std::lround(double(windowHeight) * double(level.RenderScale))));
}

int MirrorHeightFor(const TQualityLevel& level, int viewHeight, int windowHeight) {
    const int share = int(std::lround(double(windowHeight) * double(level.MirrorScale)));
    return std::max(1, std::min(viewHeight, share));
}
