// pendix-bench --seconds S: the soak run. The real main window and frame loop
// with the chosen switches (all effects on by default) for S seconds of wall
// time after a warm-up; every 4 s a hand grabs an end ball (the two ends in
// turn), pulls it out for 1 s and lets go; with --demo the demo cycle lifts
// the balls instead, and --panel keeps the physics panel open. Reports resident memory after the
// first frame, after the warm-up and at the end,
// the largest joint separation, GL errors seen, whether any body's matrix
// ever held a NaN, and each pass's median (every pass waits for its GL work
// here). Measures; it never judges the figures.
#include "bench/FrameBench.h"
#include "bench/JointProbe.h"

#include "app/Pendix_Configuration.h"
#include "app/Pendix_MainForm.h"
#include "physics/BodyState.h"
#include "physics/Grabbing.h"
#include "physics/Newton.h"
#include "platform/Clock.h"
#include "toy/ToyControls.h"

#include <epoxy/gl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace {

constexpr double CycleSeconds = 4.0; // one grab, pull and release per cycle
constexpr double PullSeconds = 1.0;
// Resident memory is taken as the start once both ends have swung once: by
// then the driver has compiled what it draws with and the caches are full.
constexpr double WarmUpSeconds = 2 * CycleSeconds;
// Pass durations kept (reserved at the start, so keeping them never grows).
constexpr std::size_t PassSamples = 4000;

// Resident set now (not the peak), from /proc.
double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

bool AnyBodyMatrixHoldsNaN() {
    const auto hasNaN = [](const NewtonBody* body) {
        TMatrix4f m;
        NewtonBodyGetMatrix(body, m);
        return std::any_of(m.m, m.m + 16, [](float v) { return std::isnan(v); });
    };
    for (const auto& ball : Cradle.Balls) {
        if (hasNaN(ball->Body)) {
            return true;
        }
    }
    for (const auto& rope : Cradle.Ropes) {
        if (hasNaN(rope->Body)) {
            return true;
        }
    }
    return false;
}

int GLErrorsNow() {
    int errors = 0;
    while (glGetError() != GL_NO_ERROR && errors < 100) {
        ++errors;
    }
    return errors;
}

// The hand of one cycle: grab at the start, pull towards 16 units out along
// the row, let go after PullSeconds. Returns true when it released a ball.
bool MoveHand(double secondsIntoCycle, int cycle) {
    const NewtonBody* ball = Cradle.Balls[cycle % 2 == 0 ? 0 : Cradle.Balls.size() - 1]->Body;
    const float target = cycle % 2 == 0 ? -16.0f : 16.0f;
    if (secondsIntoCycle < PullSeconds) {
        if (!GrabbedBody) {
            GrabBody(Cradle.World, ball);
        }
        DragVector = Vector3f(0.1f * (target - BodyPosition(ball).x), 0, 0);
        return false;
    }
    if (GrabbedBody) {
        ReleaseGrabbedBody(Cradle.World);
        return true;
    }
    return false;
}

} // namespace

int RunSoakBench(const TFrameBenchOptions& options, double seconds) {
    TConfigForm dialog; // never shown: its boxes carry the switches
    SetBenchSwitches(dialog, options);
    ConfigForm = &dialog;
    SetDemoMode(options.Demo);
    TForm1 form(options.Width, options.Height);
    const std::vector<TJointPivot> pivots = RecordCradleJoints(Cradle);
    form.Show();
    if (options.Panel) {
        form.FormKeyPress('p');
    }
    form.RunOnce();
    glFinish();
    const double rssFirstFrame = ResidentMegabytes();
    double rssStart = 0;
    long frames = 0, glErrors = GLErrorsNow();
    int releases = 0;
    float separation = 0;
    bool nan = false;
    TPassRecorder passes(PassSamples);
    const uint64_t start = QueryPerformanceCounter();
    double elapsed = 0;
    while (elapsed < WarmUpSeconds + seconds && form.RunOnce()) {
        ++frames;
        glErrors += GLErrorsNow();
        separation = std::max(separation, LargestJointSeparation(pivots));
        nan = nan || AnyBodyMatrixHoldsNaN();
        elapsed = double(QueryPerformanceCounter() - start) / double(QueryPerformanceFrequency());
        const int cycle = int(elapsed / CycleSeconds);
        if (!options.Demo) {
            releases += MoveHand(elapsed - cycle * CycleSeconds, cycle);
        }
        if (rssStart == 0 && elapsed >= WarmUpSeconds) {
            rssStart = ResidentMegabytes();
        }
    }
    ConfigForm = nullptr;
    SetDemoMode(false);
    std::printf("{\"seconds\": %.1f, \"warm_up_seconds\": %.1f, \"frames\": %ld, "
                "\"releases\": %d, \"demo_lifts\": %d, \"panel\": %s, "
                "\"rss_mb_first_frame\": %.2f, \"rss_mb_start\": %.2f, "
                "\"rss_mb_end\": %.2f, \"largest_joint_separation\": %.5f, \"gl_errors\": %ld, "
                "\"nan\": %s, \"passes_ms\": %s}\n",
                elapsed - WarmUpSeconds, WarmUpSeconds, frames, releases, DemoLifts(),
                options.Panel ? "true" : "false", rssFirstFrame, rssStart, ResidentMegabytes(),
                separation, glErrors, nan ? "true" : "false", PassesJson(passes.Medians()).c_str());
    return 0;
}
