// pendix-bench: measures the program. Without --physics it times the real
// window creation and frame loop (FrameBench); with --physics it runs the
// cradle scenarios headless (PhysicsBench). Prints JSON; exit status 1 with a
// one-line error on bad options or a failure.
#include "app/Pendix.h"
#include "bench/FrameBench.h"
#include "platform/HostWindow.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"
#include "platform/Window.h"
#include "sound/CradleSound.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>

#ifdef PENDIX_HAVE_PHYSICS_BENCH
// Declared under the same macro that guards the call in RunPhysics, so a build without the physics
// benchmark never refers to this function and links without it.
int RunPhysicsBench(int argc, char** argv);
#endif

namespace {

// Plain text, tied to nothing in the code: a new option, default or limit has to be changed here
// as well as in ParseOptions or TFrameBenchOptions. Only --help prints it; a bad option gets its
// one-line error instead.
const char* const Usage =
    "usage: pendix-bench [--frames N | --seconds S] [--width W] [--height H]\n"
    "                    [--[no-]fullscreen] [--[no-]shadows]\n"
    "                    [--[no-]reflections] [--[no-]glsl] [--[no-]sound] [--compare]\n"
    "                    [--rounds N]\n"
    "                    [--screenshot FILE.png] [--panel] [--demo]\n"
    "                    [--quality auto|full] [--target-fps N] [--max-fps N] [--level N]\n"
    "                    [--settle S] [--window-id ID] [--still] [--paused] [--wake N]\n"
    "       pendix-bench --physics [--lift N [--time-scale 1/K]]\n"
    "Defaults: 300 frames, windowed 800 x 600, shadows, reflections and GLSL on, sound off\n"
    "(with --sound the clicks go to the audio output, or to SDL_AUDIODRIVER's).\n"
    "Runs under X or with SDL_VIDEODRIVER=offscreen (no X server needed).\n"
    "--compare runs all effects off, then all on, and prints the frame cost ratio;\n"
    "with --rounds N it runs N such pairs, every other one on first, and prints\n"
    "each pair's ratio and their median (the figures of the first pair in full).\n"
    "--panel keeps the physics panel open (two balls lifted at the start) and runs\n"
    "all effects off without it first: its pass against that frame.\n"
    "--seconds S runs the soak instead: S seconds of frames, an end ball released\n"
    "every 4 s (with --demo the demo cycle lifts the balls instead; --panel opens\n"
    "the panel); prints memory at start and end, joint separation, GL errors, NaN.\n"
    "--physics runs the cradle scenarios headless; with --lift N (1 to 4) only the\n"
    "lift of N balls, as the keys 1 to 4 do it: which balls leave, T, S and R, and\n"
    "the wall-clock time from the lift to the first impact on a fake frame clock;\n"
    "--time-scale 1/K runs that clock in the program's slow motion (K = 2 to 16).\n"
    "--quality, --target-fps and --max-fps as the program takes them (defaults auto,\n"
    "30 and 60; --max-fps 0 draws back to back, as frame costs are compared);\n"
    "--level N fixes level N of the quality ladder (0 is full). With auto quality the\n"
    "frames are measured after S seconds (--settle, default 8) have let the level settle.\n"
    "--window-id ID draws into that X window instead of a window of its own, as the\n"
    "screensaver does (its size is the host's; --width and --height do not apply).\n"
    "--still keeps the view from turning by itself, as pendix --still does: with the\n"
    "balls at rest the window draws at its rest rate (see cpu_share_of_a_core);\n"
    "--paused presses Space once the first frame is drawn.\n"
    "--wake N (with --still) then posts an event N times at a random moment while the\n"
    "window rests and reports how long until the first frame begun after it ended.\n";

// Nothing may block on a click in a benchmark: errors go to stderr only.
void MessageToStderr(const std::string& caption, const std::string& text) {
    // Both strings go in as arguments to a fixed format, so a percent sign in a message or file
    // name prints as it is.
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

// Turns the whole of text into a number from 1 to largest, or throws a message naming the option.
// Zero is refused, so callers that allow it test for "0" before calling.
int ParseWholeNumber(const std::string& option, const std::string& text, long largest) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // strtol stops at the first character it can't use, so "12x" leaves end on the x and is
    // refused although 12 was read. A number too big for a long comes back as the largest long,
    // which then fails the range test.
    if (text.empty() || *end != '\0' || value < 1 || value > largest) {
        throw std::invalid_argument(option + " needs a whole number from 1 to " +
                                    std::to_string(largest) + ", not '" + text + "'");
    }
    // The cast loses nothing as long as largest fits in an int; the highest limit passed below is
    // 10000000.
    return int(value);
}

// The return value says whether arg was this switch, not whether the switch is on: with name
// "shadows", "--no-shadows" sets value to false and returns true. When arg is something else,
// value keeps what it had.
bool ParseSwitch(const std::string& arg, const char* name, bool& value) {
    if (arg == std::string("--") + name) {
        value = true;
        return true;
    }
    if (arg == std::string("--no-") + name) {
        value = false;
        return true;
    }
    return false;
}

// Starts from the defaults in TFrameBenchOptions and reads the arguments from left to right, so a
// repeated option takes its last value. Options that depend on each other are checked only after
// the loop, which lets them come in either order.
TFrameBenchOptions ParseOptions(int argc, char** argv) {
    TFrameBenchOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but comes last matches none of the branches that test this,
        // so it falls through to the final throw; hence "incomplete" in that message.
        const bool hasValue = i + 1 < argc;
        if (arg == "--frames" && hasValue) {
            // The increment inside the call consumes the value, so the loop goes on with the
            // argument after it.
            options.Frames = ParseWholeNumber(arg, argv[++i], 10000000);
        } else if (arg == "--width" && hasValue) {
            options.Width = ParseWholeNumber(arg, argv[++i], 8192);
        } else if (arg == "--height" && hasValue) {
            options.Height = ParseWholeNumber(arg, argv[++i], 8192);
        } else if (arg == "--screenshot" && hasValue) {
            options.Screenshot = argv[++i];
        } else if (arg == "--seconds" && hasValue) {
            options.SoakSeconds = ParseWholeNumber(arg, argv[++i], 1000000);
        } else if (arg == "--quality" && hasValue) {
            const std::string value = argv[++i];
            if (value != "auto" && value != "full") {
                throw std::invalid_argument("--quality needs auto or full, not '" + value + "'");
            }
            // Anything but the two words has thrown by now, so false here can only mean full.
            options.AutoQuality = value == "auto";
        } else if (arg == "--target-fps" && hasValue) {
            options.TargetFps = ParseWholeNumber(arg, argv[++i], 240);
        } else if (arg == "--max-fps" && hasValue) {
            const std::string value = argv[++i];
            // Zero is let through by its exact text, because ParseWholeNumber starts at 1; "00"
            // therefore still throws. --level and --settle work the same way.
            options.MaxFps = value == "0" ? 0 : ParseWholeNumber(arg, value, 1000);
        } else if (arg == "--level" && hasValue) {
            const std::string value = argv[++i];
            options.Level = value == "0" ? 0 : ParseWholeNumber(arg, value, 100);
        } else if (arg == "--settle" && hasValue) {
            const std::string value = argv[++i];
            options.SettleSeconds = value == "0" ? 0 : ParseWholeNumber(arg, value, 1000);
        } else if (arg == "--window-id" && hasValue) {
            const std::optional<unsigned long> id = ParseWindowId(argv[++i]);
            if (!id) {
                // The index has already moved on to the value, so argv[i] quotes the refused id
                // and not the option.
                throw std::invalid_argument(std::string("--window-id needs an X window id, not '") +
                                            argv[i] + "'");
            }
            options.WindowId = *id;
        } else if (arg == "--compare") {
            options.Compare = true;
        } else if (arg == "--rounds" && hasValue) {
            options.CompareRounds = ParseWholeNumber(arg, argv[++i], 1000);
        } else if (arg == "--panel") {
            options.Panel = true;
        } else if (arg == "--demo") {
            options.Demo = true;
        } else if (arg == "--still") {
            options.Still = true;
        } else if (arg == "--paused") {
            options.Paused = true;
        } else if (arg == "--wake" && hasValue) {
            // The switches come last: the && chain tries them one after another and stops at the
            // first that knows arg, so the throw is reached only when all five have declined it.
            options.WakeTrials = ParseWholeNumber(arg, argv[++i], 1000);
        } else if (!ParseSwitch(arg, "fullscreen", options.FullScreen) &&
                   !ParseSwitch(arg, "shadows", options.Shadows) &&
                   !ParseSwitch(arg, "reflections", options.Reflections) &&
                   !ParseSwitch(arg, "glsl", options.GLSL) &&
                   !ParseSwitch(arg, "sound", options.Sound)) {
            throw std::invalid_argument("unknown or incomplete option '" + arg + "'");
        }
    }
    if (options.WakeTrials > 0 && !options.Still) {
        throw std::invalid_argument("--wake goes with --still");
    }
    // Only more than one round needs --compare; "--rounds 1" passes without it.
    if (options.CompareRounds > 1 && !options.Compare) {
        throw std::invalid_argument("--rounds goes with --compare");
    }
    return options;
}

// Keeps the build difference in one place: main can always call this, and without the benchmark
// --physics ends in an error instead of quietly timing frames.
int RunPhysics(int argc, char** argv) {
#ifdef PENDIX_HAVE_PHYSICS_BENCH
    return RunPhysicsBench(argc, argv);
#else
    (void)argc;
    (void)argv;
    throw std::runtime_error("this build has no physics benchmark");
#endif
}

} // namespace

int main(int argc, char** argv) {
    // Comes before either path can report an error, so both use stderr.
    SetMessageBoxFunction(MessageToStderr);
    // Looks through all arguments before any is parsed, since ParseOptions knows neither of these
    // two and would throw. Whichever comes first wins, and --physics hands over the full argument
    // list without starting the window platform or sound.
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--physics") {
            return RunReportingErrors([&] { return RunPhysics(argc, argv); });
        }
        if (std::string(argv[i]) == "--help") {
            std::fputs(Usage, stdout);
            return 0;
        }
    }
    const int status = RunReportingErrors([&] {
        // Parsing comes first, so a mistyped option ends the run before the platform or the sound
        // is started.
        const TFrameBenchOptions options = ParseOptions(argc, argv);
        PlatformInit();
        SetWorkingFolderToData();
        StartSound(options.Sound, std::cerr);
        // --seconds accepts nothing below 1, so giving it always selects the soak.
        const int result = options.SoakSeconds > 0 ? RunSoakBench(options, options.SoakSeconds)
                                                   : RunFrameBench(options);
        StopSound();
        return result;
    });
    // Stands outside the lambda, so it also follows a run that reported an error, including a bad
    // option that ended it before PlatformInit.
    PlatformQuit();
    return status;
}
