// An X error that waits unread on a connection closed during the program's
// shutdown must not end it. SDL sends its wake-up messages on a second
// connection of its own, to its newest window; when that window has just been
// destroyed, the error stays unread until SDL_Quit closes the connection, by
// which time SDL has put back the handler it found when video started. Here a
// second connection of the test's own stands in for SDL's (which is private):
// the wake-up goes to a window that has gone, the program's own shutdown runs,
// and the connection is closed after it, as SDL closes its own. The process
// must end with status 0; with Xlib's default handler in force it exits 1.
// Its own executable: it must start SDL's video itself, in a fresh process.
#include "platform/Window.h"

#include <gtest/gtest.h>

// After gtest: Xlib's macros (None, Bool, ...) clash with its names.
#include <SDL.h>
#include <X11/Xlib.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A window made and destroyed on the display, known gone to the server.
::Window GoneWindow(Display* display) {
    const ::Window gone =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 8, 8, 0, 0, 0);
    XSync(display, False);
    XDestroyWindow(display, gone);
    XSync(display, False);
    return gone;
}

// A message like SDL's wake-up, to the window, left in the connection's buffer.
void SendWakeUp(Display* display, ::Window window) {
    XEvent wakeup{};
    wakeup.xclient.type = ClientMessage;
    wakeup.xclient.window = window;
    wakeup.xclient.format = 32;
    XSendEvent(display, window, False, NoEventMask, &wakeup);
}

// Runs in the child: returns normally only when the error did not end it.
void WakeUpAGoneWindowThenShutDown() {
    PlatformInit();
    Display* wakeups = XOpenDisplay(nullptr);
    Display* windows = XOpenDisplay(nullptr);
    if (!wakeups || !windows) {
        _exit(3);
    }
    // Nothing reads the wake-up's answer before the shutdown (a flush may
    // read it at once, before the handler changes).
    SendWakeUp(wakeups, GoneWindow(windows));
    PlatformQuit();
    XCloseDisplay(wakeups); // sends it, reads the BadWindow, with the handler now in force
    XCloseDisplay(windows);
}

// Runs in the child: a wake-up to a gone window (expected, nothing said), then
// a request of another kind on it (reported), then a second such (the first
// one only is reported).
void SendThenMapAGoneWindow() {
    PlatformInit();
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        _exit(3);
    }
    const ::Window gone = GoneWindow(display);
    SendWakeUp(display, gone);
    XSync(display, False);
    XMapWindow(display, gone);
    XUnmapWindow(display, gone);
    XSync(display, False);
    XCloseDisplay(display);
    PlatformQuit();
}

// Runs body in a child process; returns its stderr, and its exit status in status.
template <typename Body> std::string StderrOfChild(Body body, int* status) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return "pipe failed";
    }
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], 2);
        close(pipeEnds[0]);
        body();
        std::fflush(stderr);
        _exit(0);
    }
    close(pipeEnds[1]);
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, size_t(n));
    }
    close(pipeEnds[0]);
    waitpid(child, status, 0);
    return text;
}

} // namespace

TEST(XErrors, AWakeUpToAGoneWindowIsQuietAndTheFirstOtherErrorIsSaidOnce) {
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "needs a process whose video has not started";
    int status = 0;
    const std::string said = StderrOfChild(SendThenMapAGoneWindow, &status);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "status " << status << ": " << said;
    EXPECT_EQ(said.rfind("pendix: X error ignored: BadWindow", 0), 0u) << said;
    EXPECT_NE(said.find("(request 8,"), std::string::npos) << "not the map request: " << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "not one line: " << said;
}

TEST(XErrors, AnErrorReadDuringTheShutdownDoesNotEndTheProgram) {
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "needs a process whose video has not started";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        WakeUpAGoneWindowThenShutDown();
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the X error ended the program (3: no display)";
}
