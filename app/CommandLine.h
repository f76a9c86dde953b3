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
};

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
