// The cradle's sound: the balls' states after each step go to the impact
// finder; each new impact becomes a synthesised click mixed into the output.
#include "sound/CradleSound.h"

#include "physics/BodyState.h"
#include "physics/Cradle.h"
#include "platform/Audio.h"
#include "sound/ClickSynth.h"
#include "sound/ImpactFinder.h"

#include <ostream>
#include <string>
#include <vector>

namespace {

bool Started = false;
bool Muted = false;
std::string Missing = "switched off at start"; // why there is no sound, while not Started
TImpactFinder Finder;
std::vector<TBallSample> Samples; // reused every step

} // namespace

bool StartSound(bool enabled, std::ostream& log) {
    StopSound();
    if (!enabled) {
        Missing = "switched off at start";
        return false;
    }
    std::string error;
    if (!OpenAudioOutput(error)) {
        log << "pendix: no audio device (" << error << "); running without sound" << std::endl;
        Missing = "no audio device";
        return false;
    }
    Started = true;
    Missing.clear();
    return true;
}

void StopSound() {
    CloseAudioOutput();
    Started = false;
    Muted = false;
    Missing = "switched off at start";
    Finder = TImpactFinder{};
}

void SoundAfterPhysicsStep(const TCradle& cradle, float heardSeconds) {
    if (!Started)
        return;
    Samples.resize(cradle.Balls.size());
    for (size_t i = 0; i < Samples.size(); ++i) {
        const NewtonBody* body = cradle.Balls[i]->Body;
        Samples[i] = {BodyPosition(body), BodyVelocity(body)};
    }
    const std::optional<TImpact> impact = Finder.Step(Samples, heardSeconds);
    if (impact && !Muted)
        MixIntoAudioOutput(
            SynthesizeClick(impact->Speed, PanForRowPosition(impact->X), AudioOutputSampleRate()));
}

void ForgetSoundHistory() {
    Finder = TImpactFinder{};
}

void ToggleSoundMute() {
    Muted = !Muted;
    if (Muted)
        ClearAudioOutput();
}

bool SoundMuted() {
    return Muted;
}

std::string SoundMissing() {
    return Started ? std::string() : Missing;
}
