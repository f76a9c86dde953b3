// SDL events to form handler calls.
#include "platform/Events.h"
#include "platform/HostWindow.h"
#include "platform/ImGuiHost.h"
#include "platform/SdlEvents.h"

namespace {

// The modifier keys of `mod` and the mouse buttons held now.
TShiftState ShiftStateOf(unsigned mod) {
    TShiftState state;
    state.Shift = (mod & KMOD_SHIFT) != 0;
    state.Alt = (mod & KMOD_ALT) != 0;
    state.Ctrl = (mod & KMOD_CTRL) != 0;
    // SDL's button state at the moment of the call, which can be later than the event being
    // handled.
    const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    state.Left = (buttons & SDL_BUTTON_LMASK) != 0;
    state.Right = (buttons & SDL_BUTTON_RMASK) != 0;
    state.Middle = (buttons & SDL_BUTTON_MMASK) != 0;
    return state;
}

// For mouse events, which carry no modifier keys of their own.
TShiftState CurrentShiftState() {
    return ShiftStateOf(SDL_GetModState());
}

// Returns false for any other button, such as the side buttons, and leaves `button` unchanged; the
// caller then drops the event.
bool ToMouseButton(Uint8 sdlButton, TMouseButton& button) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        button = TMouseButton::Left;
        return true;
    case SDL_BUTTON_RIGHT:
        button = TMouseButton::Right;
        return true;
    case SDL_BUTTON_MIDDLE:
        button = TMouseButton::Middle;
        return true;
    default:
        return false;
    }
}

// Keys that produce a character but no text-input event.
char ControlCharacter(SDL_Keycode key) {
    switch (key) {
    case SDLK_ESCAPE:
        return 27;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return 13;
    case SDLK_BACKSPACE:
        return 8;
    case SDLK_TAB:
        return 9;
    default:
        return 0;
    }
}

// SDL uses id 0 for no window, so without the null test an event of no window would match a null
// handle.
bool IsForWindow(Uint32 windowID, TWindowHandle window) {
    return window && windowID == SDL_GetWindowID(window);
}

void DispatchKey(const SDL_Event& event, TWindowHandle window, const TFormEvents& events) {
    // KeyPress gates the whole function: without it, ControlKeyPress and FunctionKey are not
    // called either.
    if (!events.KeyPress) {
        return;
    }
    if (event.type == SDL_KEYDOWN && IsForWindow(event.key.windowID, window)) {
        const SDL_Keycode key = event.key.keysym.sym;
        // Key-down events deliver only control characters and function keys. Printable keys fall
        // through here and arrive as text input, so a typed letter is not delivered twice.
        if (const char c = ControlCharacter(key); c && events.ControlKeyPress) {
            events.ControlKeyPress(c, ShiftStateOf(event.key.keysym.mod));
        } else if (c) {
            events.KeyPress(c);
        } else if (key >= SDLK_F1 && key <= SDLK_F12 && events.FunctionKey) {
            // The key codes F1 to F12 are consecutive: F5 is SDLK_F1 + 4, which gives 5.
            events.FunctionKey(int(key - SDLK_F1) + 1);
        }
    } else if (event.type == SDL_TEXTINPUT && IsForWindow(event.text.windowID, window)) {
        // The text is UTF-8, where bytes of 128 and above belong to multi-byte characters.
        // Skipping them delivers "aé" as just 'a', not as 'a' and two stray bytes.
        for (const char* p = event.text.text; *p; ++p) {
            if (static_cast<unsigned char>(*p) < 128) {
                events.KeyPress(*p);
            }
        }
    }
}

void DispatchMouse(const SDL_Event& event, TWindowHandle window, const TFormEvents& events) {
    TMouseButton button{};
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const auto& b = event.button;
        if (!IsForWindow(b.windowID, window) || !ToMouseButton(b.button, button)) {
            return;
        }
        // A reference, so the std::function is not copied; it may be empty, hence the test before
        // the call.
        const auto& handler = event.type == SDL_MOUSEBUTTONDOWN ? events.MouseDown : events.MouseUp;
        if (handler) {
            handler(button, CurrentShiftState(), b.x, b.y);
        }
        return;
    }
    case SDL_MOUSEMOTION:
        if (events.MouseMove && IsForWindow(event.motion.windowID, window)) {
            // The buttons as they were at this motion: by the time a slow frame
            // lets the queue drain, SDL's current state may already say released.
            TShiftState shift = CurrentShiftState();
            shift.Left = (event.motion.state & SDL_BUTTON_LMASK) != 0;
            shift.Right = (event.motion.state & SDL_BUTTON_RMASK) != 0;
            shift.Middle = (event.motion.state & SDL_BUTTON_MMASK) != 0;
            events.MouseMove(shift, event.motion.x, event.motion.y);
        }
        return;
    case SDL_MOUSEWHEEL:
        if (events.MouseWheel && IsForWindow(event.wheel.windowID, window)) {
            int x = 0, y = 0;
            // The position is the pointer's current one, asked of SDL; from the event only the
            // amount and direction are used.
            SDL_GetMouseState(&x, &y);
            // One notch away from the user is y = 1, giving 120. A flipped device reports the same
            // movement as -1, and negating -120 gives 120 again.
            int delta = event.wheel.y * 120;
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                delta = -delta;
            }
            events.MouseWheel(CurrentShiftState(), delta, x, y);
        }
        return;
    default:
        return;
    }
}

} // namespace

void DispatchSdlEvent(const SDL_Event& event, TWindowHandle window, const TFormEvents& events) {
    switch (event.type) {
    case SDL_QUIT:
        // A quit request names no window, so it is not checked against `window`.
        if (events.Close) {
            events.Close();
        }
        return;
    case SDL_WINDOWEVENT:
        // Closing some other window must not close this form. SDL normally follows the close of
        // its last window with SDL_QUIT, so Close may be called twice for one click and should
        // tolerate that.
        if (event.window.event == SDL_WINDOWEVENT_CLOSE &&
            IsForWindow(event.window.windowID, window) && events.Close) {
            events.Close();
        }
        return;
    case SDL_KEYDOWN:
    case SDL_TEXTINPUT:
        DispatchKey(event, window, events);
        return;
    default:
        // Every other type goes here too; DispatchMouse ignores those it does not know.
        DispatchMouse(event, window, events);
        return;
    }
}

bool DispatchWindowEvents(TWindowHandle window, const TFormEvents& events, TImGuiHost* imguiFirst) {
    // A stop signal, or a host window that is gone, ends the window like a close.
    if ((StopRequested() || !RefreshHostWindow(window)) && events.Close) {
        // A stop request is not reset, so Close is called again on each pass until the caller ends
        // its loop. The queue is still drained afterwards, and this call alone does not make the
        // result true.
        events.Close();
    }
    SDL_Event event;
    bool any = false;
    while (SDL_PollEvent(&event)) {
        // Set before the host may claim the event, so claimed events and those of other windows
        // count as well.
        any = true;
        if (imguiFirst && imguiFirst->Claims(&event)) {
            continue;
        }
        DispatchSdlEvent(event, window, events);
    }
    return any;
}

void WaitForEvents(int milliseconds) {
    SDL_WaitEventTimeout(nullptr, milliseconds);
}

void PostWakeEvent() {
    // SDL_PushEvent copies the event, so a local is enough. Its type matches no case in the
    // dispatch functions, so it wakes the loop without reaching a form handler.
    SDL_Event event{};
    event.type = SDL_USEREVENT;
    SDL_PushEvent(&event);
}
