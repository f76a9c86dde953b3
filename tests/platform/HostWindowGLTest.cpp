// A host window (one Pendix did not make) on a real X server: its map state as
// the frame reads it, the end of the run when the host is destroyed under the
// drawing, and the watcher that ends the program when the host is destroyed,
// which must never signal a process that only took the program's pid after
// the program was gone.
#include "platform/HostWindow.h"
#include "platform/Window.h"

#include <gtest/gtest.h> // before Xlib, whose macros (None, Bool) it would trip on
#include <X11/Xlib.h>
#include <epoxy/gl.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>

namespace {

void SleepMs(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// A plain window of the default visual, unmapped, on a connection of the test's own.
struct XHost {
    Display* XDisplay = XOpenDisplay(nullptr);
    ::Window Id = 0;
    XHost() {
        if (XDisplay) {
            Id = XCreateSimpleWindow(XDisplay, DefaultRootWindow(XDisplay), 0, 0, 200, 150, 0, 0,
                                     0xff00ff);
            XSync(XDisplay, False);
        }
    }
    ~XHost() {
        if (XDisplay) {
            XCloseDisplay(XDisplay);
        }
    }
    void Map(bool mapped) {
        if (mapped) {
            XMapWindow(XDisplay, Id);
        } else {
            XUnmapWindow(XDisplay, Id);
        }
        XSync(XDisplay, False);
    }
};

// Gives the next process forked in this pid namespace the pid `pid` (root
// only): true when the child forked now got it; the child then waits for a
// signal.
pid_t ForkWithPid(pid_t pid) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        std::ofstream last("/proc/sys/kernel/ns_last_pid");
        last << pid - 1 << std::flush;
        if (!last) {
            return -1;
        }
        last.close();
        const pid_t child = fork();
        if (child == 0) {
            pause();
            _exit(0);
        }
        if (child == pid) {
            return child;
        }
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    return -1;
}

// The program ends (and is reaped) while its watcher waits on the X server;
// another process then gets the program's pid; then the host is destroyed.
// The watcher must leave that process alone. The server is held with a grab
// so that the watcher's round trip waits until the pid has changed hands.
TEST(HostWindow, WatcherNeverSignalsAProcessThatTookTheProgramsPid) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to hand the program's pid to another process "
                        "(/proc/sys/kernel/ns_last_pid)";
    }
    XHost host;
    ASSERT_NE(host.XDisplay, nullptr);
    host.Map(true);
    const pid_t program = fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
        WatchHostWindow(host.Id);
        pause();
        _exit(0);
    }
    SleepMs(1000); // the watcher has its connection and waits in its loop
    XGrabServer(host.XDisplay);
    XSync(host.XDisplay, False);
    SleepMs(600); // past its poll: now in a round trip the grab holds back
    kill(program, SIGKILL);
    waitpid(program, nullptr, 0);
    const pid_t other = ForkWithPid(program);
    XDestroyWindow(host.XDisplay, host.Id);
    XUngrabServer(host.XDisplay);
    XSync(host.XDisplay, False);
    if (other < 0) {
        GTEST_SKIP() << "the pid " << program << " could not be handed to another process";
    }
    SleepMs(1000); // the watcher's answer: BadWindow, the host gone
    int status = 0;
    const pid_t ended = waitpid(other, &status, WNOHANG);
    kill(other, SIGKILL);
    waitpid(other, nullptr, 0);
    EXPECT_EQ(ended, 0) << "the process that took pid " << program << " was ended by signal "
                        << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

// Waits up to 10 s for the child to end (then kills it); its wait status.
int WaitForChild(pid_t child) {
    for (int tick = 0; tick < 1000; ++tick) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            return status;
        }
        SleepMs(10);
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

// The host destroyed between two frames. The GL driver asks the server for the
// window's size at the next frame, gets an error, and would go on with the
// sizes the failed request never wrote (Mesa's software driver then corrupts
// its heap). The run ends at that error instead, with status 0. The child
// forks before SDL starts in this process (the watcher's test forks too).
TEST(HostWindow, AHostDestroyedUnderTheDrawingEndsTheRunAtTheFirstErrorAboutIt) {
    XHost host;
    ASSERT_NE(host.XDisplay, nullptr);
    host.Map(true);
    int drawn[2], destroyed[2];
    ASSERT_EQ(pipe(drawn), 0);
    ASSERT_EQ(pipe(destroyed), 0);
    const pid_t program = fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
        const TWindowHandle window = AdoptHostWindow(host.Id);
        const TGLContextHandle context = CreateRenderingContext(window);
        ActivateRenderingContext(window, context);
        const auto frame = [window] {
            glClear(GL_COLOR_BUFFER_BIT);
            SwapWindowBuffers(window);
            glFinish();
        };
        frame();
        char byte = 1;
        (void)!write(drawn[1], &byte, 1);
        (void)!read(destroyed[0], &byte, 1);
        for (int count = 0; count < 10; ++count) {
            frame();
        }
        _exit(3); // drew on into a window that is gone
    }
    char byte = 0;
    ASSERT_EQ(read(drawn[0], &byte, 1), 1) << "the child drew no first frame";
    XDestroyWindow(host.XDisplay, host.Id);
    XSync(host.XDisplay, False);
    (void)!write(destroyed[1], &byte, 1);
    const int status = WaitForChild(program);
    for (const int end : {drawn[0], drawn[1], destroyed[0], destroyed[1]}) {
        close(end);
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << (WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status))
                                : "status " + std::to_string(WEXITSTATUS(status)) +
                                      (WEXITSTATUS(status) == 3 ? ": drew on" : ""));
}

// What the frame asks before it draws: the size (which reads the map state
// from the server), then whether the window is shown.
bool ShownAtFrame(TWindowHandle window) {
    int width = 0, height = 0;
    GetClientSize(window, width, height);
    return width > 0 && height > 0 && IsWindowShown(window);
}

// Runs after the watcher's test: that one forks, which is safest before SDL starts.
TEST(HostWindow, DrawnOnlyWhileMappedWhateverItsStateWhenAdopted) {
    XHost host;
    ASSERT_NE(host.XDisplay, nullptr);
    const TWindowHandle window = AdoptHostWindow(host.Id); // unmapped at adoption
    EXPECT_FALSE(ShownAtFrame(window)) << "unmapped when adopted";
    const bool steps[] = {true, false, true};
    for (const bool mapped : steps) {
        host.Map(mapped);
        EXPECT_EQ(ShownAtFrame(window), mapped) << (mapped ? "after a map" : "after an unmap");
    }
    // A child of an unmapped window is mapped but not viewable: nothing shows.
    XHost parent;
    const ::Window child = XCreateSimpleWindow(parent.XDisplay, parent.Id, 0, 0, 100, 80, 0, 0, 0);
    XMapWindow(parent.XDisplay, child);
    XSync(parent.XDisplay, False);
    DestroyPlatformWindow(window);
    const TWindowHandle inner = AdoptHostWindow(child);
    EXPECT_FALSE(ShownAtFrame(inner)) << "mapped inside an unmapped parent";
    parent.Map(true);
    EXPECT_TRUE(ShownAtFrame(inner)) << "its parent mapped";
    DestroyPlatformWindow(inner);
}

} // namespace
