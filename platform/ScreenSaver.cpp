// The screen saver rule, through SDL's hint (read when video starts) and its
// enable/disable calls (once video runs).
#include "platform/ScreenSaver.h"

#include <SDL.h>

void AllowScreenSaver(bool allow) {
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, allow ? "1" : "0");
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return;
    }
    if (allow) {
        SDL_EnableScreenSaver();
    } else {
        SDL_DisableScreenSaver();
    }
}

bool ScreenSaverAllowed() {
    return SDL_IsScreenSaverEnabled() == SDL_TRUE;
}
