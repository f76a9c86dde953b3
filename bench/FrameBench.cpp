// Frame benchmark: creates the main window as the program does after "Start"
// (switches given as options instead of the dialog), runs frames back to back
// and prints frames per second, ms per frame, ms per pass and the time from
// the start of creation to the end of the first frame, each pass's median and
// the peak resident set. Optionally writes the last frame as a PNG. Measures;
// it never judges the figures.
#include "bench/FrameBench.h"

#include "app/Pendix_Configuration.h"
#include "app/Pendix_MainForm.h"
#include "frame/FrameQuality.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "render/glCubeMapRenderer.h"
#include "toy/ToyControls.h"
#include "toy/ViewControls.h"

#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Frames run with per-pass timing (each pass then waits for the GPU, so these
// frames are kept apart from the ones that give the frame rate).
constexpr int PassTimingFrames = 50;

double MillisecondsSince(uint64_t start) {
    return double(QueryPerformanceCounter() - start) * 1000.0 / double(QueryPerformanceFrequency());
}

struct TRunFigures {
    TFrameBenchOptions Switches;
    int Width = 0, Height = 0;
    int Frames = 0;
    double Seconds = 0;
    double StartupMilliseconds = 0;
    double PeakResidentMegabytes = 0;
    std::map<std::string, double> PassMilliseconds; // medians
    // The frame's pace and level while measured (the level at the end, and
    // whether it changed during the measured frames).
    std::string Level;
    int LevelNumber = 0;
    bool LevelChanged = false;
    float RenderScale = 1;
    int CubeFacesPerFrame = 6, CubeFaceSize = 0, MirrorSize = 0;
    int SwapInterval = 0, FrameLimit = 0;
    double SettleSeconds = 0;
    double CpuSeconds = 0; // the process's, during the measured frames

    double MillisecondsPerFrame() const { return Frames ? Seconds * 1000.0 / Frames : 0; }
    std::vector<double> WakeMilliseconds; // --wake: one a trial
};

// The process's peak resident set so far.
double PeakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// User and system CPU time of the process so far, in seconds.
double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return double(t.tv_sec) + double(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The frame options the program would take from the same options.
void SetFrameOptions(const TFrameBenchOptions& options) {
    FrameOptions = TFrameOptions{};
    FrameOptions.AutoQuality = options.AutoQuality;
    FrameOptions.TargetFps = options.TargetFps;
    FrameOptions.MaxFps = options.MaxFps;
    FrameOptions.PinnedLevel = options.Level;
}

double SettleSecondsFor(const TFrameBenchOptions& options) {
    if (options.SettleSeconds >= 0) {
        return options.SettleSeconds;
    }
    return options.AutoQuality && options.Level < 0 ? 8.0 : 0.0;
}

// What the frame looks like now: level, scale, cube faces, mirror, pacing.
void ReadFrameSettings(TRunFigures& figures) {
    const TQualityLevel& level = CurrentQualityLevel();
    figures.Level = CurrentQualityName();
    figures.LevelNumber = FrameQuality.Level;
    figures.RenderScale = level.RenderScale;
    figures.CubeFacesPerFrame = level.CubeFacesPerFrame;
    figures.CubeFaceSize = BallCubeMaps.empty() || !BallCubeMaps[0] ? 0 : BallCubeMaps[0]->Size;
    figures.MirrorSize = MirrorTarget.Size;
    figures.SwapInterval = FrameQuality.SwapInterval;
    figures.FrameLimit = FrameQuality.FrameLimit;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Draws the frame once more, from the default view (the idle turning may have
// moved it), into the back buffer and writes it top row first (the shown front
// buffer of an X window cannot be read back reliably).
void WriteScreenshot(TForm1& form, const std::string& path) {
    int width = 0, height = 0;
    GetClientSize(form.Handle(), width, height);
    std::vector<unsigned char> pixels(std::size_t(width) * std::size_t(height) * 3);
    CameraRotation = {15, -45, 0};
    CameraDistance = -45.0f;
    form.DrawFrame();
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    const int stride = width * 3;
    if (!stbi_write_png(path.c_str(), width, height, 3,
                        pixels.data() + std::size_t(height - 1) * std::size_t(stride), -stride)) {
        throw std::runtime_error("Cannot write the screenshot " + path);
    }
}

// The time from an event posted while the window rests (from another thread,
// at a random moment) to the end of the first frame begun after it, as often
// as asked; the window must rest again before each trial. Stops after 5 s a
// trial on average (a window that never rests yields fewer figures).
std::vector<double> MeasureWakeUps(TForm1& form, int trials) {
    std::vector<double> wakes;
    std::atomic<bool> resting{false}, done{false};
    std::atomic<uint64_t> postedAt{0}; // the counter when posted; 0: none waiting
    std::thread poster([&] {
        std::mt19937 random(11);
        std::uniform_int_distribution<int> delay(0, 170); // about one rest frame
        while (!done) {
            if (!resting || postedAt != 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(delay(random)));
            postedAt = QueryPerformanceCounter();
            PostWakeEvent();
        }
    });
    const uint64_t start = QueryPerformanceCounter();
    while (int(wakes.size()) < trials && MillisecondsSince(start) < trials * 5000.0) {
        const uint64_t begun = QueryPerformanceCounter();
        if (!form.RunOnce()) {
            break;
        }
        const uint64_t posted = postedAt;
        if (posted != 0 && begun >= posted) {
            wakes.push_back(MillisecondsSince(posted));
            resting = false;
            postedAt = 0;
        } else {
            resting = posted == 0 && form.IsResting();
        }
    }
    done = true;
    poster.join();
    return wakes;
}

TRunFigures RunConfiguration(const TFrameBenchOptions& options) {
    TRunFigures figures;
    figures.Switches = options;
    const uint64_t creationStart = QueryPerformanceCounter();
    TConfigForm dialog; // never shown: its boxes carry the switches
    SetBenchSwitches(dialog, options);
    SetFrameOptions(options);
    ConfigForm = &dialog;
    SetStillView(options.Still);
    TForm1 form(options.Width, options.Height, options.WindowId);
    form.Show();
    form.RunOnce();
    glFinish();
    figures.StartupMilliseconds = MillisecondsSince(creationStart);
    if (options.Panel) {
        form.FormKeyPress('p');
        form.FormKeyPress('2');
    }
    if (options.Paused) {
        form.FormKeyPress(' ');
    }
    GetClientSize(form.Handle(), figures.Width, figures.Height);
    figures.SettleSeconds = SettleSecondsFor(options);
    const uint64_t settleStart = QueryPerformanceCounter();
    while (MillisecondsSince(settleStart) < figures.SettleSeconds * 1000.0 && form.RunOnce()) {
    }

    const int levelBefore = FrameQuality.Level;
    const double cpuStart = ProcessCpuSeconds();
    const uint64_t start = QueryPerformanceCounter();
    while (figures.Frames < options.Frames && form.RunOnce()) {
        ++figures.Frames;
        figures.LevelChanged = figures.LevelChanged || FrameQuality.Level != levelBefore;
    }
    glFinish();
    figures.Seconds = MillisecondsSince(start) / 1000.0;
    figures.CpuSeconds = ProcessCpuSeconds() - cpuStart;
    ReadFrameSettings(figures);

    {
        TPassRecorder passes;
        for (int i = 0; i < PassTimingFrames && form.RunOnce(); ++i) {
        }
        figures.PassMilliseconds = passes.Medians();
    }
    if (options.WakeTrials > 0) {
        figures.WakeMilliseconds = MeasureWakeUps(form, options.WakeTrials);
    }
    if (!options.Screenshot.empty()) {
        WriteScreenshot(form, options.Screenshot);
    }
    figures.PeakResidentMegabytes = PeakResidentMegabytes();
    if (options.Paused) {
        form.FormKeyPress(' '); // the pause is program-wide state
    }
    SetStillView(false);
    ConfigForm = nullptr;
    return figures;
}

// {"trials": N, "median": ms, "max": ms} of the wake-up times.
std::string WakeJson(std::vector<double> milliseconds) {
    std::sort(milliseconds.begin(), milliseconds.end());
    const std::size_t n = milliseconds.size();
    std::ostringstream out;
    out << "{\"trials\": " << n << ", \"median\": " << (n ? milliseconds[n / 2] : 0)
        << ", \"max\": " << (n ? milliseconds.back() : 0) << "}";
    return out.str();
}

std::string Json(const TRunFigures& f) {
    std::ostringstream out;
    out.precision(6);
    const auto flag = [](bool b) { return b ? "true" : "false"; };
    out << "{\"switches\": {\"fullscreen\": " << flag(f.Switches.FullScreen)
        << ", \"shadows\": " << flag(f.Switches.Shadows)
        << ", \"reflections\": " << flag(f.Switches.Reflections)
        << ", \"glsl\": " << flag(f.Switches.GLSL) << ", \"sound\": " << flag(f.Switches.Sound)
        << ", \"panel\": " << flag(f.Switches.Panel) << ", \"quality\": \""
        << (f.Switches.AutoQuality ? "auto" : "full")
        << "\", \"target_fps\": " << f.Switches.TargetFps << ", \"max_fps\": " << f.Switches.MaxFps
        << "}, \"width\": " << f.Width << ", \"height\": " << f.Height
        << ", \"frames\": " << f.Frames << ", \"seconds\": " << f.Seconds
        << ", \"fps\": " << (f.Seconds > 0 ? f.Frames / f.Seconds : 0)
        << ", \"ms_per_frame\": " << f.MillisecondsPerFrame() << ", \"level\": \"" << f.Level
        << "\", \"level_number\": " << f.LevelNumber
        << ", \"level_changed_while_measured\": " << flag(f.LevelChanged)
        << ", \"render_scale\": " << f.RenderScale
        << ", \"cube_faces_per_frame\": " << f.CubeFacesPerFrame
        << ", \"cube_face_size\": " << f.CubeFaceSize << ", \"mirror_size\": " << f.MirrorSize
        << ", \"swap_interval\": " << f.SwapInterval << ", \"frame_limit\": " << f.FrameLimit
        << ", \"settle_seconds\": " << f.SettleSeconds << ", \"cpu_seconds\": " << f.CpuSeconds
        << ", \"cpu_share_of_a_core\": " << (f.Seconds > 0 ? f.CpuSeconds / f.Seconds : 0)
        << ", \"startup_ms\": " << f.StartupMilliseconds
        << ", \"rss_mb\": " << f.PeakResidentMegabytes
        << ", \"passes_ms\": " << PassesJson(f.PassMilliseconds);
    if (f.Switches.WakeTrials > 0) {
        out << ", \"wake_ms\": " << WakeJson(f.WakeMilliseconds);
    }
    out << "}";
    return out.str();
}

// The options with shadows, reflections and GLSL all on or all off, and no
// screenshot (the run that takes it is chosen by the caller).
TFrameBenchOptions WithAllEffects(TFrameBenchOptions options, bool on) {
    options.Shadows = options.Reflections = options.GLSL = on;
    options.Screenshot = "";
    return options;
}

// All effects off without the panel, then the chosen switches with it: the
// panel's pass against the plain frame of the same run.
int RunPanelBench(const TFrameBenchOptions& options) {
    TFrameBenchOptions off = WithAllEffects(options, false);
    off.Panel = false;
    const TRunFigures offFigures = RunConfiguration(off);
    const TRunFigures panelFigures = RunConfiguration(options);
    const auto pass = panelFigures.PassMilliseconds.find("panel");
    const double panel = pass == panelFigures.PassMilliseconds.end() ? 0 : pass->second;
    const double frame = offFigures.MillisecondsPerFrame();
    std::printf("{\"all_off\": %s,\n \"with_panel\": %s,\n \"panel_ms\": %.4f, "
                "\"all_off_frame_ms\": %.4f, \"panel_share_of_all_off_frame\": %.4f}\n",
                Json(offFigures).c_str(), Json(panelFigures).c_str(), panel, frame,
                frame > 0 ? panel / frame : 0);
    return 0;
}

// All effects off and all on, as often as asked: each pair's frame cost
// ratio, every other pair on first, and the median of the ratios.
int RunCompareBench(const TFrameBenchOptions& options) {
    const TFrameBenchOptions off = WithAllEffects(options, false);
    TFrameBenchOptions on = WithAllEffects(options, true);
    TRunFigures firstOff, firstOn;
    std::vector<double> ratios;
    std::ostringstream rounds;
    for (int round = 0; round < options.CompareRounds; ++round) {
        const bool onFirst = round % 2 == 1;
        on.Screenshot = round == 0 ? options.Screenshot : "";
        const TRunFigures first = RunConfiguration(onFirst ? on : off);
        const TRunFigures second = RunConfiguration(onFirst ? off : on);
        const TRunFigures& offFigures = onFirst ? second : first;
        const TRunFigures& onFigures = onFirst ? first : second;
        const double offMs = offFigures.MillisecondsPerFrame();
        const double onMs = onFigures.MillisecondsPerFrame();
        ratios.push_back(offMs > 0 ? onMs / offMs : 0);
        rounds << (round ? ", " : "") << "{\"on_ms\": " << onMs << ", \"off_ms\": " << offMs
               << ", \"ratio\": " << ratios.back() << "}";
        if (round == 0) {
            firstOff = offFigures;
            firstOn = onFigures;
        }
    }
    std::printf("{\"all_off\": %s,\n \"all_on\": %s,\n \"rounds\": [%s],\n "
                "\"frame_cost_ratio_on_to_off\": %.4f}\n",
                Json(firstOff).c_str(), Json(firstOn).c_str(), rounds.str().c_str(),
                Median(ratios));
    return 0;
}

} // namespace

TPassRecorder::TPassRecorder(std::size_t SamplesPerPass) : Limit(SamplesPerPass) {
    PassTimer = [this](const char* pass, double ms) {
        std::vector<double>& times = Times[pass];
        if (times.capacity() == 0) {
            times.reserve(Limit);
        }
        if (times.size() < Limit) {
            times.push_back(ms);
        }
    };
}

TPassRecorder::~TPassRecorder() {
    PassTimer = nullptr;
}

std::map<std::string, double> TPassRecorder::Medians() const {
    std::map<std::string, double> medians;
    for (const auto& [pass, times] : Times) {
        medians[pass] = Median(times);
    }
    return medians;
}

std::string PassesJson(const std::map<std::string, double>& milliseconds) {
    std::ostringstream out;
    out.precision(6);
    out << "{";
    const char* separator = "";
    for (const auto& [pass, ms] : milliseconds) {
        out << separator << "\"" << pass << "\": " << ms;
        separator = ", ";
    }
    out << "}";
    return out.str();
}

void SetBenchSwitches(TConfigForm& dialog, const TFrameBenchOptions& options) {
    dialog.CheckBoxFullScreen.Checked = options.FullScreen;
    dialog.CheckBoxShadows.Checked = options.Shadows;
    dialog.CheckBoxReflections.Checked = options.Reflections;
    dialog.CheckBoxGLSL.Checked = options.GLSL;
}

int RunFrameBench(const TFrameBenchOptions& options) {
    if (options.Panel) {
        return RunPanelBench(options);
    }
    if (!options.Compare) {
        std::printf("%s\n", Json(RunConfiguration(options)).c_str());
        return 0;
    }
    return RunCompareBench(options);
}
