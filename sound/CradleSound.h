// The cradle's sound: after every physics step it reads the balls through the
// engine interface, finds their impacts and plays a click for each on the
// audio output. One per process, like the audio device; everything runs on the
// main thread between the frame's physics steps.
#pragma once

#include <iosfwd>
#include <string>

struct TCradle;

// Opens the audio output unless `enabled` is false. No audio device (a server,
// a container) is not an error: one line on `log` says so and the program runs
// silent. Returns whether clicks will be heard.
bool StartSound(bool enabled, std::ostream& log);
// Closes the audio output and forgets the finder's state.
void StopSound();

// Called after each physics step with the time that step stands for as heard
// (the frame loop runs two 12 ms steps per 12 ms of wall-clock time, so 6 ms).
// Does nothing unless sound was started.
void SoundAfterPhysicsStep(const TCradle& cradle, float heardSeconds);

// The balls were put somewhere by hand (lifted or stopped): the impact finder
// starts afresh, so the jump of their poses is never heard as an impact.
void ForgetSoundHistory();

// The 'm' key: mutes (dropping what is still queued) or unmutes. Impacts are
// still followed while muted, so unmuting never replays an old one.
void ToggleSoundMute();
bool SoundMuted();
// Why no sound plays whatever the mute says ("no audio device", "switched off
// at start"); empty while the audio output is open.
std::string SoundMissing();
