// Test tool: a small X client that stands in for a screensaver daemon. It
// makes a window with a GLX visual that has depth and stencil bits (or, when
// asked, no stencil, or neither), fills it with magenta, maps it (unless
// asked to leave it unmapped), prints its id and then obeys commands read
// from stdin, one a line, answering each with one line on stdout:
//   size                 the window's size: "W H"
//   resize W H           resizes it (as the daemon would): "ok"
//   capture FILE.png     what the window shows: "filled=F colours=N size=WxH
//                        quadrant=Q common=C", F the share of pixels that are
//                        not the magenta fill, Q the fewest colours in a
//                        quarter of it, C the share of its most common colour
//   map, unmap           maps or unmaps it: "ok"
//   destroy              destroys it: "ok"
// It ends at the end of stdin. `glx-host-window --root FILE.png` instead reads
// the root window and prints the same line, with black as the fill;
// `glx-host-window --saver` prints the X server's screen saver state as
// "saver=on", "saver=off" or "saver=disabled", and `--saver-timeout S` sets
// the server to start its screen saver after S seconds without input.
// Usage: glx-host-window W H [no-stencil|no-depth|''] [unmapped] | --root FILE.png
//        | --saver | --saver-timeout S
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/scrnsaver.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr unsigned long Magenta = 0xff00ff;

int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}

// Writes the window's picture and prints how much of it is not `fill` and how
// many colours it has.
bool Capture(Display* display, Window window, unsigned long fill, const std::string& file) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes)) {
        std::printf("error: no window\n");
        return false;
    }
    XImage* image = XGetImage(display, window, 0, 0, unsigned(attributes.width),
                              unsigned(attributes.height), AllPlanes, ZPixmap);
    if (!image) {
        std::printf("error: cannot read the window\n");
        return false;
    }
    const std::size_t w = std::size_t(image->width), h = std::size_t(image->height);
    std::vector<unsigned char> rgb(w * h * 3);
    // Bit 0: seen anywhere; bits 1 to 4: seen in that quarter.
    std::vector<unsigned char> seen(1u << 24);
    std::size_t filled = 0, colours = 0, quarter[4] = {};
    std::unordered_map<unsigned long, std::size_t> counts;
    for (std::size_t y = 0; y < h; ++y) {
        for (std::size_t x = 0; x < w; ++x) {
            const unsigned long pixel = XGetPixel(image, int(x), int(y)) & 0xffffff;
            filled += pixel != fill;
            ++counts[pixel];
            const unsigned q = unsigned(2 * y / h) * 2 + unsigned(2 * x / w);
            const unsigned char bit = static_cast<unsigned char>(2u << q);
            if (!seen[pixel]) {
                ++colours;
            }
            if (!(seen[pixel] & bit)) {
                ++quarter[q];
            }
            seen[pixel] |= static_cast<unsigned char>(bit | 1u);
            unsigned char* out = &rgb[(y * w + x) * 3];
            out[0] = static_cast<unsigned char>(pixel >> 16);
            out[1] = static_cast<unsigned char>(pixel >> 8);
            out[2] = static_cast<unsigned char>(pixel);
        }
    }
    XDestroyImage(image);
    stbi_write_png(file.c_str(), int(w), int(h), 3, rgb.data(), int(w * 3));
    const std::size_t fewest =
        std::min(std::min(quarter[0], quarter[1]), std::min(quarter[2], quarter[3]));
    std::size_t common = 0;
    for (const auto& [pixel, count] : counts) {
        common = std::max(common, count);
    }
    std::printf("filled=%.4f colours=%zu size=%zux%zu quadrant=%zu common=%.4f\n",
                double(filled) / double(w * h), colours, w, h, fewest,
                double(common) / double(w * h));
    return true;
}

int PrintSaverState(Display* display) {
    int event = 0, error = 0;
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    if (!info || !XScreenSaverQueryExtension(display, &event, &error) ||
        !XScreenSaverQueryInfo(display, DefaultRootWindow(display), info)) {
        std::printf("error: no screen saver extension\n");
        XFree(info);
        return 1;
    }
    const char* state = info->state == ScreenSaverOn    ? "on"
                        : info->state == ScreenSaverOff ? "off"
                                                        : "disabled";
    std::printf("saver=%s idle_ms=%lu\n", state, info->idle);
    XFree(info);
    return 0;
}

// A double-buffered RGBA GLX visual of 24 bits with exactly these depth and
// stencil sizes, or null.
XVisualInfo* FindVisual(Display* display, int depthBits, int stencilBits) {
    XVisualInfo pattern{};
    pattern.screen = DefaultScreen(display);
    int count = 0;
    XVisualInfo* visuals = XGetVisualInfo(display, VisualScreenMask, &pattern, &count);
    XVisualInfo* found = nullptr;
    for (int i = 0; i < count && !found; ++i) {
        int gl = 0, rgba = 0, doubled = 0, depth = 0, stencil = 0;
        glXGetConfig(display, &visuals[i], GLX_USE_GL, &gl);
        glXGetConfig(display, &visuals[i], GLX_RGBA, &rgba);
        glXGetConfig(display, &visuals[i], GLX_DOUBLEBUFFER, &doubled);
        glXGetConfig(display, &visuals[i], GLX_DEPTH_SIZE, &depth);
        glXGetConfig(display, &visuals[i], GLX_STENCIL_SIZE, &stencil);
        if (gl && rgba && doubled && depth == depthBits && stencil == stencilBits &&
            visuals[i].depth == 24) {
            found = static_cast<XVisualInfo*>(std::malloc(sizeof(XVisualInfo)));
            *found = visuals[i];
        }
    }
    XFree(visuals);
    return found;
}

Window MakeGlxWindow(Display* display, unsigned width, unsigned height, int depthBits,
                     int stencilBits, bool mapped) {
    XVisualInfo* visual = FindVisual(display, depthBits, stencilBits);
    if (!visual) {
        std::fprintf(stderr, "glx-host-window: no GLX visual with depth %d and stencil %d\n",
                     depthBits, stencilBits);
        return 0;
    }
    const Window root = RootWindow(display, visual->screen);
    XSetWindowAttributes set{};
    set.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
    set.background_pixel = Magenta;
    set.border_pixel = 0;
    const Window window =
        XCreateWindow(display, root, 0, 0, width, height, 0, visual->depth, InputOutput,
                      visual->visual, CWColormap | CWBackPixel | CWBorderPixel, &set);
    XFree(visual);
    XStoreName(display, window, "glx-host-window");
    if (mapped) {
        XMapWindow(display, window);
    }
    XSync(display, False);
    return window;
}

int Serve(Display* display, Window window) {
    std::printf("0x%lx\n", window);
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "size") {
            XWindowAttributes a{};
            XGetWindowAttributes(display, window, &a);
            std::printf("%d %d\n", a.width, a.height);
        } else if (command == "resize") {
            unsigned w = 0, h = 0;
            words >> w >> h;
            XResizeWindow(display, window, w, h);
            XSync(display, False);
            std::printf("ok\n");
        } else if (command == "capture") {
            std::string file;
            words >> file;
            Capture(display, window, Magenta, file);
        } else if (command == "map" || command == "unmap") {
            if (command == "map") {
                XMapWindow(display, window);
            } else {
                XUnmapWindow(display, window);
            }
            XSync(display, False);
            std::printf("ok\n");
        } else if (command == "destroy") {
            XDestroyWindow(display, window);
            XSync(display, False);
            std::printf("ok\n");
        } else {
            std::printf("error: unknown command '%s'\n", command.c_str());
        }
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "glx-host-window: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(IgnoreErrors);
    if (argc == 3 && std::string(argv[1]) == "--root") {
        return Capture(display, DefaultRootWindow(display), 0x000000, argv[2]) ? 0 : 1;
    }
    if (argc == 2 && std::string(argv[1]) == "--saver") {
        return PrintSaverState(display);
    }
    if (argc == 3 && std::string(argv[1]) == "--saver-timeout") {
        XSetScreenSaver(display, std::stoi(argv[2]), 0, DontPreferBlanking, AllowExposures);
        XCloseDisplay(display);
        return 0;
    }
    // The visual: depth 24 and stencil 8, or what the third word asks for
    // (empty: the default); a fourth word "unmapped" leaves the window unmapped.
    const std::string kind = argc >= 4 ? argv[3] : "";
    const bool unmapped = argc == 5 && std::string(argv[4]) == "unmapped";
    if (argc < 3 || argc > 5 || (kind != "" && kind != "no-stencil" && kind != "no-depth") ||
        (argc == 5 && !unmapped)) {
        std::fprintf(stderr, "usage: glx-host-window W H [no-stencil|no-depth|''] [unmapped] "
                             "| --root FILE.png | --saver | --saver-timeout S\n");
        return 2;
    }
    const int depthBits = kind == "no-depth" ? 0 : 24;
    const int stencilBits = kind.empty() ? 8 : 0;
    const Window window =
        MakeGlxWindow(display, unsigned(std::stoul(argv[1])), unsigned(std::stoul(argv[2])),
                      depthBits, stencilBits, !unmapped);
    const int status = window ? Serve(display, window) : 1;
    XCloseDisplay(display);
    return status;
}
