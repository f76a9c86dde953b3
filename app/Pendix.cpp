// Program entry steps and the top-level error report.
#include "app/Pendix.h"

#include "app/CommandLine.h"
#include "app/DialogSettings.h"
#include "app/Pendix_Configuration.h"
#include "app/Pendix_MainForm.h"
#include "frame/FrameQuality.h"
#include "platform/HostWindow.h"
#include "platform/MessageBox.h"
#include "platform/ScreenSaver.h"
#include "platform/Shell.h"
#include "sound/CradleSound.h"
#include "toy/ToyControls.h"
#include "toy/ViewControls.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

int RunReportingErrors(const std::function<int()>& body) {
    std::string text;
    try {
        return body();
    } catch (const std::exception& error) {
        text = error.what();
    } catch (...) {
        text = "Unknown error";
    }
    // The message box writes the text to stderr as well (platform/MessageBox).
    ShowMessageBox(ProgramName, text);
    return 1;
}

namespace {

// The audio output lives as long as the main window, also when it fails.
struct TSoundSession {
    explicit TSoundSession(bool enabled) { StartSound(enabled, std::cerr); }
    ~TSoundSession() { StopSound(); }
    TSoundSession(const TSoundSession&) = delete;
    TSoundSession& operator=(const TSoundSession&) = delete;
};

// A screensaver shows no dialog of any kind: errors go to stderr alone.
void ErrorLineOnly(const std::string&, const std::string& text) {
    std::fprintf(stderr, "pendix: %s\n", text.c_str());
}

// Drawing into a window the screensaver daemon owns (or the root window):
// no dialog, no window of its own, no sound; the demo cycle and the idle
// turning run; the remembered settings are neither read nor written (the
// daemon's options decide). Stops on SIGTERM/SIGINT, when the host goes.
int RunScreensaver(const TCommandLine& options, const THostWindowChoice& host) {
    SetMessageBoxFunction(ErrorLineOnly);
    InstallStopSignals();
    if (!host.Root) {
        WatchHostWindow(host.Id);
    }
    PlatformInit();
    SetWorkingFolderToData();
    auto dialog = std::make_unique<TConfigForm>();
    ConfigForm = dialog.get();
    ApplyCommandLine(options, *dialog);
    dialog->CheckBoxFullScreen.Checked = false; // the host's size is the size
    SetDemoMode(true);
    SetViewOptions(
        {.Still = options.Still, .KeepScreenOn = options.KeepScreenOn, .ShowFps = options.ShowFps});
    {
        TForm1 form(800, 600, host.Root ? RootWindowId() : host.Id);
        form.Show();
        SetLoopRunning(true);
        form.Run();
        SetLoopRunning(false);
        EndScreensaverRun(); // the form's GL teardown is left out on purpose
    }
}

} // namespace

int RunPendix(const TCommandLine& options) {
    // Before video starts, which reads it: the screen saver runs unless asked.
    AllowScreenSaver(!options.KeepScreenOn);
    SetDemoInterval(options.DemoInterval);
    const THostWindowChoice host =
        ChooseHostWindow(options, std::getenv("XSCREENSAVER_WINDOW"), std::cerr);
    if (host.Host) {
        return RunScreensaver(options, host);
    }
    PlatformInit();
    SetWorkingFolderToData();
    auto dialog = std::make_unique<TConfigForm>();
    ConfigForm = dialog.get();
    const TRecalledSwitches recalled = RecallSwitches(*dialog, std::cerr);
    bool settingsComplained = recalled.Complained; // one line a run about the file
    ApplyCommandLine(options, *dialog);
    SetDemoMode(options.Demo);
    // The quality as remembered, unless the command line says otherwise for this run.
    FrameOptions = TFrameOptions{};
    FrameOptions.AutoQuality = options.AutoQuality.value_or(recalled.Switches.Quality.Auto);
    FrameOptions.TargetFps = options.TargetFps.value_or(recalled.Switches.Quality.TargetFps);
    FrameOptions.MaxFps = options.MaxFps;
    const bool started = options.SkipDialog || dialog->ShowModal() == ModalResultStart;
    if (started && !options.SkipDialog) {
        std::ostringstream saved;
        RememberSwitches(*dialog, recalled, options, saved);
        std::cerr << saved.str();
        settingsComplained = settingsComplained || !saved.str().empty();
    }
    if (started) {
        SetViewOptions({.Still = options.Still,
                        .KeepScreenOn = options.KeepScreenOn,
                        .ShowFps = options.ShowFps,
                        .Remember = true,
                        .Remembered = RecalledViewSettings(),
                        .SettingsComplained = settingsComplained});
        const TSoundSession sound(!options.NoSound);
        TForm1 form;
        form.Show();
        form.Run();
    }
    ConfigForm = nullptr;
    return 0;
}
