// Window, context and frame buffer object of the GL tests, torn down in reverse order.
// Leaves the frame buffer object bound and the viewport set to it.
#include "tests/helpers/TestGLContext.h"

#include <epoxy/gl.h>

// Sets up a hidden window, a GL context and a framebuffer in that order, and turns a platform
// failure into text instead of letting it escape. Callers must find Error() empty before drawing
// or calling Pixel, which reads whatever framebuffer is bound for reading.
TTestGLContext::TTestGLContext() {
    try {
        TWindowParams params;
        params.Caption = "GL test";
        params.ClientWidth = Size;
        params.ClientHeight = Size;
        params.Resizable = false;
        params.Hidden = true;
        Window = CreatePlatformWindow(params);
        Context = CreateRenderingContext(Window);
        ActivateRenderingContext(Window, Context);
    } catch (const EPlatformError& e) {
        ErrorText = e.what();
        // The framebuffer calls need a current context, so a failed set-up ends here with the
        // three object names still 0.
        return;
    }
    CreateFramebuffer();
}

TTestGLContext::~TTestGLContext() {
    // The GL objects go first, while their context still exists; without a context there is
    // nothing to delete.
    if (Context) {
        glDeleteFramebuffers(1, &Framebuffer);
        glDeleteRenderbuffers(1, &Colour);
        glDeleteRenderbuffers(1, &Depth);
        DeleteRenderingContext(Context);
    }
    DestroyPlatformWindow(Window);
    PlatformQuit();
}

void TTestGLContext::CreateFramebuffer() {
    glGenFramebuffers(1, &Framebuffer);
    glGenRenderbuffers(1, &Colour);
    glGenRenderbuffers(1, &Depth);
    glBindRenderbuffer(GL_RENDERBUFFER, Colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, Size, Size);
    glBindRenderbuffer(GL_RENDERBUFFER, Depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, Size, Size);
    glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, Colour);
    // One packed renderbuffer serves both depth and stencil through the combined attachment point.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, Depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        ErrorText = "frame buffer object incomplete";
    glViewport(0, 0, Size, Size);
}

void TTestGLContext::Pixel(int x, int y, std::uint8_t rgba[4]) const {
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}
