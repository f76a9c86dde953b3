// The command line, parsed with CLI11.
#include "app/CommandLine.h"

#include "app/Pendix_Configuration.h"

#include <CLI/CLI.hpp>

#include <ostream>
#include <string>

#ifndef PENDIX_VERSION
#error "PENDIX_VERSION must come from the build (the project's version)"
#endif

namespace {

constexpr int UsageErrorStatus = 2;

} // namespace

TParsedCommandLine ParseCommandLine(int argc, const char* const* argv, std::ostream& out,
                                    std::ostream& err) {
    TParsedCommandLine result;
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
    std::string quality;
    app.add_option("--quality", quality,
                   "auto (default): lower the picture's cost while the frame rate stays below "
                   "the target; full: always the full picture")
        ->check(CLI::IsMember({"auto", "full"}));
    int targetFps = 0;
    app.add_option("--target-fps", targetFps,
                   "The frame rate auto quality keeps to (default 30, or as remembered)")
        ->check(CLI::Range(1, 240));
    app.add_option("--max-fps", o.MaxFps,
                   "Draw at most N frames a second (default 60; 0: no limit)")
        ->check(CLI::Range(0, 1000));
    app.footer("Keys in the main window: 1 to 4 lift that many balls, p physics panel,\n"
               "s shadows, c reflections, g shaders, a circling light, d shadow volumes,\n"
               "r turn the view, m mute, Esc quit. The dialog's switches and the quality\n"
               "are remembered in $XDG_CONFIG_HOME/pendix/pendix.conf. See pendix(6).");
    // The reason and where to look, not the whole help in front of it.
    app.failure_message([](const CLI::App*, const CLI::Error& e) {
        return std::string("pendix: ") + e.what() + "\nTry 'pendix --help' for more information.\n";
    });
    try {
        app.parse(argc, argv);
        if (!quality.empty()) {
            o.AutoQuality = quality == "auto";
        }
        if (targetFps > 0) {
            o.TargetFps = targetFps;
        }
    } catch (const CLI::ParseError& e) {
        const int status = app.exit(e, out, err);
        result.ExitStatus = status == 0 ? 0 : UsageErrorStatus;
    }
    return result;
}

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
