// Frame benchmark: creates the main window as the program does after "Start"
// (switches given as options instead of the dialog), runs frames back to back
// and prints frames per second, ms per frame, ms per pass and the time from
// the start of creation to the end of the first frame, each pass's median and
// the peak resident set. Optionally writes the last frame as a PNG. Measures;
// it never judges the figures.
#include "bench/FrameBench.h"

#include "app/Pendix_Configuration.h"
#include "app/Pendix_MainForm.h"
#include "app/ToyControls.h"
#include "platform/Clock.h"

#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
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

    double MillisecondsPerFrame() const { return Frames ? Seconds * 1000.0 / Frames : 0; }
};

// The process's peak resident set so far.
double PeakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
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

TRunFigures RunConfiguration(const TFrameBenchOptions& options) {
    TRunFigures figures;
    figures.Switches = options;
    const uint64_t creationStart = QueryPerformanceCounter();
    TConfigForm dialog; // never shown: its boxes carry the switches
    SetBenchSwitches(dialog, options);
    ConfigForm = &dialog;
    TForm1 form(options.Width, options.Height);
    form.Show();
    form.RunOnce();
    glFinish();
    figures.StartupMilliseconds = MillisecondsSince(creationStart);
    if (options.Panel) {
        form.FormKeyPress('p');
        form.FormKeyPress('2');
    }
    GetClientSize(form.Handle(), figures.Width, figures.Height);

    const uint64_t start = QueryPerformanceCounter();
    while (figures.Frames < options.Frames && form.RunOnce()) {
        ++figures.Frames;
    }
    glFinish();
    figures.Seconds = MillisecondsSince(start) / 1000.0;

    {
        TPassRecorder passes;
        for (int i = 0; i < PassTimingFrames && form.RunOnce(); ++i) {
        }
        figures.PassMilliseconds = passes.Medians();
    }
    if (!options.Screenshot.empty()) {
        WriteScreenshot(form, options.Screenshot);
    }
    figures.PeakResidentMegabytes = PeakResidentMegabytes();
    ConfigForm = nullptr;
    return figures;
}

std::string Json(const TRunFigures& f) {
    std::ostringstream out;
    out.precision(6);
    const auto flag = [](bool b) { return b ? "true" : "false"; };
    out << "{\"switches\": {\"fullscreen\": " << flag(f.Switches.FullScreen)
        << ", \"shadows\": " << flag(f.Switches.Shadows)
        << ", \"reflections\": " << flag(f.Switches.Reflections)
        << ", \"glsl\": " << flag(f.Switches.GLSL) << ", \"sound\": " << flag(f.Switches.Sound)
        << ", \"panel\": " << flag(f.Switches.Panel) << "}, \"width\": " << f.Width
        << ", \"height\": " << f.Height << ", \"frames\": " << f.Frames
        << ", \"seconds\": " << f.Seconds
        << ", \"fps\": " << (f.Seconds > 0 ? f.Frames / f.Seconds : 0)
        << ", \"ms_per_frame\": " << f.MillisecondsPerFrame()
        << ", \"startup_ms\": " << f.StartupMilliseconds
        << ", \"rss_mb\": " << f.PeakResidentMegabytes
        << ", \"passes_ms\": " << PassesJson(f.PassMilliseconds) << "}";
    return out.str();
}

// All effects off without the panel, then the chosen switches with it: the
// panel's pass against the plain frame of the same run.
int RunPanelBench(const TFrameBenchOptions& options) {
    TFrameBenchOptions off = options;
    off.Shadows = off.Reflections = off.GLSL = off.Panel = false;
    off.Screenshot = "";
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
    TFrameBenchOptions off = options, on = options;
    off.Shadows = off.Reflections = off.GLSL = false;
    on.Shadows = on.Reflections = on.GLSL = true;
    on.Screenshot = off.Screenshot = "";
    const TRunFigures offFigures = RunConfiguration(off);
    on.Screenshot = options.Screenshot;
    const TRunFigures onFigures = RunConfiguration(on);
    const double ratio = offFigures.MillisecondsPerFrame() > 0
                             ? onFigures.MillisecondsPerFrame() / offFigures.MillisecondsPerFrame()
                             : 0;
    std::printf("{\"all_off\": %s,\n \"all_on\": %s,\n \"frame_cost_ratio_on_to_off\": %.4f}\n",
                Json(offFigures).c_str(), Json(onFigures).c_str(), ratio);
    return 0;
}
