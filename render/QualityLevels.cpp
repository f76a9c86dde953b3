// The quality ladder: see QualityLevels.h.
#include "render/QualityLevels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

const TQualityLevel Ladder[] = {
    {6, 256, 1.0f}, // full
    {1, 256, 1.0f}, {1, 128, 1.0f}, {1, 64, 1.0f}, {1, 64, 0.85f},
    {1, 64, 0.7f},  {1, 64, 0.6f},  {1, 64, 0.5f}, {1, 64, 0.5f, false},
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
    int lowest = 0;
    while (lowest + 1 < LadderSize && Ladder[lowest + 1].RenderScale >= 1.0f) {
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
    std::snprintf(text, sizeof text, "level %d (view %.2f, cube faces %d x %d%s)", level,
                  double(q.RenderScale), q.CubeFacesPerFrame, q.CubeFaceSize,
                  q.Shadows ? "" : ", shadows off");
    return text;
}

void ScaledViewSize(const TQualityLevel& level, int windowWidth, int windowHeight, int& width,
                    int& height) {
    width = std::max(1, int(std::lround(double(windowWidth) * double(level.RenderScale))));
    height = std::max(1, int(std::lround(double(windowHeight) * double(level.RenderScale))));
}
