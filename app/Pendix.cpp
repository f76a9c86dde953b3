// Program entry steps and the top-level error report.
#include "app/Pendix.h"

#include "app/Pendix_Configuration.h"
#include "app/Pendix_MainForm.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"

#include <exception>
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

int RunPendix() {
    PlatformInit();
    SetWorkingFolderToData();
    auto dialog = std::make_unique<TConfigForm>();
    ConfigForm = dialog.get();
    if (dialog->ShowModal() == ModalResultStart) {
        TForm1 form;
        form.Show();
        form.Run();
    }
    ConfigForm = nullptr;
    return 0;
}
