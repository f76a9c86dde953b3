// Hidden SDL window + GL context for the texture GL tests; torn down in reverse order.
#include "tests/textures/TestGLContext.h"

#include <SDL.h>

// Each failure stores SDL's message and leaves the remaining pointers null, which the destructor
// checks for.
TTestGLContext::TTestGLContext() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        ErrorText = SDL_GetError();
        return;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_Window* window =
        SDL_CreateWindow("textures test", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window == nullptr) {
        ErrorText = SDL_GetError();
        return;
    }
    // Stored before the context is created, so the destructor also frees the window when that step
    // fails.
    Window = window;
    Context = SDL_GL_CreateContext(window);
    if (Context == nullptr) {
        ErrorText = SDL_GetError();
    }
}

TTestGLContext::~TTestGLContext() {
    if (Context != nullptr) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(Context));
    }
    if (Window != nullptr) {
        SDL_DestroyWindow(static_cast<SDL_Window*>(Window));
    }
    // Comes last, since it shuts down the video subsystem the window belongs to.
    SDL_Quit();
}
