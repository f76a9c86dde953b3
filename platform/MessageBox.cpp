// Message boxes through SDL, behind a replaceable function pointer.
#include "platform/MessageBox.h"

#include <SDL.h>

#include <cstdio>

namespace {

// The stderr copy starts "pendix:" like every other line the program writes
// there; the box keeps its caption.
void SdlMessageBox(const std::string& caption, const std::string& text) {
    std::fprintf(stderr, "pendix: %s\n", text.c_str());
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption.c_str(), text.c_str(), nullptr);
}

TMessageBoxFunction CurrentFunction = SdlMessageBox;

} // namespace

void ShowMessageBox(const std::string& caption, const std::string& text) {
    CurrentFunction(caption, text);
}

TMessageBoxFunction SetMessageBoxFunction(TMessageBoxFunction function) {
    TMessageBoxFunction previous = CurrentFunction;
    CurrentFunction = function ? function : SdlMessageBox;
    return previous;
}
