// SDL's queued audio behind the audio output. SDL_QueueAudio only appends, so
// mixing into the unplayed part works on a copy of what was queued: under the
// device lock, the still-queued tail of that copy gets the new samples added,
// the queue is cleared and the tail queued again.
#include "platform/Audio.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>

namespace {

constexpr int SampleRate = 44100;
constexpr int Channels = 2;
// Device buffer: 512 frames, about 12 ms, the latency a click adds to its frame.
constexpr Uint16 DeviceFrames = 512;

SDL_AudioDeviceID Device = 0;
// What was queued last, interleaved; its tail is what the device has not played.
std::vector<float> Queued;

// ALSA prints its own errors on stderr when it finds no device (a server, a
// container), several lines before SDL returns the failure we report in one
// line. Its library, loaded here before SDL loads the same one, is asked to
// keep quiet; without it there is nothing to quiet.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsaErrors() {
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!alsa)
        return;
    using THandler = void (*)(const char*, int, const char*, int, const char*, ...);
    using TSetHandler = int (*)(THandler);
    if (auto set = reinterpret_cast<TSetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(IgnoreAlsaError);
    // The library stays loaded: it keeps the handler.
}

// Forgets the part of Queued that the device has played. Device locked.
void DropPlayed() {
    const size_t unplayed = SDL_GetQueuedAudioSize(Device) / sizeof(float);
    Queued.erase(Queued.begin(), Queued.end() - long(std::min(unplayed, Queued.size())));
}

} // namespace

bool OpenAudioOutput(std::string& error) {
    if (Device != 0)
        return true;
    QuietAlsaErrors();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = SampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = Channels;
    want.samples = DeviceFrames;
    // No allowed changes: SDL converts to whatever the device takes, and the
    // queue keeps the format asked for here.
    Device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (Device == 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Queued.clear();
    SDL_PauseAudioDevice(Device, 0);
    return true;
}

void CloseAudioOutput() {
    if (Device == 0)
        return;
    SDL_CloseAudioDevice(Device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    Device = 0;
    Queued.clear();
}

bool AudioOutputIsOpen() {
    return Device != 0;
}

int AudioOutputSampleRate() {
    return SampleRate;
}

void MixIntoAudioOutput(const std::vector<float>& stereo) {
    if (Device == 0 || stereo.empty())
        return;
    SDL_LockAudioDevice(Device);
    DropPlayed();
    if (Queued.size() < stereo.size())
        Queued.resize(stereo.size(), 0.0f);
    for (size_t i = 0; i < stereo.size(); ++i)
        Queued[i] = std::clamp(Queued[i] + stereo[i], -1.0f, 1.0f);
    SDL_ClearQueuedAudio(Device);
    SDL_QueueAudio(Device, Queued.data(), Uint32(Queued.size() * sizeof(float)));
    SDL_UnlockAudioDevice(Device);
}

void ClearAudioOutput() {
    if (Device == 0)
        return;
    SDL_LockAudioDevice(Device);
    SDL_ClearQueuedAudio(Device);
    Queued.clear();
    SDL_UnlockAudioDevice(Device);
}

size_t QueuedAudioFrames() {
    return Device == 0 ? 0 : SDL_GetQueuedAudioSize(Device) / (sizeof(float) * Channels);
}
