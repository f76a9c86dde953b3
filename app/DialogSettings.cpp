// The dialog's switches read from and written to the settings file.
#include "app/DialogSettings.h"

#include "app/CommandLine.h"
#include "app/Pendix_Configuration.h"

#include <ostream>
#include <sstream>

// Carries the four switches between the dialog and the settings file. RecallSwitches loads them at
// start and ticks the boxes; its result must be kept until RememberSwitches, which compares it
// with the dialog and the options before saving.
TSwitchSettings SwitchesOf(const TConfigForm& dialog) {
    return {dialog.CheckBoxFullScreen.Checked,
            dialog.CheckBoxShadows.Checked,
            dialog.CheckBoxReflections.Checked,
            dialog.CheckBoxGLSL.Checked,
            {}};
}

void TickSwitches(TConfigForm& dialog, const TSwitchSettings& settings) {
    dialog.CheckBoxFullScreen.Checked = settings.FullScreen;
    dialog.CheckBoxShadows.Checked = settings.Shadows;
    dialog.CheckBoxReflections.Checked = settings.Reflections;
    dialog.CheckBoxGLSL.Checked = settings.GLSL;
}

TSwitchSettings SwitchesToRemember(const TSwitchSettings& remembered,
                                   const TSwitchSettings& atStart, const TCommandLine& options) {
    // With --no-shadows, a remembered true and a box still unticked, true is saved; if the user
    // ticks the box again, its present state is saved.
    const auto pick = [](bool option, bool before, bool now) {
        return option && !now ? before : now; // unticked by the option and left so
    };
    return {pick(options.Windowed, remembered.FullScreen, atStart.FullScreen),
            pick(options.NoShadows, remembered.Shadows, atStart.Shadows),
            pick(options.NoReflections, remembered.Reflections, atStart.Reflections),
            pick(options.NoGLSL, remembered.GLSL, atStart.GLSL),
            remembered.Quality,
            remembered.View};
}

TRecalledSwitches RecallSwitches(TConfigForm& dialog, std::ostream& err) {
    // Collects the message first, so that its presence can be recorded before it is passed on.
    std::ostringstream complaint;
    TRecalledSwitches recalled;
    recalled.Switches = LoadSettings(SettingsFilePath(), complaint);
    recalled.Complained = !complaint.str().empty();
    err << complaint.str();
    TickSwitches(dialog, recalled.Switches);
    return recalled;
}

void RememberSwitches(const TConfigForm& dialog, const TRecalledSwitches& recalled,
                      const TCommandLine& options, std::ostream& err) {
    std::ostringstream complaint;
    // Saves even after a failed read; just the second message is held back.
    SaveSettings(SettingsFilePath(),
                 SwitchesToRemember(recalled.Switches, SwitchesOf(dialog), options), complaint);
    if (!recalled.Complained) {
        err << complaint.str();
    }
}
