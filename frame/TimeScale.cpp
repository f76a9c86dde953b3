// The time scale's arithmetic.
#include "frame/TimeScale.h"

#include <algorithm>
#include <cmath>

// Turns the stored exponent into an exact power of two, so halving and doubling are steps of one
// with no rounding drift.
float TTimeScale::Scale() const {
    return std::ldexp(1.0f, Exponent);
}

float ScaledMilliseconds(const TTimeScale& scale, float wallMilliseconds) {
    return scale.Paused ? 0.0f : wallMilliseconds * scale.Scale();
}

void SetTimeScaleExponent(TTimeScale& scale, int exponent) {
    scale.Exponent = std::clamp(exponent, TTimeScale::SlowestExponent, 0);
}

void HalveTimeScale(TTimeScale& scale) {
    SetTimeScaleExponent(scale, scale.Exponent - 1);
}

void DoubleTimeScale(TTimeScale& scale) {
    SetTimeScaleExponent(scale, scale.Exponent + 1);
}

std::string TimeScaleText(const TTimeScale& scale) {
    // Needs an exponent of 0 or less: -3 shifts 1 left by 3 and gives "1/8".
    return scale.Exponent == 0 ? "1" : "1/" + std::to_string(1 << -scale.Exponent);
}
