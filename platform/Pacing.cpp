// Swap interval, refresh rate, sleeping and the CPU count through SDL, POSIX
// and Linux.
#include "platform/Pacing.h"

#include <SDL.h>
#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

// Each function stands alone and keeps no state here; those that return a value answer a failure
// with a fallback, not an exception.
int RequestSwapInterval() {
    if (SDL_GL_SetSwapInterval(-1) == 0) {
        return SDL_GL_GetSwapInterval();
    }
    if (SDL_GL_SetSwapInterval(1) == 0) {
        return SDL_GL_GetSwapInterval();
    }
    SDL_GL_SetSwapInterval(0);
    return 0;
}

int DisplayRefreshRate(TWindowHandle window) {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(static_cast<SDL_Window*>(window));
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) {
        return 0;
    }
    return mode.refresh_rate;
}

void SleepMilliseconds(double milliseconds) {
    if (milliseconds <= 0) {
        return;
    }
    timespec wait{};
    wait.tv_sec = time_t(milliseconds / 1000.0);
    // The rest below a second, in nanoseconds: 1500.25 ms gives 1 s and 500250000 ns.
    wait.tv_nsec = long((milliseconds - double(wait.tv_sec) * 1000.0) * 1e6);
    // A signal cuts the sleep short and leaves the remaining time in wait, so the loop sleeps only
    // that.
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

int UsableProcessorCount() {
    cpu_set_t mask;
    CPU_ZERO(&mask);
    // The call also fails when the kernel's mask is larger than cpu_set_t.
    if (sched_getaffinity(0, sizeof(mask), &mask) == 0 && CPU_COUNT(&mask) > 0) {
        return CPU_COUNT(&mask);
    }
    return std::max(SDL_GetCPUCount(), 1);
}
