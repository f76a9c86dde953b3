// Seed files of the 3DS fuzz target: the valid scenes and the damaged files of
// the model tests, written with the same fixture code.
#include "tests/models/ModelFixtures.h"

#include <filesystem>
#include <stdexcept>

void WriteModelSeeds(const std::filesystem::path& dir) {
    const std::filesystem::path out = dir / "3ds";
    std::filesystem::create_directories(out);
    auto write = [&out](const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::string error;
        if (!writer3ds::WriteFile((out / name).string(), bytes, error))
            throw std::runtime_error(error);
    };
    write("full.3ds", writer3ds::Encode(MakeFullScene()));
    write("cube.3ds", writer3ds::Encode(MakeCubeScene()));
    int n = 0;
    for (const TDamaged3ds& file : MakeDamaged3dsFiles())
        if (file.Bytes.size() < 4096) // the deep-nesting file is left to the tests
            write("damaged" + std::to_string(++n) + ".3ds", file.Bytes);
}
