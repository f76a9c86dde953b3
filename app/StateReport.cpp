// The state file: read the variable once, write beside the file and rename.
#include "app/StateReport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

void ReportState(const TStateFacts& facts) {
    static const char* const file = std::getenv("PENDIX_STATE_FILE");
    if (!file || !*file) {
        return;
    }
    const std::string temporary = std::string(file) + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        for (const auto& [key, value] : facts) {
            out << key << '=' << value << '\n';
        }
        if (!out) {
            return;
        }
    }
    std::rename(temporary.c_str(), file);
}
