// Projection and pixel reads for the scene tests, on the current GL context.
#include "tests/helpers/FrameProbe.h"

#include <epoxy/gl.h>

#include <GL/glu.h>

// Reads whatever matrices, viewport and back buffer the current context holds, so call these
// before later drawing changes them. Window y counts from the bottom throughout.
TWindowPoint ProjectToWindow(const TVector3f& point) {
    GLdouble modelview[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    TWindowPoint p;
    gluProject(point.x, point.y, point.z, modelview, projection, viewport, &p.X, &p.Y, &p.Depth);
    return p;
}

void BackBufferPixel(int x, int y, std::uint8_t rgb[3]) {
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
}

TPixels ReadBackBuffer(int width, int height) {
    TPixels p;
    p.Width = width;
    p.Height = height;
    p.Rgb.resize(std::size_t(width) * std::size_t(height) * 3);
    glFinish();
    glReadBuffer(GL_BACK);
    // Packs rows without padding to match TPixels::At; at GL's default alignment of 4, a 5-pixel
    // row would take 16 bytes instead of 15.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, p.Rgb.data());
    return p;
}
