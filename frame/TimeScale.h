// Slow motion and pause of the physics. The frame adds the wall-clock time
// that passed, scaled, to the physics accumulator: at scale k each 12 ms adds
// k x 12 ms, so the steps stay 0.012 s and the balls follow the same path,
// only slower; paused, nothing is added. The scale is a power of two from
// 1/16 to 1. Plain arithmetic; the keys and the panel call it.
#pragma once

#include <string>

struct TTimeScale {
    static constexpr int SlowestExponent = -4; // 1/16
    bool Paused = false;
    int Exponent = 0; // the scale is 2^Exponent, SlowestExponent..0

    float Scale() const;
    bool operator==(const TTimeScale&) const = default;
};

// Milliseconds of simulated time that `wallMilliseconds` of wall-clock time add.
float ScaledMilliseconds(const TTimeScale& scale, float wallMilliseconds);
// '[' and ']': half and double the scale, kept between 1/16 and 1.
void HalveTimeScale(TTimeScale& scale);
void DoubleTimeScale(TTimeScale& scale);
// Sets the exponent, kept in range (the panel's slider).
void SetTimeScaleExponent(TTimeScale& scale, int exponent);
// "1", "1/2" ... "1/16".
std::string TimeScaleText(const TTimeScale& scale);
