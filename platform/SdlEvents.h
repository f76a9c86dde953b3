// Inside the platform layer only: dispatch of one SDL event to form handlers,
// shared by the main window and the dialog host.
#pragma once

#include "platform/Events.h"

#include <SDL.h>

void DispatchSdlEvent(const SDL_Event& event, TWindowHandle window, const TFormEvents& events);
