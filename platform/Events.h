// The event layer: turns the window system's events into calls of the form
// handlers (key press, mouse down/move/up, wheel, close). Nothing here knows
// what the handlers do; the forms fill in only those they need.
#pragma once

#include "platform/Window.h"

#include <functional>

enum class TMouseButton { Left, Right, Middle };

// Modifier keys and mouse buttons held while an event happened.
struct TShiftState {
    bool Shift = false;
    bool Alt = false;
    bool Ctrl = false;
    bool Left = false;
    bool Right = false;
    bool Middle = false;
};

struct TFormEvents {
    // The typed character: letters as typed (case-sensitive), Enter 13, Esc 27,
    // Backspace 8, Tab 9. Only single-byte characters are delivered.
    std::function<void(char key)> KeyPress;
    // When set, Enter, Esc, Backspace and Tab come here instead, with the
    // modifier keys their key event carried (Shift+Tab goes backwards).
    std::function<void(char key, TShiftState shift)> ControlKeyPress;
    // Positions are in window client coordinates.
    std::function<void(TMouseButton button, TShiftState shift, int x, int y)> MouseDown;
    std::function<void(TShiftState shift, int x, int y)> MouseMove;
    std::function<void(TMouseButton button, TShiftState shift, int x, int y)> MouseUp;
    // Delta in the classic unit of 120 per notch, positive away from the user.
    std::function<void(TShiftState shift, int delta, int x, int y)> MouseWheel;
    // F1 to F12, by number.
    std::function<void(int number)> FunctionKey;
    // The close box, or the system asking the program to end.
    std::function<void()> Close;
};

class TImGuiHost;

// Drains the event queue, calling the handlers for events of the window (and
// for a request to quit). Events of other windows are dropped. An ImGui host
// given (it may be null) sees each event first and keeps what it claims from
// the form.
// Returns whether any event came.
bool DispatchWindowEvents(TWindowHandle window, const TFormEvents& events,
                          TImGuiHost* imguiFirst = nullptr);
// Waits until an event is queued or milliseconds have passed; the event stays
// queued for the next DispatchWindowEvents.
void WaitForEvents(int milliseconds);
// Queues an event of no window that ends a WaitForEvents and counts as an
// event for DispatchWindowEvents; callable from any thread (the benchmark's
// stand-in for a key pressed while the window rests).
void PostWakeEvent();
