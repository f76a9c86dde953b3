// Shadows in a host window (one a screensaver daemon makes) whatever buffers
// its visual has: the same still frame drawn into GLX windows with and
// without depth and stencil bits must show the same picture, and that picture
// must differ from the frame without shadows where the shadows fall.
#include "app/Pendix_MainForm.h"
#include "frame/FrameQuality.h"
#include "toy/ViewControls.h"
#include "tests/app/WindowedDialog.h"

#include <gtest/gtest.h> // before Xlib, whose macros (None, Bool) it would trip on
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Width = 400, Height = 300;

// A mapped window of a double-buffered 24-bit RGBA GLX visual with exactly
// these depth and stencil sizes, on a connection of the test's own.
struct TGlxHost {
    Display* XDisplay = XOpenDisplay(nullptr);
    ::Window Id = 0;
    TGlxHost(int depthBits, int stencilBits) {
        XVisualInfo* visual = XDisplay ? FindVisual(depthBits, stencilBits) : nullptr;
        if (!visual) {
            return;
        }
        const ::Window root = RootWindow(XDisplay, visual->screen);
        XSetWindowAttributes set{};
        set.colormap = XCreateColormap(XDisplay, root, visual->visual, AllocNone);
        Id = XCreateWindow(XDisplay, root, 0, 0, Width, Height, 0, visual->depth, InputOutput,
                           visual->visual, CWColormap, &set);
        XFree(visual);
        XMapWindow(XDisplay, Id);
        XSync(XDisplay, False);
    }
    ~TGlxHost() {
        if (XDisplay) {
            XCloseDisplay(XDisplay);
        }
    }
    XVisualInfo* FindVisual(int depthBits, int stencilBits) {
        XVisualInfo pattern{};
        pattern.screen = DefaultScreen(XDisplay);
        int count = 0;
        XVisualInfo* visuals = XGetVisualInfo(XDisplay, VisualScreenMask, &pattern, &count);
        XVisualInfo* found = nullptr;
        for (int i = 0; i < count && !found; ++i) {
            int gl = 0, rgba = 0, doubled = 0, depth = -1, stencil = -1;
            glXGetConfig(XDisplay, &visuals[i], GLX_USE_GL, &gl);
            glXGetConfig(XDisplay, &visuals[i], GLX_RGBA, &rgba);
            glXGetConfig(XDisplay, &visuals[i], GLX_DOUBLEBUFFER, &doubled);
            glXGetConfig(XDisplay, &visuals[i], GLX_DEPTH_SIZE, &depth);
            glXGetConfig(XDisplay, &visuals[i], GLX_STENCIL_SIZE, &stencil);
            if (gl && rgba && doubled && depth == depthBits && stencil == stencilBits &&
                visuals[i].depth == 24) {
                found = static_cast<XVisualInfo*>(std::malloc(sizeof(XVisualInfo)));
                *found = visuals[i];
            }
        }
        XFree(visuals);
        return found;
    }
};

struct HostShadows : TWindowedDialog {
    // The still frame (every effect the dialog leaves on, the view and the
    // water at their start, no physics step) drawn into the host, read back.
    std::vector<unsigned char> StillFrame(const TGlxHost& host) {
        std::vector<unsigned char> rgb(std::size_t(Width) * Height * 3);
        TForm1 form(Width, Height, host.Id);
        form.Show();
        const int frames = 5 * 6 / CurrentQualityLevel().CubeFacesPerFrame;
        for (int frame = 0; frame < frames; ++frame) {
            WaterTime = 0;
            CameraRotation = {15, -45, 0};
            EXPECT_TRUE(form.DrawFrame()) << "frame " << frame << " not drawn";
        }
        ShadowsRan = UseShadows;
        glFinish();
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, Width, Height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        return rgb;
    }
    bool ShadowsRan = false;
};

bool Differs(const unsigned char* a, const unsigned char* b) {
    return std::abs(int(a[0]) - int(b[0])) > 8 || std::abs(int(a[1]) - int(b[1])) > 8 ||
           std::abs(int(a[2]) - int(b[2])) > 8;
}

// Where the shadows fall: the pixels in which the frames with and without
// them differ (by more than 8 in a channel).
std::vector<std::size_t> ShadowPixels(const std::vector<unsigned char>& with,
                                      const std::vector<unsigned char>& without) {
    std::vector<std::size_t> pixels;
    for (std::size_t i = 0; i < with.size(); i += 3) {
        if (Differs(&with[i], &without[i])) {
            pixels.push_back(i);
        }
    }
    return pixels;
}

// The share of those pixels in which `frame` shows what the frame with
// shadows shows.
double ShadowsShown(const std::vector<unsigned char>& frame, const std::vector<unsigned char>& with,
                    const std::vector<std::size_t>& shadowPixels) {
    std::size_t same = 0;
    for (const std::size_t i : shadowPixels) {
        same += !Differs(&frame[i], &with[i]);
    }
    return double(same) / double(shadowPixels.size());
}

TEST_F(HostShadows, EveryHostVisualShowsTheShadowsOfOneWithStencil) {
    TGlxHost full(24, 8);
    ASSERT_NE(full.Id, 0u) << "no GLX visual with depth 24 and stencil 8";
    const std::vector<unsigned char> withShadows = StillFrame(full);
    ASSERT_TRUE(ShadowsRan);
    Dialog.CheckBoxShadows.Checked = false;
    const std::vector<unsigned char> withoutShadows = StillFrame(full);
    Dialog.CheckBoxShadows.Checked = true;
    const std::vector<std::size_t> shadows = ShadowPixels(withShadows, withoutShadows);
    ASSERT_GT(shadows.size(), std::size_t(Width * Height / 200))
        << "the shadows change too few pixels to tell them apart";

    const struct {
        int Depth, Stencil;
        const char* Name;
    } visuals[] = {{24, 0, "depth without stencil"}, {0, 0, "neither depth nor stencil"}};
    for (const auto& v : visuals) {
        TGlxHost host(v.Depth, v.Stencil);
        ASSERT_NE(host.Id, 0u) << "no GLX visual with " << v.Name;
        const std::vector<unsigned char> frame = StillFrame(host);
        EXPECT_TRUE(ShadowsRan) << v.Name;
        EXPECT_GT(ShadowsShown(frame, withShadows, shadows), 0.95)
            << v.Name << ": the shadows' " << shadows.size() << " pixels are not those of the "
            << "window with stencil";
    }
}

// A screensaver's picture carries no words of its own: the last level leaves
// the shadows out there too, without saying so in the corner (there is no key
// to answer; the daemon ends the run at any key).
TEST_F(HostShadows, TheLastLevelSaysNothingInAHostWindow) {
    TGlxHost host(24, 8);
    ASSERT_NE(host.Id, 0u) << "no GLX visual with depth 24 and stencil 8";
    TForm1 form(Width, Height, host.Id);
    form.Show();
    SayInCorner("");
    FrameQuality.Level = QualityLevelCount() - 1;
    EXPECT_TRUE(form.DrawFrame());
    FrameQuality.Level = 0;
    EXPECT_EQ(CornerLine(), "");
}

} // namespace
