// std::system with redirections to files; the files are overwritten by each run.
#include "tests/helpers/RunCommand.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sys/wait.h>

namespace {

// 'text' with every ' written as '\'' so the shell passes it unchanged.
std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

} // namespace

TCommandRun RunCommand(const std::vector<std::string>& arguments,
                       const std::filesystem::path& scratchDir) {
    std::string command;
    for (const std::string& argument : arguments)
        command += ShellQuoted(argument) + " ";
    const std::filesystem::path out = scratchDir / "out", err = scratchDir / "err";
    command += ">";
    command += ShellQuoted(out.string());
    command += " 2>";
    command += ShellQuoted(err.string());
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFileText(out), ReadFileText(err)};
}

std::string ReadFileText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}
