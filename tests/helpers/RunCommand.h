// Runs a program through the shell as a user would, for the tests of the command line
// tools: its exit status and what it wrote to standard output and error. Must not need
// GoogleTest: the fuzz build compiles this folder without it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct TCommandRun {
    int Status = -1; // exit status; -1 when the program did not exit normally
    std::string Out, Err;
};

// Runs arguments[0] with the other arguments (each quoted for the shell), sending
// standard output and error to the files "out" and "err" in scratchDir, and reads
// them back.
TCommandRun RunCommand(const std::vector<std::string>& arguments,
                       const std::filesystem::path& scratchDir);

// The whole file as bytes; empty when it cannot be read.
std::string ReadFileText(const std::filesystem::path& path);
