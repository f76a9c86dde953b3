// The command line, parsed with CLI11.
#include "app/CommandLine.h"

#include "app/Pendix_Configuration.h"
#include "platform/HostWindow.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <exception>
#include <ostream>
#include <string>
#include <vector>

#ifndef PENDIX_VERSION
#error "PENDIX_VERSION must come from the build (the project's version)"
#endif

namespace {

// Turns the argument list into a TCommandLine and derives from it where to draw and which dialog
// boxes to untick. ParseCommandLine binds CLI11's options to the fields of its result, so the
// parse itself fills most of them; the words go through LongSpellings first and the numbers
// through NumberFrom. Help, the version and errors leave the parse as exceptions and become an
// exit status. ChooseHostWindow and ApplyCommandLine then read the finished options, and the
// functions share nothing but what is passed to them.
constexpr int UsageErrorStatus = 2;

// Screensaver daemons pass their options with one dash; these become the long
// options they stand for. Only whole words are taken.
std::vector<std::string> LongSpellings(int argc, const char* const* argv) {
    // Starts at 1, since argv[0] is the program's name and CLI11's vector form of parse expects
    // the arguments alone. One more dash in front is the whole change: -fps becomes --fps, while
    // -fps=1 stays as it is.
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "-root" || argument == "-window-id" || argument == "-fps") {
            argument = "-" + argument;
        }
        arguments.push_back(argument);
    }
    return arguments;
}

// A number option's check, with a reason a person reads: what was given and
// the range, written as the numbers are (CLI11's own says "Value abc not in
// range" for a word, and prints a range of fractions to six places).
CLI::Validator NumberFrom(double low, double high, bool whole, const std::string& unit) {
    const std::string range =
        "from " + CLI::detail::to_string(low) + " to " + CLI::detail::to_string(high) + unit;
    const std::string kind = whole ? "a whole number " : "a number ";
    // Captures by copy, because the validator runs during the parse, after this function's locals
    // are gone. An empty string returned means the text is accepted; any other string is the
    // reason CLI11 reports.
    auto check = [=](std::string& text) -> std::string {
        std::size_t used = 0;
        double value = 0;
        try {
            // Reads as long a prefix as it can and puts its length in used, so "30x" gives 30 with
            // used 2 of 3 characters and fails the size test below. A word, or a number too large
            // for a double, throws and leaves used at 0.
            value = std::stod(text, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        // The finite test is needed because stod also reads "inf" and "nan", and nan would pass
        // both range comparisons below. With whole set, 30.5 is refused since its floor is 30.
        const bool number = used > 0 && used == text.size() && std::isfinite(value) &&
                            (!whole || value == std::floor(value));
        if (!number) {
            return "\"" + text + "\" is not " + kind + range;
        }
        if (value < low || value > high) {
            return text + " is not " + range;
        }
        return std::string();
    };
    return CLI::Validator(check, kind + range);
}

} // namespace

TParsedCommandLine ParseCommandLine(int argc, const char* const* argv, std::ostream& out,
                                    std::ostream& err) {
    TParsedCommandLine result;
    // An alias into result, which the options below are bound to: an option not given leaves its
    // field at the default from the struct.
    TCommandLine& o = result.Options;
    CLI::App app{"Pendix: an interactive 3D swinging-ball cradle toy.", "pendix"};
    app.set_version_flag("--version", std::string("pendix ") + PENDIX_VERSION);
    app.add_flag("--skip-dialog", o.SkipDialog,
                 "Start the main window at once, without the settings dialog");
    app.add_flag("--windowed", o.Windowed, "Run in a window instead of full screen");
    app.add_flag("--no-shadows", o.NoShadows, "Start without real-time shadows");
    app.add_flag("--no-reflections", o.NoReflections,
                 "Start without dynamic reflections on the balls");
    app.add_flag("--no-glsl", o.NoGLSL, "Do not use GLSL shaders");
    app.add_flag("--no-sound", o.NoSound, "Do not play the click of the balls");
    app.add_flag("--demo", o.Demo,
                 "Demonstrate by itself: lift 1, 2, 3, 4, 1, ... balls every 8 seconds");
    // Stays empty when --quality is not given, which is how the code after the parse tells "unset"
    // from a choice and leaves AutoQuality without a value.
    std::string quality;
    app.add_option("--quality", quality,
                   "auto (default): lower the picture's cost while the frame rate stays below "
                   "the target; full: always the full picture")
        ->check(CLI::IsMember({"auto", "full"}));
    // 0 can stand for "not given" because the check lets through 1 to 240 only.
    int targetFps = 0;
    app.add_option("--target-fps", targetFps,
                   "The frame rate auto quality keeps to (default 30, or as remembered)")
        ->check(NumberFrom(1, 240, true, ""));
    app.add_option("--max-fps", o.MaxFps,
                   "Draw at most N frames a second (default 60; 0: no limit)")
        ->check(NumberFrom(0, 1000, true, ""));
    app.add_option("--demo-interval", o.DemoInterval,
                   "Seconds between the demonstration's lifts (2 to 600; default 8)")
        ->check(NumberFrom(2, 600, false, " seconds"));
    app.add_flag("--keep-screen-on", o.KeepScreenOn,
                 "Keep the screen from blanking and locking while Pendix runs");
    app.add_flag("--still", o.Still, "Never turn the view by itself");
    // Handled by a function, as the text needs ParseWindowId for its decimal or hex form. The
    // ValidationError is a CLI::ParseError, so a bad id ends in the catch below like any other
    // usage error.
    app.add_option_function<std::string>(
           "--window-id",
           [&o](const std::string& text) {
               o.WindowId = ParseWindowId(text);
               if (!o.WindowId) {
                   throw CLI::ValidationError("--window-id",
                                              "not a window id (decimal or 0x hex): " + text);
               }
           },
           "As a screensaver: draw into the X window ID (also -window-id)")
        ->type_name("ID");
    app.add_flag("--root", o.Root,
                 "As a screensaver: draw on the root window, or on $XSCREENSAVER_WINDOW "
                 "(also -root)");
    app.add_flag("--fps", o.ShowFps, "Draw the frame rate in a corner (also -fps)");
    app.footer("Keys in the main window: 1 to 4 lift that many balls, p physics panel,\n"
               "s shadows, c reflections, g shaders, a circling light, d shadow volumes,\n"
               "r turn the view, m mute, Space pause, [ and ] slower and faster motion,\n"
               "F11 full screen or window, F1 list of keys, Esc quit. The dialog's switches\n"
               "and the quality are remembered in $XDG_CONFIG_HOME/pendix/pendix.conf. As an\n"
               "X11 screensaver: -root, or -window-id ID, or XSCREENSAVER_WINDOW. See pendix(6).");
    // The reason and where to look, not the whole help in front of it.
    app.failure_message([](const CLI::App*, const CLI::Error& e) {
        return std::string("pendix: ") + e.what() + "\nTry 'pendix --help' for more information.\n";
    });
    try {
        std::vector<std::string> arguments = LongSpellings(argc, argv);
        std::reverse(arguments.begin(), arguments.end()); // CLI11 takes them last first
        app.parse(arguments);
        if (!quality.empty()) {
            o.AutoQuality = quality == "auto";
        }
        if (targetFps > 0) {
            o.TargetFps = targetFps;
        }
    } catch (const CLI::ParseError& e) {
        // Prints the help or version text to out, or the failure message to err, and returns
        // CLI11's own code: 0 for the first two, otherwise a number per kind of error, which is
        // folded into 2. ExitStatus is set even for 0, because a missing value means "go on and
        // run".
        const int status = app.exit(e, out, err);
        result.ExitStatus = status == 0 ? 0 : UsageErrorStatus;
    }
    return result;
}

THostWindowChoice ChooseHostWindow(const TCommandLine& options, const char* environmentWindow,
                                   std::ostream& err) {
    THostWindowChoice choice;
    if (options.WindowId) {
        choice.Host = true;
        choice.Id = *options.WindowId;
        return choice;
    }
    // An empty variable is as good as none (a daemon that has no window to give).
    if (environmentWindow && *environmentWindow) {
        // An id that parses wins even when --root is given, and Root then stays false. One that
        // does not parse falls through to the --root rule after the message.
        if (const auto id = ParseWindowId(environmentWindow)) {
            choice.Host = true;
            choice.Id = *id;
            return choice;
        }
        err << "pendix: XSCREENSAVER_WINDOW is not a window id (decimal or 0x hex): \""
            << environmentWindow << "\"; ignored\n";
    }
    // Both flags follow --root: set, they ask for the root window with Id left at 0; clear, they
    // mean the program's own window.
    choice.Host = choice.Root = options.Root;
    return choice;
}

// Clears boxes and ticks none, so it has to run after RecallSwitches, which overwrites all four
// from the file.
void ApplyCommandLine(const TCommandLine& options, TConfigForm& dialog) {
    if (options.Windowed)
        dialog.CheckBoxFullScreen.Checked = false;
    if (options.NoShadows)
        dialog.CheckBoxShadows.Checked = false;
    if (options.NoReflections)
        dialog.CheckBoxReflections.Checked = false;
    if (options.NoGLSL)
        dialog.CheckBoxGLSL.Checked = false;
}
