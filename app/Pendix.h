// The program entry's steps: the settings dialog, then the main window and
// its loop; and the top level that turns any raised error into a message box
// (which also writes it to stderr) and exit status 1.
#pragma once

#include <functional>

struct TCommandLine;

// Runs body; returns its result, or 1 after reporting an error it raised.
int RunReportingErrors(const std::function<int()>& body);

// Dialog (unless the options skip it), then (on Start) the main window until
// it closes, with its sound unless switched off. Returns 0.
int RunPendix(const TCommandLine& options);
