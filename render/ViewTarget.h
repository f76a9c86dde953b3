// The off-screen target of a scaled 3D view: a colour texture with its own
// depth and stencil buffer, drawn into the window's frame buffer with linear
// filtering once the view is done. The logo and the panel are drawn after
// that, at the window's own resolution. Needs framebuffer objects.
#pragma once

#include <epoxy/gl.h>

struct TViewTarget {
    GLuint Framebuffer = 0;
    GLuint Color = 0;        // GL_TEXTURE_2D, RGBA8, linear filtering
    GLuint DepthStencil = 0; // renderbuffer, depth 24 and stencil 8
    int Width = 0, Height = 0;
};

// Gives the target this size (creates its objects the first time). Returns
// false, with nothing bound, when the driver cannot complete the frame
// buffer. Leaves the window's frame buffer bound and the texture binding of
// the active unit changed.
bool SizeViewTarget(TViewTarget& target, int width, int height);
// Binds the target for drawing, with its whole area as the viewport.
void BindViewTarget(const TViewTarget& target);
// Draws the target stretched over the window (width x height) with linear
// filtering. Leaves the window's frame buffer bound for drawing and reading
// and the viewport at the window.
void PresentViewTarget(const TViewTarget& target, int width, int height);
// Deletes the target's objects (the context current).
void DeleteViewTarget(TViewTarget& target);
