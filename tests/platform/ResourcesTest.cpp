// Embedded resources: the bytes come back unchanged by (name, type), case
// ignored; a missing one raises an error naming it. The fixtures are written by
// this folder's CMakeLists at configure time and embedded into this test.
#include "platform/Resources.h"
#include "platform/Shell.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string AsText(const TResource& r) {
    return std::string(reinterpret_cast<const char*>(r.Data), r.Size);
}

TEST(Resources, FoundByNameAndTypeIgnoringCase) {
    EXPECT_EQ(AsText(FindResourceData("TEST_TEXT", "GLSL")), "line one\nline two\n");
    EXPECT_EQ(AsText(FindResourceData("test_text", "glsl")), "line one\nline two\n");
    const TResource bytes = FindResourceData("TEST_BYTES", "DDS");
    ASSERT_EQ(bytes.Size, 256u);
    for (std::size_t i = 0; i < bytes.Size; ++i) {
        ASSERT_EQ(bytes.Data[i], i) << i;
    }
    const TResource empty = FindResourceData("TEST_EMPTY", "GLSL");
    EXPECT_EQ(empty.Size, 0u);
    EXPECT_TRUE(HasResource("TEST_EMPTY", "GLSL"));
}

TEST(Resources, MissingOneRaisesAnErrorNamingIt) {
    const std::pair<const char*, const char*> missing[] = {
        {"NO_SUCH_RESOURCE", "GLSL"}, {"TEST_TEXT", "DDS"}, {"", "GLSL"}};
    for (const auto& [name, type] : missing) {
        EXPECT_FALSE(HasResource(name, type));
        try {
            FindResourceData(name, type);
            ADD_FAILURE() << "no error for " << name;
        } catch (const EResourceNotFound& error) {
            const std::string text = error.what();
            EXPECT_NE(text.find(std::string(name) + " "), std::string::npos) << text;
            EXPECT_NE(text.find(type), std::string::npos) << text;
        }
    }
}

TEST(WorkingFolder, TheFolderHoldingDataThenTheInstalledOneElseTheCurrentOne) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("pendix-wf-" + std::to_string(::getpid()));
    fs::create_directories(root / "withdata" / "data");
    fs::create_directories(root / "plain");
    std::ofstream(root / "plain" / "data") << "a file, not a folder";
    fs::create_directories(root / "prefix" / "bin");
    fs::create_directories(root / "prefix" / "share" / "pendix" / "data");
    fs::create_directories(root / "both" / "bin" / "data");
    fs::create_directories(root / "both" / "share" / "pendix" / "data");
    const fs::path current = root / "current";
    EXPECT_EQ(ChooseWorkingFolder(root / "withdata", current), root / "withdata");
    EXPECT_EQ(ChooseWorkingFolder(root / "plain", current), current);
    EXPECT_EQ(ChooseWorkingFolder(root / "missing", current), current);
    EXPECT_EQ(ChooseWorkingFolder(fs::path(), current), current);
    // Installed: PREFIX/bin/pendix finds PREFIX/share/pendix, also given with
    // a trailing separator as SDL_GetBasePath returns it.
    EXPECT_EQ(ChooseWorkingFolder(root / "prefix" / "bin", current),
              root / "prefix" / "share" / "pendix");
    EXPECT_EQ(ChooseWorkingFolder(root / "prefix" / "bin" / "", current),
              root / "prefix" / "share" / "pendix");
    // The build tree's data beside the program comes first.
    EXPECT_EQ(ChooseWorkingFolder(root / "both" / "bin", current), root / "both" / "bin");
    fs::remove_all(root);
}

} // namespace

// The dialog's link: the README beside data/ in the build tree, else the
// installed one in PREFIX/share/doc/pendix; nothing when neither is there.
TEST(WorkingFolder, TheReadmeOfTheBuildTreeOrOfTheInstallation) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("pendix-rm-" + std::to_string(::getpid()));
    fs::create_directories(root / "build" / "bin" / "data");
    std::ofstream(root / "build" / "bin" / "README.md") << "# Pendix\n";
    fs::create_directories(root / "usr" / "share" / "pendix" / "data");
    fs::create_directories(root / "usr" / "share" / "doc" / "pendix");
    std::ofstream(root / "usr" / "share" / "doc" / "pendix" / "README.md") << "# Pendix\n";
    fs::create_directories(root / "bare" / "share" / "pendix" / "data");
    fs::create_directories(root / "bare" / "share" / "pendix" / "README.md"); // a folder
    EXPECT_EQ(FindReadme(root / "build" / "bin"), root / "build" / "bin" / "README.md");
    EXPECT_EQ(FindReadme(root / "usr" / "share" / "pendix"),
              root / "usr" / "share" / "doc" / "pendix" / "README.md");
    EXPECT_EQ(FindReadme(root / "bare" / "share" / "pendix"), fs::path());
    EXPECT_EQ(FileAddress("/usr/share/doc/pendix/README.md"),
              "file:///usr/share/doc/pendix/README.md");
    EXPECT_EQ(FileAddress("/home/a b/100%/\xc3\xa9#x"), "file:///home/a%20b/100%25/%C3%A9%23x");
    fs::remove_all(root);
}
