// The cradle's sound on the real cradle with SDL's disk audio driver: a click is
// queued at the step of the impact and not before, none for balls posed by
// hand, nothing while muted; without
// an audio device the program is told once and stays silent.
#include "sound/CradleSound.h"

#include "physics/Lift.h"
#include "physics/Newton.h"
#include "platform/Audio.h"
#include "tests/helpers/CradleScene.h"
#include "tests/helpers/DiskAudioTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace {

struct CradleSound : DiskAudioTest {
    std::ostringstream Log;
    void TearDown() override {
        StopSound();
        DiskAudioTest::TearDown();
    }
    // Steps as the main window does (6 ms heard per step) until something is
    // queued or the time is up; returns the simulated seconds that took.
    static float StepsUntilQueued(TCradleScene& scene, float seconds) {
        for (int n = 1; n <= int(seconds / 0.012f); ++n) {
            NewtonUpdate(scene.Cradle.World, 0.012f);
            SoundAfterPhysicsStep(scene.Cradle, 0.006f);
            if (QueuedAudioFrames() > 0)
                return float(n) * 0.012f;
        }
        return -1;
    }
};

TEST_F(CradleSound, AReleasedBallIsHeardAtItsImpact) {
    ASSERT_TRUE(StartSound(true, Log));
    EXPECT_EQ(SoundMissing(), "");
    EXPECT_EQ(Log.str(), "");
    TCradleScene scene;
    EXPECT_LT(StepsUntilQueued(scene, 2.0f), 0) << "the resting row is silent";
    SwingOut(scene, 0, -30);
    const float heard = StepsUntilQueued(scene, 2.5f);
    EXPECT_NEAR(heard, 1.75f, 0.1f) << "at the impact, a quarter period after the release";
}

// Ball 0 swinging in fast, then two balls lifted by hand: 0 and 1 now touch at
// rest, which must not sound like ball 0 stopping on ball 1. The lifted balls'
// own impact is heard a quarter period later.
TEST_F(CradleSound, BallsPosedByHandAreNoImpact) {
    ASSERT_TRUE(StartSound(true, Log));
    TCradleScene scene;
    LiftBalls(scene.Cradle, 1);
    EXPECT_LT(StepsUntilQueued(scene, 1.6f), 0) << "ball 0 still on its way in";
    LiftBalls(scene.Cradle, 2);
    ForgetSoundHistory();
    const float heard = StepsUntilQueued(scene, 2.5f);
    EXPECT_NEAR(heard, 1.75f, 0.1f) << "only the impact of the lifted balls";
}

TEST_F(CradleSound, MutedNothingIsQueuedAndUnmutingReplaysNothing) {
    ASSERT_TRUE(StartSound(true, Log));
    TCradleScene scene;
    scene.Run(1.0f);
    ToggleSoundMute();
    EXPECT_TRUE(SoundMuted());
    SwingOut(scene, 0, -30);
    EXPECT_LT(StepsUntilQueued(scene, 2.5f), 0) << "the impact came and went silently";
    ToggleSoundMute();
    EXPECT_FALSE(SoundMuted());
    EXPECT_LT(StepsUntilQueued(scene, 0.5f), 0);
    EXPECT_GT(StepsUntilQueued(scene, 4.0f), 0) << "the next impact is heard again";
}

TEST_F(CradleSound, WithoutADeviceOneLineAndSilence) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(StartSound(true, Log));
    const std::string text = Log.str();
    EXPECT_NE(text.find("no audio device"), std::string::npos) << text;
    EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line: " << text;
    EXPECT_EQ(SoundMissing(), "no audio device") << "what the m key answers";
    TCradleScene scene;
    SwingOut(scene, 0, -30);
    EXPECT_LT(StepsUntilQueued(scene, 2.5f), 0);
}

TEST_F(CradleSound, SwitchedOffNothingIsOpenedOrSaid) {
    EXPECT_FALSE(StartSound(false, Log));
    EXPECT_EQ(Log.str(), "");
    EXPECT_FALSE(AudioOutputIsOpen());
    EXPECT_EQ(SoundMissing(), "switched off at start");
}

} // namespace
