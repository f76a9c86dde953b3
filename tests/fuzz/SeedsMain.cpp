// Writes the seed corpus of every fuzz target: small valid and damaged files
// built by the same fixture code the unit tests use, one folder per target.
#include <cstdio>
#include <filesystem>
#include <string>

void WriteImageSeeds(const std::filesystem::path& dir);  // ImageSeeds.cpp
void WriteModelSeeds(const std::filesystem::path& dir);  // ModelSeeds.cpp
void WriteDDSSeeds(const std::filesystem::path& dir);    // DDSSeeds.cpp
void WriteFormatSeeds(const std::filesystem::path& dir); // FormatSeeds.cpp

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: pendix-fuzz-seeds DIR\n");
        return 1;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    // Seed writers of each reader are called here.
    WriteImageSeeds(dir);
    WriteModelSeeds(dir);
    WriteDDSSeeds(dir);
    WriteFormatSeeds(dir);
    return 0;
}
