// SDL window + compatibility context + frame buffer object for the GL model tests.
// Leaves the frame buffer object bound and the viewport set to it.
#include "tests/models/GLTestContext.h"

#include <SDL.h>
#include <epoxy/gl.h>

TGLTestContext::TGLTestContext() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        Error = std::string("SDL_Init: ") + SDL_GetError();
        return;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    Window =
        SDL_CreateWindow("model tests", 0, 0, Size, Size, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!Window) {
        Error = std::string("SDL_CreateWindow: ") + SDL_GetError();
        return;
    }
    Context = SDL_GL_CreateContext(Window);
    if (!Context) {
        Error = std::string("SDL_GL_CreateContext: ") + SDL_GetError();
        return;
    }
    glGenFramebuffers(1, &Framebuffer);
    glGenRenderbuffers(1, &Colour);
    glGenRenderbuffers(1, &Depth);
    glBindRenderbuffer(GL_RENDERBUFFER, Colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, Size, Size);
    glBindRenderbuffer(GL_RENDERBUFFER, Depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, Size, Size);
    glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, Colour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, Depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Error = "frame buffer object incomplete";
    glViewport(0, 0, Size, Size);
}

TGLTestContext::~TGLTestContext() {
    if (Context) {
        glDeleteFramebuffers(1, &Framebuffer);
        glDeleteRenderbuffers(1, &Colour);
        glDeleteRenderbuffers(1, &Depth);
        SDL_GL_DeleteContext(Context);
    }
    if (Window)
        SDL_DestroyWindow(Window);
    SDL_Quit();
}

void TGLTestContext::Reset() {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_TEXTURE_2D);
    glColor4f(1, 1, 1, 1);
}

void TGLTestContext::Pixel(int x, int y, std::uint8_t rgba[4]) const {
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}
