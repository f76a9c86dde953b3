// The host window through SDL (SDL_CreateWindowFrom with OpenGL allowed on
// foreign windows) and Xlib (its size, its end, the error handlers), and the
// stop signals.
#include "platform/HostWindow.h"

#include "platform/XErrors.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <poll.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace {

struct THost {
    SDL_Window* Window = nullptr;
    Display* XDisplay = nullptr;
    ::Window Id = 0;
    int Width = 0, Height = 0;
    bool Mapped = false; // viewable: mapped, and every ancestor too
    bool Gone = false;
};

THost Host;

// The connection to the X server is lost: nothing can be drawn any more, and a
// screensaver whose display is gone has done its work.
int DisplayGone(Display*) {
    _exit(0);
}

Display* DisplayOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return nullptr;
    }
    return info.info.x11.display;
}

// pidfds by system call: glibc 2.36's <sys/pidfd.h> cannot be used from C++
// (its declarations lack C linkage).
int OpenPidHandle(pid_t pid) {
    return int(syscall(SYS_pidfd_open, pid, 0));
}

int SignalPidHandle(int handle, int signal) {
    return int(syscall(SYS_pidfd_send_signal, handle, signal, nullptr, 0));
}

volatile std::sig_atomic_t StopSignal = 0;
volatile std::sig_atomic_t LoopRunning = 0;

// The loop ends the program at its next pass; a frame that takes too long
// (a large window on a slow machine) is cut short by the alarm, so the end
// never comes later than the daemon expects.
constexpr long StopGraceMicroseconds = 700000;

void OnStopAlarm(int) {
    _exit(0);
}

void OnStopSignal(int) {
    if (!LoopRunning || StopSignal) {
        _exit(0); // nothing drawn yet, or the loop did not answer the first one
    }
    StopSignal = 1;
    struct itimerval alarm {};
    alarm.it_value.tv_usec = StopGraceMicroseconds;
    setitimer(ITIMER_REAL, &alarm, nullptr);
}

} // namespace

std::optional<unsigned long> ParseWindowId(const std::string& text) {
    if (text.empty() || text[0] == '-' || text[0] == '+' || text[0] == ' ') {
        return std::nullopt;
    }
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hex ? text.substr(2) : text;
    if (digits.empty() || digits[0] == '+' || digits[0] == '-' || digits[0] == ' ') {
        return std::nullopt;
    }
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(digits.c_str(), &end, hex ? 16 : 10);
    // X ids are 29 bits wide; anything larger is not a window.
    if (errno != 0 || *end != '\0' || value == 0 || value > 0x1fffffffULL) {
        return std::nullopt;
    }
    return static_cast<unsigned long>(value);
}

unsigned long RootWindowId() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        throw EPlatformError("Cannot open the X display for the root window");
    }
    const unsigned long root = DefaultRootWindow(display);
    XCloseDisplay(display);
    return root;
}

TWindowHandle AdoptHostWindow(unsigned long windowId) {
    PlatformInit();
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::string(driver) != "x11") {
        throw EPlatformError("Drawing into another window needs X11, not the video driver " +
                             std::string(driver ? driver : "(none)"));
    }
    // Named before SDL asks the X server about it: an id that names no window
    // is reported once, by the message below.
    ExpectXErrorsAbout(windowId);
    XSetIOErrorHandler(DisplayGone);
    SDL_SetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_OPENGL, "1");
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", windowId);
    SDL_Window* window = SDL_CreateWindowFrom(reinterpret_cast<void*>(windowId));
    if (!window) {
        throw EPlatformError(std::string("Cannot draw into the window ") + id + ": " +
                             SDL_GetError());
    }
    Host = THost{window, DisplayOf(window), ::Window(windowId), 0, 0, false, false};
    if (!Host.XDisplay || !RefreshHostWindow(window)) {
        SDL_DestroyWindow(window);
        Host = THost{};
        throw EPlatformError(std::string("Cannot draw into the window ") + id +
                             ": it does not exist");
    }
    EndOnErrorsAboutExpectedWindow(EndScreensaverRun); // the host gone: see XErrors.h
    return window;
}

bool IsHostWindow(TWindowHandle window) {
    return window && window == Host.Window;
}

bool HostWindowMode() {
    return Host.Window != nullptr;
}

bool RefreshHostWindow(TWindowHandle window) {
    if (!IsHostWindow(window)) {
        return true;
    }
    XWindowAttributes attributes{};
    if (Host.Gone || !XGetWindowAttributes(Host.XDisplay, Host.Id, &attributes)) {
        Host.Gone = true; // BadWindow: the host was destroyed
        return false;
    }
    Host.Width = attributes.width;
    Host.Height = attributes.height;
    Host.Mapped = attributes.map_state == IsViewable;
    return true;
}

bool HostWindowMapped(TWindowHandle window) {
    return IsHostWindow(window) && Host.Mapped;
}

void GetHostWindowSize(TWindowHandle window, int& width, int& height) {
    width = IsHostWindow(window) ? Host.Width : 0;
    height = IsHostWindow(window) ? Host.Height : 0;
}

void ForgetHostWindow(TWindowHandle window) {
    if (IsHostWindow(window)) {
        EndOnErrorsAboutExpectedWindow(nullptr);
        Host = THost{};
    }
}

void InstallStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    struct sigaction alarm {};
    alarm.sa_handler = OnStopAlarm;
    sigemptyset(&alarm.sa_mask);
    sigaction(SIGALRM, &alarm, nullptr);
}

void SetLoopRunning(bool running) {
    LoopRunning = running ? 1 : 0;
}

bool StopRequested() {
    return StopSignal != 0;
}

void EndScreensaverRun() {
    std::cout.flush();
    std::fflush(nullptr);
    _exit(0);
}

void WatchHostWindow(unsigned long windowId) {
    const pid_t program = getpid();
    const pid_t watcher = fork();
    if (watcher != 0) {
        return; // the program (or no watcher, when fork failed: the loop still sees the end)
    }
    // The program by a handle that cannot come to name another process; taken
    // while the program is surely alive (it is still the parent). Kernels
    // without pidfds leave -1: the parent check before the signal remains.
    const int programHandle = OpenPidHandle(program);
    if (getppid() != program) {
        _exit(0);
    }
    const auto endProgram = [&] {
        // Once the program has ended this process has another parent, and the
        // pid may already belong to someone else: signal only our own parent.
        if (getppid() != program) {
            return;
        }
        if (programHandle >= 0) {
            SignalPidHandle(programHandle, SIGTERM); // fails once it has ended
        } else {
            kill(program, SIGTERM);
        }
    };
    // The watcher: its own connection, told when the host is destroyed.
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        _exit(0);
    }
    InstallXErrorHandler();
    ExpectXErrorsAbout(windowId); // its errors about the host are expected
    XSetIOErrorHandler(DisplayGone);
    XSelectInput(display, ::Window(windowId), StructureNotifyMask);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, ::Window(windowId), &attributes)) {
        _exit(0); // no such window: the program says so itself
    }
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    while (getppid() == program) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == DestroyNotify && event.xdestroywindow.window == ::Window(windowId)) {
                endProgram();
                _exit(0);
            }
        }
        if (!XGetWindowAttributes(display, ::Window(windowId), &attributes)) {
            endProgram(); // gone, its notice missed
            _exit(0);
        }
        poll(&connection, 1, 250);
    }
    _exit(0);
}
