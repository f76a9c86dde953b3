// The settings dialog and the settings file (settings/Settings): the boxes
// ticked from the file at start, and what Start writes back, with the
// command-line options that changed only this run left out.
#pragma once

#include "settings/Settings.h"

#include <iosfwd>

class TConfigForm;
struct TCommandLine;

TSwitchSettings SwitchesOf(const TConfigForm& dialog);
void TickSwitches(TConfigForm& dialog, const TSwitchSettings& settings);
// What Start remembers: the dialog's switches, except each one a command-line
// option unticked and the user left unticked, which keeps its remembered value;
// the remembered quality and the view's keys as remembered (options change
// the run, never the file).
TSwitchSettings SwitchesToRemember(const TSwitchSettings& remembered,
                                   const TSwitchSettings& atStart, const TCommandLine& options);

// What a start found in the file, and whether it already said something was wrong.
struct TRecalledSwitches {
    TSwitchSettings Switches;
    bool Complained = false;
};

// The program's two steps: at start, tick the dialog's boxes from the file;
// after Start, write what is to be remembered. One run says at most one line
// about the file: a write that fails after a failed read stays silent.
TRecalledSwitches RecallSwitches(TConfigForm& dialog, std::ostream& err);
void RememberSwitches(const TConfigForm& dialog, const TRecalledSwitches& recalled,
                      const TCommandLine& options, std::ostream& err);
