// Click synthesis: the mono shape of a click is made once per sample rate and
// scaled to a peak of 1; each click is that shape times its loudness, split
// between the channels by its pan.
#include "sound/ClickSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr float Pi = 3.14159265f;

// Ringing modes of the balls: inharmonic frequencies (Hz), amplitudes and
// decay times (s); higher modes die faster.
struct TPartial {
    float Frequency, Amplitude, Decay;
};
constexpr TPartial Partials[] = {
    {3150.0f, 1.00f, 0.0060f},
    {5470.0f, 0.60f, 0.0042f},
    {8020.0f, 0.40f, 0.0030f},
    {11360.0f, 0.25f, 0.0020f},
};
// The hit itself: a burst of noise that is gone after a couple of milliseconds.
constexpr float NoiseAmplitude = 0.9f;
constexpr float NoiseDecay = 0.0007f;
// The last stretch fades to exactly 0 so a click never ends on a step.
constexpr float FadeSeconds = 0.003f;

// Deterministic white noise in -1..1: every click of a run sounds alike.
float NoiseSample(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return float(state >> 8) / float(1u << 23) - 1.0f;
}

std::vector<float> MakeShape(int sampleRate) {
    const int length = int(ClickSeconds * float(sampleRate));
    const int fade = std::max(1, int(FadeSeconds * float(sampleRate)));
    std::vector<float> shape(size_t(std::max(length, 0)));
    uint32_t noise = 0x5eed;
    for (int n = 0; n < length; ++n) {
        const float t = float(n) / float(sampleRate);
        float v = NoiseAmplitude * std::exp(-t / NoiseDecay) * NoiseSample(noise);
        for (const TPartial& p : Partials)
            v += p.Amplitude * std::exp(-t / p.Decay) * std::sin(2 * Pi * p.Frequency * t);
        if (n >= length - fade)
            v *= float(length - 1 - n) / float(fade);
        shape[size_t(n)] = v;
    }
    float peak = 0;
    for (float v : shape)
        peak = std::max(peak, std::fabs(v));
    if (peak > 0)
        for (float& v : shape)
            v /= peak;
    return shape;
}

const std::vector<float>& Shape(int sampleRate) {
    static int rate = 0;
    static std::vector<float> shape;
    if (rate != sampleRate) {
        shape = MakeShape(sampleRate);
        rate = sampleRate;
    }
    return shape;
}

} // namespace

float ClickLoudness(float speed) {
    if (!(speed > 0))
        return 0;
    // Amplitude grows a little slower than the speed, so gentle taps stay audible.
    return std::pow(std::min(speed / FullLoudnessSpeed, 1.0f), 0.8f);
}

float PanForRowPosition(float x) {
    return std::clamp(x / 8.0f, -1.0f, 1.0f);
}

std::vector<float> SynthesizeClick(float speed, float pan, int sampleRate) {
    const float loudness = ClickLoudness(speed);
    if (loudness <= 0 || sampleRate <= 0)
        return {};
    const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * Pi / 4;
    const float left = LoudestPeak * loudness * std::cos(angle);
    const float right = LoudestPeak * loudness * std::sin(angle);
    const std::vector<float>& shape = Shape(sampleRate);
    std::vector<float> stereo(2 * shape.size());
    for (size_t n = 0; n < shape.size(); ++n) {
        stereo[2 * n] = left * shape[n];
        stereo[2 * n + 1] = right * shape[n];
    }
    return stereo;
}
