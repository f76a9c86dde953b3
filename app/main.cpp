// pendix: the program. Shows the settings dialog, then the main window.
#include "app/Pendix.h"
#include "platform/Window.h"

int main() {
    const int status = RunReportingErrors(RunPendix);
    PlatformQuit();
    return status;
}
