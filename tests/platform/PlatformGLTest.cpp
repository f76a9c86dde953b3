// The platform layer on a real X server and Mesa: the context's buffers, the
// errors for a missing window or context, the cursor warp, and the buttons a
// mouse movement reports.
#include "tests/platform/GLWindow.h"
#include "platform/Cursor.h"
#include "platform/Events.h"
#include "platform/SdlEvents.h"
#include "platform/Window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <string>

namespace {

TEST_F(GLWindow, CompatibilityContextWithDepth24Stencil8DoubleBuffered) {
    const struct {
        GLenum Name;
        GLint Bits;
    } expected[] = {{GL_RED_BITS, 8},   {GL_GREEN_BITS, 8},  {GL_BLUE_BITS, 8},
                    {GL_ALPHA_BITS, 8}, {GL_DEPTH_BITS, 24}, {GL_STENCIL_BITS, 8}};
    for (const auto& e : expected) {
        GLint bits = -1;
        glGetIntegerv(e.Name, &bits);
        EXPECT_EQ(bits, e.Bits) << "GL enum " << e.Name;
    }
    GLboolean doubleBuffer = GL_FALSE;
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffer);
    EXPECT_TRUE(doubleBuffer);
    // Fixed-function calls work: this is a compatibility context.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    EXPECT_EQ(version.find("Core"), std::string::npos) << version;
}

TEST_F(GLWindow, NullWindowOrContextIsRefusedWithItsMessage) {
    struct {
        TWindowHandle Window;
        TGLContextHandle Context;
        const char* Message;
    } cases[] = {{nullptr, Context, "DC must not be 0"},
                 {Window, nullptr, "RC must not be 0"},
                 {nullptr, nullptr, "DC must not be 0"}};
    for (const auto& c : cases) {
        try {
            ActivateRenderingContext(c.Window, c.Context);
            ADD_FAILURE() << "no error for " << c.Message;
        } catch (const EPlatformError& error) {
            EXPECT_STREQ(error.what(), c.Message);
        }
    }
    EXPECT_THROW(CreateRenderingContext(nullptr), EPlatformError);
    // The context is still usable after the refusals.
    ActivateRenderingContext(Window, Context);
    glClearColor(0.25f, 0.5f, 0.75f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_NEAR(pixel[0], 64, 1);
    EXPECT_NEAR(pixel[1], 128, 1);
    EXPECT_NEAR(pixel[2], 191, 1);
}

TEST_F(GLWindow, CaptionAndClientSize) {
    SetWindowCaption(Window, "Pendix - test [12 FPS]");
    EXPECT_EQ(GetWindowCaption(Window), "Pendix - test [12 FPS]");
    int width = 0, height = 0;
    GetClientSize(Window, width, height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);
}

TEST_F(GLWindow, CursorWarpIsReadBackInScreenCoordinates) {
    const TPoint targets[] = {{100, 200}, {5, 7}, {640, 480}};
    for (const TPoint& t : targets) {
        SetCursorScreenPos(t.X, t.Y);
        const TPoint p = GetCursorScreenPos();
        EXPECT_EQ(p.X, t.X);
        EXPECT_EQ(p.Y, t.Y);
    }
    ShowMouseCursor(false);
    ShowMouseCursor(true);
}

// A movement reports the buttons held when it happened, not those SDL holds
// when the queue is drained (a slow frame may drain it after the release).
TEST_F(GLWindow, MouseMovementCarriesTheButtonsOfItsMoment) {
    TShiftState seen;
    int calls = 0;
    TFormEvents events;
    events.MouseMove = [&](TShiftState shift, int, int) {
        seen = shift;
        ++calls;
    };
    const struct {
        Uint32 State;
        bool Left, Right;
    } cases[] = {
        {SDL_BUTTON_RMASK, false, true}, {SDL_BUTTON_LMASK, true, false}, {0, false, false}};
    for (const auto& c : cases) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = SDL_GetWindowID(Window);
        event.motion.state = c.State;
        event.motion.x = 12;
        event.motion.y = 34;
        DispatchSdlEvent(event, Window, events);
        EXPECT_EQ(seen.Left, c.Left);
        EXPECT_EQ(seen.Right, c.Right);
    }
    EXPECT_EQ(calls, 3);
}

} // namespace

// A request on a window that is already gone (as SDL may send one to a
// destroyed dialog) is reported, not fatal: Xlib's default handler would end
// the process with status 1 right here.
TEST_F(GLWindow, AnXErrorOnAVanishedWindowDoesNotEndTheProgram) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(Window, &info));
    ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
    Display* display = info.info.x11.display;
    const ::Window gone =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 8, 8, 0, 0, 0);
    XDestroyWindow(display, gone);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = gone;
    event.xclient.format = 32;
    XSendEvent(display, gone, False, NoEventMask, &event);
    XSync(display, False);
    SUCCEED() << "still running after the failed request";
}
