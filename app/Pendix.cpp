// Program entry steps and the top-level error report.
#include "app/Pendix.h"

#include "app/CommandLine.h"
#include "app/FrameQuality.h"
#include "app/Pendix_Configuration.h"
#include "app/Pendix_MainForm.h"
#include "app/Settings.h"
#include "app/ToyControls.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"
#include "sound/CradleSound.h"

#include <exception>
#include <iostream>
#include <memory>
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

} // namespace

int RunPendix(const TCommandLine& options) {
    PlatformInit();
    SetWorkingFolderToData();
    auto dialog = std::make_unique<TConfigForm>();
    ConfigForm = dialog.get();
    const TRecalledSwitches recalled = RecallSwitches(*dialog, std::cerr);
    ApplyCommandLine(options, *dialog);
    SetDemoMode(options.Demo);
    // The quality as remembered, unless the command line says otherwise for this run.
    FrameOptions = TFrameOptions{};
    FrameOptions.AutoQuality = options.AutoQuality.value_or(recalled.Switches.Quality.Auto);
    FrameOptions.TargetFps = options.TargetFps.value_or(recalled.Switches.Quality.TargetFps);
    FrameOptions.MaxFps = options.MaxFps;
    const bool started = options.SkipDialog || dialog->ShowModal() == ModalResultStart;
    if (started && !options.SkipDialog) {
        RememberSwitches(*dialog, recalled, options, std::cerr);
    }
    if (started) {
        const TSoundSession sound(!options.NoSound);
        TForm1 form;
        form.Show();
        form.Run();
    }
    ConfigForm = nullptr;
    return 0;
}
