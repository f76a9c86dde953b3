// The frame benchmark: the real main-window creation and frame loop without
// the settings dialog, timed from outside.
#pragma once

#include <string>

struct TFrameBenchOptions {
    bool FullScreen = false;
    bool Shadows = true;
    bool Reflections = true;
    bool GLSL = true;
    int Frames = 300;
    int Width = 800; // client area of the main window
    int Height = 600;
    bool Compare = false; // all switches off, then all on, in the same process
    std::string Screenshot;
    int SoakSeconds = 0; // above 0: the soak run instead of the frame figures
};

class TConfigForm;

// Ticks the dialog's four boxes as the options say.
void SetBenchSwitches(TConfigForm& dialog, const TFrameBenchOptions& options);
// Prints the figures as JSON on stdout; returns the exit status.
int RunFrameBench(const TFrameBenchOptions& options);
// The soak run of the given length (wall-clock seconds); prints JSON.
int RunSoakBench(const TFrameBenchOptions& options, double seconds);
