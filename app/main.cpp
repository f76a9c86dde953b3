// pendix: the program. Reads the command line, shows the settings dialog,
// then the main window.
#include "app/CommandLine.h"
#include "app/Pendix.h"
#include "platform/Window.h"

#include <iostream>

int main(int argc, char** argv) {
    const TParsedCommandLine command = ParseCommandLine(argc, argv, std::cout, std::cerr);
    if (command.ExitStatus)
        return *command.ExitStatus;
    const int status = RunReportingErrors([&] { return RunPendix(command.Options); });
    PlatformQuit();
    return status;
}
