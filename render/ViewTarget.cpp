// The scaled view's off-screen target: see ViewTarget.h.
#include "render/ViewTarget.h"

// Keeps an off-screen frame buffer at a requested size, directs drawing into it and stretches the
// result over the window. A frame calls size, bind, draw and present in that order. A non-zero
// Framebuffer is the sign, shared by sizing and deletion, that all three GL objects exist, so they
// are made and deleted together.
bool SizeViewTarget(TViewTarget& target, int width, int height) {
    if (target.Framebuffer && target.Width == width && target.Height == height) {
        return true;
    }
    if (!target.Framebuffer) {
        glGenFramebuffers(1, &target.Framebuffer);
        glGenTextures(1, &target.Color);
        glGenRenderbuffers(1, &target.DepthStencil);
    }
    // On a resize the object names stay and only their storage is replaced below.
    target.Width = width;
    target.Height = height;
    glBindTexture(GL_TEXTURE_2D, target.Color);
    // The default minifying filter needs mipmaps, and only level 0 is given storage here.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindRenderbuffer(GL_RENDERBUFFER, target.DepthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, target.Framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.Color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              target.DepthStencil);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Deletion also zeroes the size, so the next call starts afresh instead of taking the early
    // return.
    if (!complete) {
        DeleteViewTarget(target);
    }
    return complete;
}

void BindViewTarget(const TViewTarget& target) {
    glBindFramebuffer(GL_FRAMEBUFFER, target.Framebuffer);
    glViewport(0, 0, target.Width, target.Height);
}

void PresentViewTarget(const TViewTarget& target, int width, int height) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target.Framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Colour alone is copied, since GL allows linear filtering in a blit only without depth and
    // stencil.
    glBlitFramebuffer(0, 0, target.Width, target.Height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
}

void DeleteViewTarget(TViewTarget& target) {
    if (target.Framebuffer) {
        glDeleteFramebuffers(1, &target.Framebuffer);
        glDeleteTextures(1, &target.Color);
        glDeleteRenderbuffers(1, &target.DepthStencil);
    }
    // With the names back at 0, a second call deletes nothing.
    target = TViewTarget{};
}
