// Subcommands of pendix-inspect. Each gets argv[0] = its own name ("image", "model",
// "skeleton", "dds") followed by its arguments, prints JSON on stdout and returns the exit status; on a
// refusal it prints one line on stderr naming the file and the reason and returns 1.
// Message boxes are already replaced by then (they go to stderr), so nothing blocks.
#pragma once

// pendix-inspect image FILE [--rgba OUT]
int InspectImage(int argc, char** argv);
// pendix-inspect model FILE
int InspectModel(int argc, char** argv);
// pendix-inspect dds FILE (loads it on a hidden GL context)
int InspectDDS(int argc, char** argv);
// pendix-inspect skeleton FILE
int InspectSkeleton(int argc, char** argv);
