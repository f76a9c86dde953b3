// A seam for the end-to-end tests: when the environment variable
// PENDIX_STATE_FILE names a file, the main window writes a few facts of its
// state there as key=value lines (the whole file replaced at once), once a
// second and after each key. Without the variable nothing is written.
#pragma once

#include <string>
#include <utility>
#include <vector>

using TStateFacts = std::vector<std::pair<std::string, std::string>>;

// Writes the facts when the variable is set; a failed write is silent (the
// tests see the file missing).
void ReportState(const TStateFacts& facts);
