// The audio output through SDL's disk driver (SDL_AUDIODRIVER=disk writes what
// the device plays to a file, in real time): clicks come out as queued, mixed
// rather than queued one after the other, with silence between them; and a
// missing driver is reported, not raised.
#include "platform/Audio.h"

#include "sound/ClickSynth.h"
#include "tests/helpers/DiskAudioTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

namespace {

struct DiskAudio : DiskAudioTest {
    // Waits until the device has taken everything queued, then a little more.
    static void Drain(int extraMilliseconds) {
        for (int i = 0; i < 200 && QueuedAudioFrames() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(extraMilliseconds));
    }
    // The file as stereo float frames (the disk driver writes the format asked for).
    std::vector<float> Played() const {
        std::ifstream in(File, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        std::vector<float> samples(bytes.size() / sizeof(float));
        std::copy(bytes.begin(), bytes.begin() + long(samples.size() * sizeof(float)),
                  reinterpret_cast<char*>(samples.data()));
        return samples;
    }
};

// Runs of frames that are not silent, as (first frame, frame count), where
// runs less than `gap` frames apart count as one.
std::vector<std::pair<size_t, size_t>> Bursts(const std::vector<float>& stereo, size_t gap) {
    std::vector<std::pair<size_t, size_t>> bursts;
    for (size_t f = 0; f < stereo.size() / 2; ++f) {
        if (stereo[2 * f] == 0 && stereo[2 * f + 1] == 0)
            continue;
        if (!bursts.empty() && f - (bursts.back().first + bursts.back().second) < gap)
            bursts.back().second = f - bursts.back().first + 1;
        else
            bursts.push_back({f, 1});
    }
    return bursts;
}

TEST_F(DiskAudio, ClicksArePlayedAsQueuedWithSilenceBetween) {
    std::string error;
    ASSERT_TRUE(OpenAudioOutput(error)) << error;
    const int rate = AudioOutputSampleRate();
    const std::vector<float> left = SynthesizeClick(6, -1, rate);
    const std::vector<float> right = SynthesizeClick(12, 1, rate);
    MixIntoAudioOutput(left);
    Drain(150);
    MixIntoAudioOutput(right);
    Drain(150);
    CloseAudioOutput();

    const std::vector<float> played = Played();
    const auto bursts = Bursts(played, size_t(rate / 100));
    ASSERT_EQ(bursts.size(), 2u) << played.size() / 2 << " frames played";
    // 150 ms passed between them; the driver keeps real time only roughly on
    // a busy machine, so ask for a fraction of that.
    EXPECT_GT(bursts[1].first - (bursts[0].first + bursts[0].second), size_t(rate / 40))
        << "silence between the clicks";
    // Each click comes out sample for sample as it was made.
    for (int k = 0; k < 2; ++k) {
        const std::vector<float>& click = k == 0 ? left : right;
        const size_t first = bursts[size_t(k)].first;
        ASSERT_LE(2 * first + click.size(), played.size());
        for (size_t n = 0; n < click.size(); ++n)
            ASSERT_EQ(played[2 * first + n], click[n]) << "click " << k << " sample " << n;
    }
}

TEST_F(DiskAudio, AClickQueuedDuringAnotherSoundsWithIt) {
    std::string error;
    ASSERT_TRUE(OpenAudioOutput(error)) << error;
    const int rate = AudioOutputSampleRate();
    // A steady tone long enough that the device is still playing it when the
    // click comes, however the device thread is scheduled between the calls.
    const size_t toneFrames = size_t(rate) * 3 / 10;
    MixIntoAudioOutput(std::vector<float>(2 * toneFrames, 0.5f));
    MixIntoAudioOutput(SynthesizeClick(FullLoudnessSpeed, -1, rate));
    EXPECT_LE(QueuedAudioFrames(), toneFrames) << "mixed in, not appended";
    Drain(100);
    CloseAudioOutput();
    const std::vector<float> played = Played();
    ASSERT_GE(played.size(), 2 * toneFrames / 2) << "the tone was not played";
    float peak = 0;
    for (float v : played)
        peak = std::max(peak, std::fabs(v));
    // The tone and the loudest click together would pass 1: the sum is limited.
    EXPECT_GT(peak, LoudestPeak * 1.1f) << "the click did not sound over the tone";
    EXPECT_LE(peak, 1.0f);
}

TEST_F(DiskAudio, ClearingDropsWhatIsQueued) {
    std::string error;
    ASSERT_TRUE(OpenAudioOutput(error)) << error;
    MixIntoAudioOutput(std::vector<float>(2 * 44100, 0.5f)); // one second
    ASSERT_GT(QueuedAudioFrames(), 0u);
    ClearAudioOutput();
    EXPECT_EQ(QueuedAudioFrames(), 0u);
}

TEST(AudioTest, AMissingDriverIsReportedAndLeavesNothingOpen) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::string error;
    EXPECT_FALSE(OpenAudioOutput(error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(AudioOutputIsOpen());
    MixIntoAudioOutput({0.5f, 0.5f}); // harmless without a device
    EXPECT_EQ(QueuedAudioFrames(), 0u);
}

} // namespace
