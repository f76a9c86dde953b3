// The main window's answers in the corner (toy/ViewControls) for the keys that
// switch its effects, and the facts of its state for the state file.
#pragma once

#include "app/StateReport.h"
#include "platform/Window.h"

// After the main window's own keys: the corner line for what `key` switched.
void AnswerKey(char key);
// The level of the adaptive quality in effect left the shadows out, or put them
// back: said as the key says it, when the user has them on (not in a host
// window).
void AnswerLevelShadows(bool levelShadows);
// The facts the state file carries (app/StateReport).
TStateFacts ViewStateFacts(TWindowHandle window);
