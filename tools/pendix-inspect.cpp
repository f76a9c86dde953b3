// pendix-inspect: reads one file with the program's own readers and prints what it
// found as JSON, or one line on stderr and exit status 1. Never shows a message box.
#include "tools/Inspect.h"

#include "platform/MessageBox.h"

#include <cstdio>
#include <exception>
#include <string>

namespace {

void MessageToStderr(const std::string& caption, const std::string& text) {
    std::fprintf(stderr, "pendix-inspect: %s: %s\n", caption.c_str(), text.c_str());
}

int Usage() {
    std::fprintf(stderr, "usage: pendix-inspect image FILE [--rgba OUT]\n"
                         "       pendix-inspect model FILE\n"
                         "       pendix-inspect skeleton FILE\n"
                         "       pendix-inspect dds FILE\n");
    return 2;
}

// The model and skeleton subcommands (command "model" or "skeleton").
int RunModel(const std::string& command, int argc, char** argv) {
#ifdef PENDIX_INSPECT_MODEL
    return command == "model" ? InspectModel(argc, argv) : InspectSkeleton(argc, argv);
#else
    (void)argc;
    (void)argv;
    std::fprintf(stderr, "pendix-inspect: %s: not built\n", command.c_str());
    return 1;
#endif
}

} // namespace

int main(int argc, char** argv) {
    SetMessageBoxFunction(MessageToStderr);
    if (argc < 2) {
        return Usage();
    }
    const std::string command = argv[1];
    try {
        if (command == "image") {
            return InspectImage(argc - 1, argv + 1);
        }
        if (command == "model" || command == "skeleton") {
            return RunModel(command, argc - 1, argv + 1);
        }
        if (command == "dds") {
            return InspectDDS(argc - 1, argv + 1);
        }
    } catch (const std::exception& error) {
        // Last resort: a subcommand let an error through; still one line and status 1.
        std::fprintf(stderr, "pendix-inspect: %s: %s\n", command.c_str(), error.what());
        return 1;
    }
    return Usage();
}
