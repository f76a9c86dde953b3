// The frame benchmark: the real main-window creation and frame loop without
// the settings dialog, timed from outside.
#pragma once

#include <map>
#include <string>
#include <vector>

struct TFrameBenchOptions {
    bool FullScreen = false;
    bool Shadows = true;
    bool Reflections = true;
    bool GLSL = true;
    bool Sound = false; // the clicks of the balls, as the program plays them
    int Frames = 300;
    int Width = 800; // client area of the main window
    int Height = 600;
    bool Compare = false; // all switches off, then all on, in the same process
    // With Compare: this many off-on pairs, every other one in the order on-off,
    // so that a machine whose speed drifts during the run weighs on both alike.
    int CompareRounds = 1;
    std::string Screenshot;
    int SoakSeconds = 0; // above 0: the soak run instead of the frame figures
    // The physics panel open (two balls lifted at the start, so its plot has
    // curves); the frame run then also runs all effects off without it.
    bool Panel = false;
    bool Demo = false; // the demo cycle lifts the balls (the soak's hand then rests)
    // The view never turns by itself (as pendix --still): with the balls at
    // rest the window then draws at its rest rate. Paused: Space once drawn.
    bool Still = false;
    bool Paused = false;
    // With Still: this many times, an event posted at a random moment while
    // the window rests, timed to the end of the first frame begun after it.
    int WakeTrials = 0;
    // The frame's pace and picture level, as the program takes them.
    bool AutoQuality = true;
    int TargetFps = 30;
    int MaxFps = 60;
    int Level = -1; // a fixed level of the ladder; -1: as the quality says
    // Frames run before measuring, so an adapting level has settled (seconds;
    // -1: 8 with auto quality, none otherwise).
    double SettleSeconds = -1;
    unsigned long WindowId = 0; // a host X window to draw into (0: a window of its own)
};

class TConfigForm;

// Records every pass's duration (through the main window's PassTimer) while it
// lives, up to SamplesPerPass of each, kept in storage reserved at a pass's
// first sample; each pass then waits for the GL work it issued.
class TPassRecorder {
  public:
    explicit TPassRecorder(std::size_t SamplesPerPass = 100000);
    ~TPassRecorder();
    TPassRecorder(const TPassRecorder&) = delete;
    TPassRecorder& operator=(const TPassRecorder&) = delete;
    // The median milliseconds of each pass so far.
    std::map<std::string, double> Medians() const;

  private:
    std::size_t Limit;
    std::map<std::string, std::vector<double>> Times;
};
// {"pass": ms, ...}
std::string PassesJson(const std::map<std::string, double>& milliseconds);

// Ticks the dialog's four boxes as the options say.
void SetBenchSwitches(TConfigForm& dialog, const TFrameBenchOptions& options);
// Prints the figures as JSON on stdout; returns the exit status.
int RunFrameBench(const TFrameBenchOptions& options);
// The soak run of the given length (wall-clock seconds); prints JSON.
int RunSoakBench(const TFrameBenchOptions& options, double seconds);
