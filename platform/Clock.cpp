// SDL clocks behind the tick-count and counter calls.
#include "platform/Clock.h"

#include <SDL.h>

uint32_t GetTickCount32() {
    return SDL_GetTicks();
}

uint64_t QueryPerformanceCounter() {
    return SDL_GetPerformanceCounter();
}

uint64_t QueryPerformanceFrequency() {
    return SDL_GetPerformanceFrequency();
}
