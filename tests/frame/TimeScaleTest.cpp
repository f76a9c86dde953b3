// The time scale: halving and doubling kept between 1/16 and 1, the panel's
// exponent clamped, its text, and the simulated time a stretch of wall-clock
// time adds, paused or not.
#include "frame/TimeScale.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

TEST(TimeScaleTest, KeysHalveAndDoubleBetweenOneSixteenthAndOne) {
    struct {
        int From;
        std::function<void(TTimeScale&)> Key;
        int To;
        const char* Text;
    } cases[] = {
        {0, HalveTimeScale, -1, "1/2"},   {-1, HalveTimeScale, -2, "1/4"},
        {-3, HalveTimeScale, -4, "1/16"}, {-4, HalveTimeScale, -4, "1/16"}, // the slowest
        {-4, DoubleTimeScale, -3, "1/8"}, {-1, DoubleTimeScale, 0, "1"},
        {0, DoubleTimeScale, 0, "1"}, // full speed is the fastest
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("from 2^" + std::to_string(c.From));
        TTimeScale scale;
        scale.Exponent = c.From;
        c.Key(scale);
        EXPECT_EQ(scale.Exponent, c.To);
        EXPECT_EQ(TimeScaleText(scale), c.Text);
        EXPECT_FALSE(scale.Paused); // the keys leave the pause alone
    }
}

TEST(TimeScaleTest, ThePanelsExponentIsKeptInRange) {
    TTimeScale scale;
    for (const auto& [asked, kept] : {std::pair{-7, -4}, {-2, -2}, {3, 0}}) {
        SetTimeScaleExponent(scale, asked);
        EXPECT_EQ(scale.Exponent, kept) << asked;
    }
}

TEST(TimeScaleTest, TwelveMillisecondsAddKTimesTwelveAndNothingWhilePaused) {
    TTimeScale scale;
    EXPECT_FLOAT_EQ(ScaledMilliseconds(scale, 12), 12);
    scale.Exponent = -2;
    EXPECT_FLOAT_EQ(scale.Scale(), 0.25f);
    EXPECT_FLOAT_EQ(ScaledMilliseconds(scale, 12), 3);
    scale.Exponent = -4;
    EXPECT_FLOAT_EQ(ScaledMilliseconds(scale, 12), 0.75f);
    scale.Paused = true;
    EXPECT_FLOAT_EQ(ScaledMilliseconds(scale, 12), 0);
    EXPECT_FLOAT_EQ(ScaledMilliseconds(scale, 5000), 0);
    scale.Paused = false; // resuming keeps the scale
    EXPECT_FLOAT_EQ(ScaledMilliseconds(scale, 16), 1);
}

} // namespace
