// Swap interval, refresh rate and sleeping through SDL and POSIX.
#include "platform/Pacing.h"

#include <SDL.h>

#include <cerrno>
#include <ctime>

// Failures come back as plain values, not errors: 0 for no swap control or an unknown refresh
// rate. A granted interval is read back from SDL.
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
    // The remainder under a second, in nanoseconds: 1500.25 ms gives 1 s and 500250000 ns.
    wait.tv_nsec = long((milliseconds - double(wait.tv_sec) * 1000.0) * 1e6);
    // An interrupting signal leaves the unslept time in wait, so the loop sleeps only the rest.
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}
