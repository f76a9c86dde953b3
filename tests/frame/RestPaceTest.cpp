// When the main window may draw at the rest rate: the balls still (at rest or
// paused, not held) and nothing else on screen moving for half a second; and
// that anything moving or any input brings the full rate back at once.
#include "frame/RestPace.h"

#include <gtest/gtest.h>

namespace {

// The toy at rest in the still view: the balls slower than the rest speed,
// nothing else moving, no input.
TMotionFacts AtRest() {
    TMotionFacts facts;
    facts.BallsSlow = true;
    return facts;
}

// Frames of dt seconds with the same facts; whether the last may rest.
bool After(TRestPace& pace, const TMotionFacts& facts, int frames, float dt = 1.0f / 60) {
    bool resting = false;
    for (int i = 0; i < frames; ++i) {
        resting = UpdateRestPace(pace, facts, dt);
    }
    return resting;
}

TEST(RestPace, RestsOnlyOnceTheBallsAndTheViewHaveBeenStillForAMoment) {
    struct TCase {
        const char* What;
        TMotionFacts Facts;
        bool Rests;
    };
    TMotionFacts paused; // swinging, but frozen by the pause
    paused.Paused = true;
    TMotionFacts swinging;
    TMotionFacts pausedHeld = paused; // paused, but the hand moves the ball
    pausedHeld.Holding = true;
    TMotionFacts turning = AtRest();
    turning.ViewTurning = true;
    TMotionFacts pausedTurning = paused;
    pausedTurning.ViewTurning = true;
    TMotionFacts light = AtRest();
    light.LightCircling = true;
    TMotionFacts panel = AtRest();
    panel.PanelOpen = true;
    const TCase cases[] = {
        {"at rest, still view", AtRest(), true},
        {"paused mid-swing", paused, true},
        {"swinging", swinging, false},
        {"paused, a ball held", pausedHeld, false},
        {"at rest, the view turning", turning, false},
        {"paused, the view turning", pausedTurning, false},
        {"at rest, the light circling", light, false},
        {"at rest, the panel open (its plot runs)", panel, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TRestPace pace;
        EXPECT_FALSE(After(pace, c.Facts, 1)) << "never on the first frame";
        EXPECT_EQ(After(pace, c.Facts, 120), c.Rests); // two seconds
    }
    // Still for less than the hold: not yet (a swing's turning point is not rest).
    TRestPace pace;
    const int frames = int(RestHoldSeconds * 60) - 2;
    EXPECT_FALSE(After(pace, AtRest(), frames));
    EXPECT_TRUE(After(pace, AtRest(), 4));
}

TEST(RestPace, InputOrMotionBringsTheFullRateBackOnTheNextFrame) {
    TMotionFacts key = AtRest();
    key.Input = true;
    TMotionFacts lift; // the balls move again: a lift, the demo or a push
    TMotionFacts grab = AtRest();
    grab.Holding = true;
    TMotionFacts turn = AtRest();
    turn.ViewTurning = true; // the 'r' key
    for (const TMotionFacts& wake : {key, lift, grab, turn}) {
        TRestPace pace;
        // Resting at the rest rate's frame time ...
        ASSERT_TRUE(After(pace, AtRest(), 30, 1.0f / RestFramesPerSecond));
        // ... the frame that sees the input or the motion is at full rate,
        EXPECT_FALSE(UpdateRestPace(pace, wake, 1.0f / RestFramesPerSecond));
        // and so are the frames of the next moment, until all is still again.
        EXPECT_FALSE(After(pace, AtRest(), 2, 1.0f / 60));
        EXPECT_TRUE(After(pace, AtRest(), int(RestHoldSeconds * 60) + 1, 1.0f / 60));
    }
}

TEST(RestPace, TheWaitRunsToTheRestRatesDeadline) {
    const double period = 1000.0 / RestFramesPerSecond;
    struct TCase {
        double FrameStart, Now, Wait;
    };
    const TCase cases[] = {
        {1000, 1010, period - 10},    // a 10 ms frame: the rest of the period
        {1000, 1000 + period + 5, 0}, // a frame longer than the period: none
        {1000, 1000, period},
    };
    for (const TCase& c : cases) {
        EXPECT_NEAR(RestWaitMilliseconds(c.FrameStart, c.Now), c.Wait, 1e-9)
            << c.FrameStart << " " << c.Now;
    }
}

// The mirror at rest: kept while what it was drawn for stays, drawn again
// once that changes, once a second, on leaving rest, and after the tick wraps.
TEST(RestPace, TheMirrorIsDrawnAgainOnlyWhenItCouldDiffer) {
    const TMirrorStamp stamp{512, 800, 600, 0, 7, 15, -45, 0, -45};
    TMirrorStamp resized = stamp;
    resized.ViewHeight = 480;
    TMirrorStamp lowered = stamp;
    lowered.Level = 3;
    TMirrorStamp turned = stamp;
    turned.CameraY = -44.5f;
    struct TCase {
        const char* What;
        double DrawnAt;
        TMirrorStamp Now;
        bool Resting;
        double NowMs;
        bool Due;
    };
    const TCase cases[] = {
        {"at rest, just drawn", 5000, stamp, true, 5100, false},
        {"at rest, a second on", 5000, stamp, true, 5000 + RestMirrorRefreshMs, true},
        {"not resting", 5000, stamp, false, 5100, true},
        {"never drawn", -1, stamp, true, 5100, true},
        {"the view resized", 5000, resized, true, 5100, true},
        {"another level", 5000, lowered, true, 5100, true},
        {"the camera turned", 5000, turned, true, 5100, true},
        {"the tick wrapped", 4294967000.0, stamp, true, 200, true},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(MirrorDue(stamp, c.DrawnAt, c.Now, c.Resting, c.NowMs), c.Due) << c.What;
    }
}

} // namespace
