// Inside the platform layer only: dispatch of one SDL event to form handlers,
// shared by the main window and the dialog host.
#pragma once

#include "platform/Events.h"

#include <SDL.h>

#include <functional>

void DispatchSdlEvent(const SDL_Event& event, TWindowHandle window, const TFormEvents& events);

// Sees every event DispatchWindowEvents takes for the window before the form
// does; returning true keeps the event from the form. One per window; an
// empty function removes it.
using TSdlEventFilter = std::function<bool(const SDL_Event& event)>;
void SetSdlEventFilter(TWindowHandle window, TSdlEventFilter filter);
