// SDL implementation of the cursor calls (global mouse state and warp).
#include "platform/Cursor.h"

#include <SDL.h>

TPoint GetCursorScreenPos() {
    TPoint p;
    SDL_GetGlobalMouseState(&p.X, &p.Y);
    return p;
}

void SetCursorScreenPos(int x, int y) {
    SDL_WarpMouseGlobal(x, y);
}

void ShowMouseCursor(bool visible) {
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}
