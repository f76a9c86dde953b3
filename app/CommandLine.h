// The program's command line, in the usual GNU form: options that preset the
// settings dialog's switches, start the main window at once or keep the
// program silent. With no options the program behaves as without a command
// line: the dialog opens with its four boxes ticked.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

class TConfigForm;

struct TCommandLine {
    bool SkipDialog = false;    // --skip-dialog: the main window at once
    bool Windowed = false;      // --windowed: "Fullscreen" unticked
    bool NoShadows = false;     // --no-shadows: "Realtime shadows" unticked
    bool NoReflections = false; // --no-reflections: reflections unticked
    bool NoGLSL = false;        // --no-glsl: shaders unticked
    bool NoSound = false;       // --no-sound: no audio device is opened
    bool Demo = false;          // --demo: lifts 1, 2, 3, 4, 1, ... balls every 8 s
    // --quality auto|full, --target-fps N: for this run, over the remembered
    // quality; unset: the remembered one. --max-fps N: the frame limit (0 none).
    std::optional<bool> AutoQuality = std::nullopt;
    std::optional<int> TargetFps = std::nullopt;
    int MaxFps = 60;
    float DemoInterval = 8;    // --demo-interval SECONDS: the demo's beat
    bool KeepScreenOn = false; // --keep-screen-on: the screen saver may not run
    bool Still = false;        // --still: the view never turns by itself
    // The screensaver's options (also in their single-dash spellings -root,
    // -window-id and -fps): draw into a window given by id, or on the root
    // window, and draw the frame rate in a corner.
    std::optional<unsigned long> WindowId = std::nullopt; // --window-id ID, decimal or 0x hex
    bool Root = false;                                    // --root
    bool ShowFps = false;                                 // --fps
};

// Where to draw: the program's own window, or a host window by its X id, or
// the root window of the display (its id known only once X is open).
struct THostWindowChoice {
    bool Host = false;
    bool Root = false;    // the root window (no id chosen)
    unsigned long Id = 0; // when Host and not Root
};

// The host window from the options and the value of XSCREENSAVER_WINDOW
// (null when unset): --window-id first, then the variable (alone or with
// --root), then --root alone. A variable that is not a window id costs one
// line on `err` and is ignored.
THostWindowChoice ChooseHostWindow(const TCommandLine& options, const char* environmentWindow,
                                   std::ostream& err);

// Either the options to run with, or the status to exit with at once: 0 after
// --help (usage on `out`) or --version (on `out`), 2 after an unknown option
// or a stray argument (the reason and a pointer to --help on `err`, two lines).
struct TParsedCommandLine {
    TCommandLine Options;
    std::optional<int> ExitStatus;
};

TParsedCommandLine ParseCommandLine(int argc, const char* const* argv, std::ostream& out,
                                    std::ostream& err);

// Unticks the dialog's boxes that the options switch off; leaves the others.
void ApplyCommandLine(const TCommandLine& options, TConfigForm& dialog);
