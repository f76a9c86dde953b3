// The view's remembered keys in the settings file: their round trip beside
// the dialog's switches, files without them, bad values, keys given twice,
// Start keeping them, the panel's and window's writes leaving the switches
// (and a damaged file) alone, and the panel's boxes written at once while the
// command line's --still and --keep-screen-on never are.
#include "settings/ViewSettings.h"

#include "app/CommandLine.h"
#include "app/DialogSettings.h"
#include "settings/Settings.h"
#include "toy/ViewControls.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Each test runs against its own settings file: SetUp points XDG_CONFIG_HOME at a fresh temporary
// folder and TearDown puts the variable back and deletes the folder. Tests fill the file through
// SaveSettings, RememberViewSettings or raw text, then check it parsed, with LoadSettings or
// RecalledViewSettings, or byte for byte with Read. The environment is changed before the path is
// asked for, since the path depends on it.
struct ViewSettings : ::testing::Test {
    fs::path Folder;
    fs::path File;
    std::string OldConfigHome;

    void SetUp() override {
        // Process id and test name keep test processes running side by side out of each other's
        // folders.
        Folder = fs::temp_directory_path() /
                 ("pendix-view-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        // Copied into a string at once, because the setenv below may invalidate the pointer getenv
        // returned.
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            OldConfigHome = old;
        ::setenv("XDG_CONFIG_HOME", Folder.c_str(), 1);
        File = SettingsFilePath();
        // A fatal failure here skips the test body, so no test writes to a settings file outside
        // the temporary folder.
        ASSERT_EQ(File, Folder / "pendix" / "pendix.conf");
    }
    void TearDown() override {
        if (OldConfigHome.empty())
            ::unsetenv("XDG_CONFIG_HOME");
        else
            ::setenv("XDG_CONFIG_HOME", OldConfigHome.c_str(), 1);
        fs::remove_all(Folder);
    }
    void Write(const std::string& text) {
        // SetUp makes only the outer folder, so the "pendix" folder inside it may not exist yet.
        fs::create_directories(File.parent_path());
        std::ofstream(File, std::ios::binary) << text;
    }
    // Gives an empty string when the file does not exist.
    std::string Read() const {
        std::ifstream in(File);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

// Ends in a line break so that a test can append a further line directly.
const char* Switches = "fullscreen=false\nshadows=true\nreflections=false\nglsl=true\n";

TEST_F(ViewSettings, RoundTripBesideTheSwitches) {
    TSwitchSettings saved{false, true, false, true, {}, {}};
    saved.View = {true, true, TWindowPlace{-20, 35, 1024, 700}};
    std::ostringstream err;
    ASSERT_TRUE(SaveSettings(File, saved, err));
    EXPECT_EQ(LoadSettings(File, err), saved);
    EXPECT_EQ(err.str(), "");
    const std::string text = Read();
    // The line breaks around each key make the search match a whole line, not the tail of a longer
    // key.
    for (const char* line :
         {"\nkeep-screen-on=true\n", "\nstill=true\n", "\nwindow=-20,35,1024,700\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in:\n" << text;
}

TEST_F(ViewSettings, AFileWithoutThemReadsWithTheirDefaults) {
    std::string reason;
    const auto settings = ParseSettings(Switches, reason);
    ASSERT_TRUE(settings) << reason;
    EXPECT_EQ(settings->View, TViewSettings{});
    EXPECT_FALSE(settings->FullScreen);
}

TEST_F(ViewSettings, BadValuesAndRepeatedKeysMakeTheFileDamaged) {
    // Sizes just under 320 x 240, too few or too many numbers, a non-number, a plus sign and
    // values out of range. The last entry holds two lines, each valid alone, so only the repeat
    // can fail.
    for (const char* line :
         {"still=yes", "keep-screen-on=", "window=1,2,300,240", "window=1,2,320,200",
          "window=1,2,320", "window=1,2,320,240,5", "window=a,2,320,240", "window=1,2,+320,240",
          "window=99999,0,320,240", "window=0,0,100000,240", "still=true\nstill=false"}) {
        SCOPED_TRACE(line);
        std::string reason;
        EXPECT_FALSE(ParseSettings(std::string(Switches) + line + "\n", reason));
        EXPECT_NE(reason, "");
    }
    std::string reason;
    // The least size accepted, with a negative x: a window may start left of the screen's origin.
    const auto smallest = ParseSettings(std::string(Switches) + "window=-5,0,320,240\n", reason);
    ASSERT_TRUE(smallest) << reason;
    EXPECT_EQ(smallest->View.Window, (TWindowPlace{-5, 0, 320, 240}));
}

TEST_F(ViewSettings, StartKeepsThemAndTheirWritesKeepTheSwitches) {
    TSwitchSettings remembered{false, true, false, true, {}, {}};
    remembered.View.Still = true;
    remembered.View.Window = TWindowPlace{10, 20, 640, 480};
    const TSwitchSettings atStart{true, true, true, true, {}, {}};
    // The view must come from the remembered settings; atStart has a default one, which would wipe
    // the saved window place.
    EXPECT_EQ(SwitchesToRemember(remembered, atStart, TCommandLine{}).View, remembered.View);

    std::ostringstream err;
    ASSERT_TRUE(SaveSettings(File, remembered, err));
    TViewSettings view = RecalledViewSettings();
    EXPECT_EQ(view, remembered.View);
    view.KeepScreenOn = true;
    view.Window = TWindowPlace{100, 50, 800, 600};
    RememberViewSettings(view, err);
    TSwitchSettings now = LoadSettings(File, err);
    EXPECT_EQ(now.View, view);
    // With the old view put back, one comparison covers all the other settings.
    now.View = remembered.View;
    EXPECT_EQ(now, remembered); // the switches as they were
    EXPECT_EQ(err.str(), "");
}

TEST_F(ViewSettings, ADamagedFileIsNotOverwritten) {
    // Switches already sets fullscreen, so this second line makes a repeated key.
    const std::string damaged = std::string(Switches) + "fullscreen=true\n";
    Write(damaged);
    std::ostringstream err;
    RememberViewSettings(TViewSettings{true, true, std::nullopt}, err);
    EXPECT_EQ(Read(), damaged);
    EXPECT_EQ(RecalledViewSettings(), TViewSettings{});
}

TEST_F(ViewSettings, TheFirstWriteMakesTheFileWithTheDialogsDefaults) {
    std::ostringstream err;
    RememberViewSettings(TViewSettings{false, true, std::nullopt}, err);
    EXPECT_EQ(err.str(), "");
    // No file existed, so everything but Still must equal a default-constructed value.
    TSwitchSettings expected;
    expected.View.Still = true;
    EXPECT_EQ(LoadSettings(File, err), expected);
}

TEST_F(ViewSettings, ThePanelsBoxesAreWrittenTheCommandLineIsNot) {
    TSwitchSettings saved{false, true, true, true, {}, {}};
    saved.View.Window = TWindowPlace{0, 0, 640, 480};
    std::ostringstream err;
    ASSERT_TRUE(SaveSettings(File, saved, err));
    const std::string before = Read();
    // --still and --keep-screen-on for this run: on, and nothing written.
    SetViewOptions({.Still = true,
                    .KeepScreenOn = true,
                    .Remember = true,
                    .Remembered = RecalledViewSettings()});
    EXPECT_TRUE(StillView());
    EXPECT_TRUE(KeepScreenOn());
    EXPECT_EQ(Read(), before);
    // The panel's box: written at once, with the remembered values beside it.
    SetKeepScreenOn(false);
    EXPECT_FALSE(KeepScreenOn());
    TSwitchSettings now = LoadSettings(File, err);
    // Still is false here although the run has it on: the write starts from the remembered values,
    // not the live ones.
    EXPECT_EQ(now.View, (TViewSettings{false, false, TWindowPlace{0, 0, 640, 480}}));
    // Still is already on for this run, yet setting it must reach the file.
    SetStillView(true);
    now = LoadSettings(File, err);
    EXPECT_TRUE(now.View.Still);
    EXPECT_FALSE(now.View.KeepScreenOn);
    EXPECT_FALSE(now.FullScreen);
    // Not the program's own window (tests, the benchmark): nothing is written.
    SetViewOptions({});
    const std::string after = Read();
    // Both values are the opposite of those in the file, so a write of either would change its
    // text.
    SetStillView(false);
    SetKeepScreenOn(true);
    EXPECT_EQ(Read(), after);
    // The view options outlive the fixture, so they are reset for the tests that follow.
    SetViewOptions({});
    EXPECT_EQ(err.str(), "");
}

} // namespace
