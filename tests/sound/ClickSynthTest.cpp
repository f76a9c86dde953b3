// The click synthesiser: length, decay, loudness rising with speed without
// clipping, pan by row position, silence for no speed.
#include "sound/ClickSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int Rate = 44100;

float Peak(const std::vector<float>& stereo, int channel) {
    float peak = 0;
    for (size_t n = size_t(channel); n < stereo.size(); n += 2)
        peak = std::max(peak, std::fabs(stereo[n]));
    return peak;
}

// Energy of both channels between two times (seconds).
double Energy(const std::vector<float>& stereo, float from, float to) {
    double sum = 0;
    const size_t end = std::min(stereo.size(), 2 * size_t(to * Rate));
    for (size_t n = 2 * size_t(from * Rate); n < end; ++n)
        sum += double(stereo[n]) * stereo[n];
    return sum;
}

TEST(ClickSynthTest, ShortDecayingAndEndingInSilence) {
    const std::vector<float> click = SynthesizeClick(6, 0, Rate);
    const size_t frames = click.size() / 2;
    EXPECT_LT(float(frames) / Rate, 0.040f);
    EXPECT_GT(float(frames) / Rate, 0.010f);
    // Most of the energy comes in the first 5 ms; the last 10 ms hold next to none.
    const double total = Energy(click, 0, 1);
    EXPECT_GT(Energy(click, 0, 0.005f), 0.8 * total);
    EXPECT_LT(Energy(click, 0.025f, 1), 1e-3 * total);
    EXPECT_FLOAT_EQ(click[click.size() - 1], 0);
    EXPECT_FLOAT_EQ(click[click.size() - 2], 0);
    // Not a plain tone: it changes sign many times within the first millisecond.
    int crossings = 0;
    for (size_t n = 2; n < 2 * size_t(0.001f * Rate); n += 2)
        crossings += (click[n] > 0) != (click[n - 2] > 0);
    EXPECT_GE(crossings, 4);
}

TEST(ClickSynthTest, PeakRisesWithSpeedAndNeverClips) {
    const float speeds[] = {0.2f, 1, 3, 6, 10, FullLoudnessSpeed};
    float last = 0;
    for (float speed : speeds) {
        const float peak = Peak(SynthesizeClick(speed, -1, Rate), 0);
        EXPECT_GT(peak, last) << "speed " << speed;
        last = peak;
    }
    EXPECT_NEAR(last, LoudestPeak, 1e-3f);
    for (float speed : {FullLoudnessSpeed * 2, 1000.0f, 1e30f}) {
        const std::vector<float> click = SynthesizeClick(speed, -1, Rate);
        EXPECT_LE(Peak(click, 0), LoudestPeak + 1e-6f) << "speed " << speed;
        EXPECT_LT(Peak(click, 0), 1.0f);
    }
}

TEST(ClickSynthTest, PannedByWhereAlongTheRowTheBallsMet) {
    for (float x : {-20.0f, -6.0f, -2.0f, 0.0f, 2.0f, 6.0f, 20.0f}) {
        SCOPED_TRACE("x = " + std::to_string(x));
        const std::vector<float> click = SynthesizeClick(6, PanForRowPosition(x), Rate);
        const float left = Peak(click, 0), right = Peak(click, 1);
        // The outer contacts (x = +-6) sound mostly on their own side.
        const float ratio = std::fabs(x) >= 6 ? 2.0f : 1.2f;
        if (x == 0)
            EXPECT_NEAR(left, right, 1e-6f);
        else if (x < 0)
            EXPECT_GT(left, ratio * right);
        else
            EXPECT_GT(right, ratio * left);
    }
    // Hard left and right: all in one channel; equal power in between.
    const std::vector<float> left = SynthesizeClick(6, -1, Rate);
    EXPECT_NEAR(Peak(left, 1), 0, 1e-6f);
    const std::vector<float> centre = SynthesizeClick(6, 0, Rate);
    EXPECT_NEAR(Energy(centre, 0, 1), Energy(left, 0, 1), 1e-3 * Energy(left, 0, 1));
}

TEST(ClickSynthTest, NoSpeedNoClick) {
    for (float speed : {0.0f, -3.0f, std::nanf("")})
        EXPECT_TRUE(SynthesizeClick(speed, 0, Rate).empty()) << speed;
    EXPECT_TRUE(SynthesizeClick(6, 0, 0).empty());
}

} // namespace
