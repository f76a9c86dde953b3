// Test tool: writes what the X server shows on its root window (the whole
// screen) to a PNG file, so end-to-end runs keep pictures of the real program.
// Usage: x11-screenshot FILE.png
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stb/stb_image_write.h>

#include <cstdio>
#include <vector>

// Copies the root window into an XImage, repacks it pixel by pixel as tight 8-bit RGB and hands
// that buffer to stb for encoding. Exit status 2 means wrong usage, 1 a failure to open the
// display, read the screen or write the file.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: x11-screenshot FILE.png\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x11-screenshot: cannot open the display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes{};
    // The capture takes its size from here because XGetImage fails with BadMatch for a rectangle
    // reaching outside the root window.
    XGetWindowAttributes(display, root, &attributes);
    XImage* image = XGetImage(display, root, 0, 0, unsigned(attributes.width),
                              unsigned(attributes.height), AllPlanes, ZPixmap);
    if (!image) {
        std::fprintf(stderr, "x11-screenshot: cannot read the screen\n");
        XCloseDisplay(display);
        return 1;
    }
    std::vector<unsigned char> rgb(std::size_t(image->width) * std::size_t(image->height) * 3);
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            // Rows are packed top first without padding: at width 1920, pixel (5, 2) starts at
            // byte (2 * 1920 + 5) * 3 = 11535.
            unsigned char* out =
                &rgb[(std::size_t(y) * std::size_t(image->width) + std::size_t(x)) * 3];
            // The fixed shifts go with masks 0xff0000, 0xff00 and 0xff: pixel 0x336699 gives 0x33,
            // 0x66, 0x99.
            out[0] = static_cast<unsigned char>((pixel & image->red_mask) >> 16);
            out[1] = static_cast<unsigned char>((pixel & image->green_mask) >> 8);
            out[2] = static_cast<unsigned char>(pixel & image->blue_mask);
        }
    }
    const int written =
        stbi_write_png(argv[1], image->width, image->height, 3, rgb.data(), image->width * 3);
    // Frees the pixel data too, so it must follow the last use of image; the result is checked
    // only after both releases.
    XDestroyImage(image);
    XCloseDisplay(display);
    if (!written) {
        std::fprintf(stderr, "x11-screenshot: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
