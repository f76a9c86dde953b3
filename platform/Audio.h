// The audio output: one SDL audio device per process, fed from the main thread
// with SDL_QueueAudio, so the program keeps its single thread (SDL's own mixing
// thread only drains the queue). Samples are interleaved stereo floats (left,
// right) in -1..1. Callers never see SDL.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Opens the default audio device (SDL_AUDIODRIVER may name another) for
// stereo 32-bit float output at 44100 Hz and starts it. Returns false with the
// reason in `error` when there is no device; nothing is open then.
bool OpenAudioOutput(std::string& error);
// Closes the device; what is still queued is dropped. Safe when none is open.
void CloseAudioOutput();
bool AudioOutputIsOpen();
// Sample frames per second of the open output.
int AudioOutputSampleRate();

// Mixes the samples into the output starting at the next frame not yet played:
// sound already queued and the new samples play together, not one after the
// other, so a click starts within the device's buffer. Sums are limited to
// -1..1. Does nothing when no output is open.
void MixIntoAudioOutput(const std::vector<float>& stereo);
// Drops everything queued and not yet played.
void ClearAudioOutput();
// Frames queued and not yet played (0 when no output is open).
size_t QueuedAudioFrames();
