// The one message-box entry point. The program shows a real box (SDL); tests
// and command-line tools replace the function so nothing ever blocks on a click.
// This header knows no SDL, so readers can report through it from anywhere.
#pragma once

#include <string>

using TMessageBoxFunction = void (*)(const std::string& caption, const std::string& text);

// Shows a message with the current function (the SDL box unless replaced).
void ShowMessageBox(const std::string& caption, const std::string& text);

// Replaces the function; nullptr restores the SDL box. Returns the previous one.
TMessageBoxFunction SetMessageBoxFunction(TMessageBoxFunction function);
