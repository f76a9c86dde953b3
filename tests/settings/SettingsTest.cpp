// The remembered switches on real files in a folder of the test's own: the
// round trip and its file, the first start, damaged and unreadable files,
// folders and files that cannot be written, where the file lives, and that
// command-line options are never written.
#include "settings/Settings.h"

#include "app/CommandLine.h"
#include "app/DialogSettings.h"
#include "app/Pendix_Configuration.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Settings : ::testing::Test {
    fs::path Folder;
    fs::path File;
    std::ostringstream Err;

    void SetUp() override {
        Folder = fs::temp_directory_path() /
                 ("pendix-settings-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        File = Folder / "pendix" / "pendix.conf";
    }
    void TearDown() override { fs::remove_all(Folder); }

    void Write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    int ErrLines() const {
        const std::string text = Err.str();
        return int(std::count(text.begin(), text.end(), '\n'));
    }
    // Every file in the settings folder: only pendix.conf, no temporary leftovers.
    int FilesBesideTheSettings() const { return FilesBeside(File); }
    static int FilesBeside(const fs::path& file) {
        int others = 0;
        if (fs::exists(file.parent_path()))
            for (const auto& entry : fs::directory_iterator(file.parent_path()))
                others += entry.path().filename() != file.filename();
        return others;
    }
};

std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

unsigned ModeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

TEST_F(Settings, RoundTripWritesKeyValueLinesAndLeavesNoTemporaryFile) {
    const TSwitchSettings cases[] = {{true, true, true, true, {}},
                                     {false, false, false, false, {false, 60}},
                                     {false, true, false, true, {true, 1}},
                                     {true, false, true, false, {false, 240}}};
    for (const TSwitchSettings& saved : cases) {
        ASSERT_TRUE(SaveSettings(File, saved, Err));
        EXPECT_EQ(LoadSettings(File, Err), saved);
    }
    EXPECT_EQ(Err.str(), "");
    EXPECT_EQ(FilesBesideTheSettings(), 0);
    const std::string text = ReadText(File);
    for (const char* line :
         {"\nfullscreen=true\n", "\nshadows=false\n", "\nreflections=true\n", "\nglsl=false\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in:\n" << text;
}

TEST_F(Settings, FirstStartUsesTheDialogsDefaultsSilently) {
    EXPECT_EQ(LoadSettings(File, Err), TSwitchSettings{});
    EXPECT_EQ(Err.str(), "");
    const TConfigForm fresh;
    EXPECT_EQ(SwitchesOf(fresh), TSwitchSettings{}) << "the dialog starts all ticked";
}

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// Whether `part` appears in `whole` in the same order (other lines between).
bool InOrder(const std::vector<std::string>& part, const std::vector<std::string>& whole) {
    std::size_t at = 0;
    for (const std::string& line : part) {
        while (at < whole.size() && whole[at] != line)
            ++at;
        if (at++ >= whole.size())
            return false;
    }
    return true;
}

// A user's file with one fault each: every good line is read and survives a
// load and a save unchanged and in its place; a bad line takes its default
// with one stderr line naming its number; a line this version does not know
// stays where it was.
TEST_F(Settings, EveryGoodLineSurvivesALoadAndASave) {
    const std::vector<std::string> mine = {
        "# my settings", "fullscreen=false",    "shadows=false", "reflections=true",
        "glsl=false",    "quality=full",        "target_fps=25", "keep-screen-on=true",
        "still=true",    "window=10,20,640,480"};
    TSwitchSettings wanted{false, false, true, false, {false, 25}, {}};
    wanted.View = {true, true, TWindowPlace{10, 20, 640, 480}};
    const auto with = [&](auto change) {
        std::vector<std::string> lines = mine;
        change(lines);
        return lines;
    };
    const auto but = [&](auto change) {
        TSwitchSettings settings = wanted;
        change(settings);
        return settings;
    };
    struct TCase {
        const char* Name;
        std::vector<std::string> Lines;
        int BadLine; // 0-based index of the line that is bad, -1: none
        TSwitchSettings Expected;
        std::vector<std::string> Said; // in the one stderr line; empty: silence
    };
    const TCase cases[] = {
        {"all good", mine, -1, wanted, {}},
        {"a newer version's key",
         with([](auto& l) { l.insert(l.begin() + 5, "foo=bar"); }),
         -1,
         wanted,
         {"line 6", "\"foo\""}},
        {"a missing line",
         with([](auto& l) { l.erase(l.begin() + 1); }),
         -1,
         but([](auto& s) { s.FullScreen = true; }),
         {}},
        {"target_fps=abc",
         with([](auto& l) { l[6] = "target_fps=abc"; }),
         6,
         but([](auto& s) { s.Quality.TargetFps = 30; }),
         {"line 7", "target_fps", "abc"}},
        {"a window far off",
         with([](auto& l) { l[9] = "window=-99999,-99999,5,5"; }),
         9,
         but([](auto& s) { s.View.Window.reset(); }),
         {"line 10", "window"}},
        {"a window too large",
         with([](auto& l) { l[9] = "window=0,0,100000,100000"; }),
         9,
         but([](auto& s) { s.View.Window.reset(); }),
         {"line 10", "32768"}},
        {"fullscreen=False", with([](auto& l) { l[1] = "fullscreen=False"; }), -1, wanted, {}},
        {"a key given twice",
         with([](auto& l) { l.push_back("shadows=true"); }),
         10,
         wanted,
         {"line 11", "shadows", "line 3"}},
        {"an empty file", {}, -1, TSwitchSettings{}, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Err.str("");
        Write(File, Joined(c.Lines));
        const TSwitchSettings loaded = LoadSettings(File, Err);
        EXPECT_EQ(loaded, c.Expected);
        EXPECT_EQ(ErrLines(), c.Said.empty() ? 0 : 1) << Err.str();
        for (const std::string& word : c.Said) {
            EXPECT_NE(Err.str().find(word), std::string::npos) << word << " in: " << Err.str();
        }
        if (!c.Said.empty()) {
            EXPECT_NE(Err.str().find(File.string()), std::string::npos) << Err.str();
        }

        ASSERT_TRUE(SaveSettings(File, loaded, Err)) << Err.str();
        std::vector<std::string> kept = c.Lines;
        if (c.BadLine >= 0)
            kept.erase(kept.begin() + c.BadLine);
        const std::string saved = ReadText(File);
        EXPECT_TRUE(InOrder(kept, LinesOf(saved))) << "saved:\n" << saved;
        std::ostringstream again;
        EXPECT_EQ(LoadSettings(File, again), c.Expected) << "saved:\n" << saved;
        EXPECT_EQ(FilesBesideTheSettings(), 0);
    }
}

// Booleans as people write them by hand, for the switches and the view's keys.
TEST_F(Settings, HandWrittenBooleansReadAsMeant) {
    const struct {
        const char* Value;
        bool Meant;
    } spellings[] = {{"true", true},   {"TRUE", true},   {"True", true},   {"yes", true},
                     {"Yes", true},    {"on", true},     {"ON", true},     {"1", true},
                     {"false", false}, {"False", false}, {"FALSE", false}, {"no", false},
                     {"NO", false},    {"off", false},   {"Off", false},   {"0", false}};
    for (const auto& s : spellings) {
        SCOPED_TRACE(s.Value);
        const std::string v = s.Value;
        Err.str("");
        Write(File, "fullscreen=" + v + "\nshadows=" + v + "\nreflections=" + v + "\nglsl=" + v +
                        "\nkeep-screen-on=" + v + "\nstill=" + v + "\n");
        TSwitchSettings expected{s.Meant, s.Meant, s.Meant, s.Meant, {}, {}};
        expected.View.KeepScreenOn = expected.View.Still = s.Meant;
        EXPECT_EQ(LoadSettings(File, Err), expected);
        EXPECT_EQ(Err.str(), "");
    }
    for (const char* bad : {"maybe", "", "2", "tru", "yess"}) {
        Err.str("");
        Write(File, std::string("shadows=") + bad + "\n");
        EXPECT_EQ(LoadSettings(File, Err), TSwitchSettings{}) << bad;
        EXPECT_EQ(ErrLines(), 1) << Err.str();
        EXPECT_NE(Err.str().find("line 1"), std::string::npos) << Err.str();
    }
}

// Each line that is not read costs one line naming the file and the line, and
// takes its default; the good lines beside it are read. Blank lines, comments
// and blanks around are quiet.
TEST_F(Settings, BadLinesCostOneLineEachAndTheGoodOnesAreRead) {
    const std::string good = "fullscreen=false\nshadows=false\nreflections=false\nglsl=false\n";
    const TSwitchSettings goodSettings{false, false, false, false, {}, {}};
    const auto full = [&](int fps) {
        TSwitchSettings settings = goodSettings;
        settings.Quality = {false, fps};
        return settings;
    };
    const struct {
        std::string Text;
        TSwitchSettings Expected;
        int Lines;
    } cases[] = {
        {"garbage", {}, 1},
        {"fullscreen=maybe\nshadows=false\nreflections=false\nglsl=false\n",
         {true, false, false, false, {}, {}},
         1},
        {"fullscreen=false\n", {false, true, true, true, {}, {}}, 0},
        {good + "shadows=true\n", goodSettings, 1},
        {good + "colour=blue\n", goodSettings, 1},
        {"fullscreen false\nshadows=false\nreflections=false\nglsl=false\n",
         {true, false, false, false, {}, {}},
         1},
        {good + "quality=medium\n", goodSettings, 1},
        {good + "quality=full\nquality=auto\n", full(30), 1},
        {good + "quality=full\ntarget_fps=0\n", full(30), 1},
        {good + "quality=full\ntarget_fps=241\n", full(30), 1},
        {good + "quality=full\ntarget_fps=30fps\n", full(30), 1},
        {good + "quality=full\ntarget_fps=\n", full(30), 1},
        {good + "quality=FULL\ntarget_fps=240\n", full(240), 0},
        {"shadows=no\nbad\nworse\nglsl=maybe\n", {true, false, true, true, {}, {}}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        Err.str("");
        Write(File, c.Text);
        EXPECT_EQ(LoadSettings(File, Err), c.Expected);
        EXPECT_EQ(ErrLines(), c.Lines) << Err.str();
        std::istringstream lines(Err.str());
        for (std::string line; std::getline(lines, line);) {
            EXPECT_NE(line.find(File.string() + ", line "), std::string::npos) << line;
        }
        EXPECT_EQ(FilesBesideTheSettings(), 0) << "a text file is not copied";
    }
    Err.str("");
    Write(File, "# mine\n\n  fullscreen = false \r\nshadows=true\nreflections=false\nglsl=true");
    EXPECT_EQ(LoadSettings(File, Err), (TSwitchSettings{false, true, false, true, {}, {}}));
    EXPECT_EQ(Err.str(), "");
}

// What the file held reaches the terminal as at most one short quoted piece
// a line, without a control byte: no escape sequence, no bell, no flood.
TEST_F(Settings, WhatTheFileHeldIsShownSafely) {
    const struct {
        std::string Text;
        const char* Shown; // escaped in the message; null: not quoted at all
    } hostile[] = {
        {"\x1b]0;owned\x07\x1b[2J" + std::string(4000, 'x') + "\n", nullptr},
        {"fullscreen=\x9b[31mred" + std::string(3000, 'y') + "\n", "\\x9b"},
        {"\x1b[1A=true\n", nullptr},
        {std::string(1, '\x1b') + std::string(4000, 'z') + "=true\n", nullptr},
        {"\xe2\x80\xae" + std::string(4000, 'z') + "=true\n", "\\xe2\\x80\\xae"},
    };
    for (const auto& c : hostile) {
        Err.str("");
        Write(File, c.Text);
        EXPECT_EQ(LoadSettings(File, Err), TSwitchSettings{});
        const std::string line = Err.str();
        EXPECT_EQ(ErrLines(), 1) << line;
        EXPECT_LT(line.size(), 2 * File.string().size() + 160) << line;
        for (std::size_t i = 0; i + 1 < line.size(); ++i) {
            const unsigned char byte = static_cast<unsigned char>(line[i]);
            EXPECT_TRUE(byte >= 0x20 && byte < 0x7f) << "byte " << int(byte) << " at " << i;
        }
        if (c.Shown) {
            EXPECT_NE(line.find(c.Shown), std::string::npos) << "shown escaped: " << line;
        }
    }
}

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A file that is not settings at all is copied beside it before anything
// replaces it, and the one line says where; an earlier copy is never
// overwritten, and the same file is not copied twice.
TEST_F(Settings, AFileThatIsNotSettingsIsKeptBeside) {
    const std::string good = "fullscreen=false\nshadows=false\nreflections=false\nglsl=false\n";
    const std::string binary("fullscreen=false\0\nshadows=false\n", 32);
    const std::string large = good + std::string(5000, '#');
    const std::string noise = "\xff\xfe\x01\x02";
    const fs::path bad = File.string() + ".bad";
    const fs::path bad1 = File.string() + ".bad.1";
    const fs::path bad2 = File.string() + ".bad.2";

    Write(File, binary);
    EXPECT_EQ(LoadSettings(File, Err), TSwitchSettings{});
    EXPECT_EQ(ErrLines(), 1) << Err.str();
    EXPECT_NE(Err.str().find("cannot be read as settings"), std::string::npos) << Err.str();
    EXPECT_NE(Err.str().find("kept as " + bad.string() + ";"), std::string::npos) << Err.str();
    EXPECT_EQ(Bytes(bad), binary);
    EXPECT_EQ(Bytes(File), binary) << "reading writes nothing over the file";
    LoadSettings(File, Err);
    EXPECT_EQ(FilesBesideTheSettings(), 1) << "the same file is kept once";
    ASSERT_TRUE(SaveSettings(File, TSwitchSettings{false, true, true, true, {}, {}}, Err));
    EXPECT_EQ(LoadSettings(File, Err), (TSwitchSettings{false, true, true, true, {}, {}}));

    Err.str("");
    Write(File, large);
    EXPECT_EQ(LoadSettings(File, Err), TSwitchSettings{});
    EXPECT_NE(Err.str().find("larger than 4096 bytes"), std::string::npos) << Err.str();
    EXPECT_NE(Err.str().find("kept as " + bad1.string() + ";"), std::string::npos) << Err.str();
    ASSERT_TRUE(SaveSettings(File, TSwitchSettings{}, Err));
    EXPECT_EQ(Bytes(bad), binary) << "the earlier copy stays";
    EXPECT_EQ(Bytes(bad1), large) << "the whole file, not only what was read";

    // A save with no load before it (the panel's writes) keeps it beside too.
    Write(File, noise);
    ASSERT_TRUE(SaveSettings(File, TSwitchSettings{}, Err));
    EXPECT_EQ(Bytes(bad2), noise);
    EXPECT_EQ(LoadSettings(File, Err), TSwitchSettings{});
    EXPECT_EQ(FilesBesideTheSettings(), 3);
}

// The quality is optional in the file (a file written before it existed keeps
// working), read when there, written by every save, and changed on its own by
// the panel without touching the switches.
TEST_F(Settings, TheQualityIsRememberedBesideTheSwitches) {
    const std::string good = "fullscreen=false\nshadows=true\nreflections=false\nglsl=true\n";
    const TSwitchSettings switches{false, true, false, true, {}, {}};
    struct TCase {
        std::string Extra;
        TQualitySettings Quality;
    };
    const TCase cases[] = {
        {"", {true, 30}},
        {"quality=full\n", {false, 30}},
        {"target_fps=60\nquality=auto\n", {true, 60}},
        {"quality = full \ntarget_fps= 1\n", {false, 1}},
    };
    for (const TCase& c : cases) {
        Write(File, good + c.Extra);
        TSwitchSettings expected = switches;
        expected.Quality = c.Quality;
        EXPECT_EQ(LoadSettings(File, Err), expected) << c.Extra;
        ASSERT_TRUE(SaveSettings(File, expected, Err));
        EXPECT_EQ(LoadSettings(File, Err), expected) << "written and read again: " << c.Extra;
    }
    EXPECT_EQ(Err.str(), "");
    const char* before = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = before ? before : "";
    setenv("XDG_CONFIG_HOME", File.parent_path().parent_path().c_str(), 1);
    struct TRestore {
        std::string Value;
        bool Had;
        ~TRestore() {
            Had ? setenv("XDG_CONFIG_HOME", Value.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
        }
    } restore{saved, before != nullptr};
    ASSERT_EQ(SettingsFilePath(), File);
    Write(File, good);
    ASSERT_TRUE(RememberQuality({false, 45}, Err));
    TSwitchSettings expected = switches;
    expected.Quality = {false, 45};
    EXPECT_EQ(LoadSettings(File, Err), expected);
    fs::remove(File);
    ASSERT_TRUE(RememberQuality({true, 20}, Err)); // no file yet: the default switches
    expected = TSwitchSettings{};
    expected.Quality = {true, 20};
    EXPECT_EQ(LoadSettings(File, Err), expected);
    EXPECT_EQ(Err.str(), "");
}

// A folder where the file should be cannot be read, nor replaced: one line
// each, the defaults, nothing left behind. (The test runs as root here, so
// permissions would not stop it; the shapes of the paths do.)
TEST_F(Settings, UnreadableAndUnwritableFilesCostOneLineEach) {
    fs::create_directories(File);
    EXPECT_EQ(LoadSettings(File, Err), TSwitchSettings{});
    EXPECT_EQ(ErrLines(), 1) << Err.str();
    EXPECT_NE(Err.str().find("cannot read"), std::string::npos) << Err.str();
    Err.str("");
    EXPECT_FALSE(SaveSettings(File, TSwitchSettings{false, false, false, false, {}, {}}, Err));
    EXPECT_EQ(ErrLines(), 1) << Err.str();
    EXPECT_NE(Err.str().find("cannot save"), std::string::npos) << Err.str();
    EXPECT_EQ(FilesBesideTheSettings(), 0) << "the temporary file is removed";
    EXPECT_TRUE(fs::is_directory(File)) << "what was there stays";
}

TEST_F(Settings, AFolderThatCannotBeMadeCostsOneLineAndTheRunGoesOn) {
    Write(Folder / "plain-file", "not a folder");
    const fs::path file = Folder / "plain-file" / "pendix" / "pendix.conf";
    EXPECT_EQ(LoadSettings(file, Err), TSwitchSettings{});
    EXPECT_EQ(Err.str(), "") << "nothing there: a first start";
    EXPECT_FALSE(SaveSettings(file, TSwitchSettings{}, Err));
    EXPECT_EQ(ErrLines(), 1) << Err.str();
    EXPECT_NE(Err.str().find("cannot make the folder"), std::string::npos) << Err.str();
    EXPECT_EQ(ReadText(Folder / "plain-file"), "not a folder");
}

// A settings file kept elsewhere and linked in (dotfiles in a repository):
// Start updates the file the links lead to, relative and absolute links
// alike, and the links stay links. A dangling link gets its target made.
TEST_F(Settings, ALinkedFileIsWrittenThroughToItsTarget) {
    const fs::path dotfiles = Folder / "dotfiles";
    const fs::path target = dotfiles / "pendix-settings";
    const fs::path middle = Folder / "middle-link";
    Write(target, FormatSettings(TSwitchSettings{}));
    fs::create_directories(File.parent_path());
    fs::create_symlink(target, middle);
    fs::create_symlink("../middle-link", File); // relative, through a second link

    const TSwitchSettings saved{false, true, false, true, {}, {}};
    ASSERT_TRUE(SaveSettings(File, saved, Err)) << Err.str();
    EXPECT_TRUE(fs::is_symlink(File)) << "the link stays a link";
    EXPECT_TRUE(fs::is_symlink(middle));
    EXPECT_EQ(ReadText(target), FormatSettings(saved));
    EXPECT_EQ(LoadSettings(File, Err), saved);
    EXPECT_EQ(FilesBeside(target), 0) << "no temporary file beside the target";
    EXPECT_EQ(FilesBesideTheSettings(), 0);

    fs::remove(target);
    ASSERT_TRUE(SaveSettings(File, TSwitchSettings{}, Err)) << Err.str();
    EXPECT_TRUE(fs::is_symlink(File));
    EXPECT_EQ(ReadText(target), FormatSettings(TSwitchSettings{}));
    EXPECT_EQ(Err.str(), "");
}

// New folders are private (0700, as XDG asks), folders that exist keep
// their mode, the file keeps the mode the user gave it, a new file is 0600.
// A file without write permission pins the settings: unchanged, one line.
TEST_F(Settings, FoldersArePrivateAndTheFileKeepsItsMode) {
    const mode_t oldMask = ::umask(022);
    const fs::path config = Folder / "home" / ".config";
    const fs::path file = config / "pendix" / "pendix.conf";
    ASSERT_TRUE(SaveSettings(file, TSwitchSettings{}, Err)) << Err.str();
    EXPECT_EQ(ModeOf(Folder / "home"), 0700u);
    EXPECT_EQ(ModeOf(config), 0700u);
    EXPECT_EQ(ModeOf(config / "pendix"), 0700u);
    EXPECT_EQ(ModeOf(file), 0600u);
    fs::permissions(Folder, fs::perms(0751));
    ASSERT_TRUE(SaveSettings(Folder / "other.conf", TSwitchSettings{}, Err));
    EXPECT_EQ(ModeOf(Folder), 0751u) << "a folder that was there keeps its mode";

    for (const unsigned mode : {0644u, 0640u, 0660u}) {
        fs::permissions(file, fs::perms(mode));
        const TSwitchSettings saved{mode == 0644u, false, true, false, {}, {}};
        ASSERT_TRUE(SaveSettings(file, saved, Err)) << Err.str();
        EXPECT_EQ(ModeOf(file), mode);
        EXPECT_EQ(ReadText(file), FormatSettings(saved));
    }
    EXPECT_EQ(Err.str(), "");

    const std::string pinned = "# pinned by hand\n" + FormatSettings(TSwitchSettings{});
    fs::permissions(file, fs::perms(0644));
    Write(file, pinned);
    for (const unsigned mode : {0444u, 0400u}) {
        Err.str("");
        fs::permissions(file, fs::perms(mode));
        EXPECT_TRUE(SaveSettings(file, TSwitchSettings{false, false, false, false, {}, {}}, Err));
        EXPECT_EQ(ReadText(file), pinned) << "left unchanged";
        EXPECT_EQ(ModeOf(file), mode);
        EXPECT_EQ(ErrLines(), 1) << Err.str();
        EXPECT_NE(Err.str().find("read-only"), std::string::npos) << Err.str();
        EXPECT_NE(Err.str().find(file.string()), std::string::npos) << Err.str();
        EXPECT_EQ(FilesBeside(file), 0);
    }
    ::umask(oldMask);
}

// A run killed between making its temporary file and the rename leaves it
// behind; the next save removes it, and nothing else: not the user's own
// files with similar names, nor a temporary file young enough to belong to a
// run saving at this moment.
TEST_F(Settings, TheNextSaveRemovesTheTemporaryFilesOfAKilledRun) {
    ASSERT_TRUE(SaveSettings(File, TSwitchSettings{}, Err));
    const fs::path folder = File.parent_path();
    const auto anHourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    const char* leftovers[] = {".pendix.conf.saving-a1B2c3", ".pendix.conf.saving-ZZZZZZ"};
    const char* kept[] = {"pendix.conf.backup", "pendix.conf.orig", ".pendix.conf.saving-toolong7",
                          ".pendix.conf.saving-ab", "notes.txt"};
    for (const char* name : leftovers) {
        Write(folder / name, "fullscreen=");
        fs::last_write_time(folder / name, anHourAgo);
    }
    for (const char* name : kept) {
        Write(folder / name, "mine");
        fs::last_write_time(folder / name, anHourAgo);
    }
    Write(folder / ".pendix.conf.saving-Young1", "being written now");

    ASSERT_TRUE(SaveSettings(File, TSwitchSettings{false, false, false, false, {}, {}}, Err));
    for (const char* name : leftovers)
        EXPECT_FALSE(fs::exists(folder / name)) << name;
    for (const char* name : kept)
        EXPECT_EQ(ReadText(folder / name), "mine") << name;
    EXPECT_TRUE(fs::exists(folder / ".pendix.conf.saving-Young1"));
    EXPECT_EQ(Err.str(), "");
}

// XDG_CONFIG_HOME when set to an absolute path, else ~/.config.
TEST_F(Settings, TheFileLivesInTheConfigFolder) {
    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
    const char* oldHome = std::getenv("HOME");
    const std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";
    ::setenv("HOME", "/home/someone", 1);
    const struct {
        std::optional<std::string> Xdg;
        std::string Expected;
    } cases[] = {
        {"/tmp/config", "/tmp/config/pendix/pendix.conf"},
        {std::nullopt, "/home/someone/.config/pendix/pendix.conf"},
        {"", "/home/someone/.config/pendix/pendix.conf"},
        {"relative/config", "/home/someone/.config/pendix/pendix.conf"},
    };
    for (const auto& c : cases) {
        if (c.Xdg)
            ::setenv("XDG_CONFIG_HOME", c.Xdg->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        EXPECT_EQ(SettingsFilePath(), fs::path(c.Expected)) << c.Xdg.value_or("(unset)");
    }
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("HOME");
    EXPECT_EQ(SettingsFilePath(), fs::path());
    oldXdg ? void(::setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1))
           : void(::unsetenv("XDG_CONFIG_HOME"));
    oldHome ? void(::setenv("HOME", savedHome.c_str(), 1)) : void(::unsetenv("HOME"));
}

// The program's steps on a real file: the next start ticks what Start wrote;
// a box an option unticked keeps its remembered value unless the user
// ticked it again; boxes without an option are written as shown.
TEST_F(Settings, StartRemembersTheDialogButNeverTheCommandLine) {
    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
    const std::string savedXdg = oldXdg ? oldXdg : "";
    ::setenv("XDG_CONFIG_HOME", Folder.c_str(), 1);
    ASSERT_TRUE(SaveSettings(File, TSwitchSettings{true, true, false, true, {}, {}}, Err));

    TConfigForm dialog;
    const TRecalledSwitches recalled = RecallSwitches(dialog, Err);
    EXPECT_EQ(SwitchesOf(dialog), (TSwitchSettings{true, true, false, true, {}, {}}));
    TCommandLine options;
    options.Windowed = options.NoShadows = options.NoGLSL = true;
    ApplyCommandLine(options, dialog);
    dialog.CheckBoxGLSL.Checked = true;        // the user ticks GLSL again,
    dialog.CheckBoxReflections.Checked = true; // and reflections, which no option touched
    RememberSwitches(dialog, recalled, options, Err);
    EXPECT_EQ(LoadSettings(File, Err), (TSwitchSettings{true, true, true, true, {}, {}}));
    EXPECT_EQ(Err.str(), "");

    const TSwitchSettings remembered{true, false, true, false, {}, {}};
    for (const auto& [atStart, expected] :
         {std::pair{TSwitchSettings{false, false, false, false, {}, {}},
                    TSwitchSettings{true, false, true, false, {}, {}}},
          std::pair{TSwitchSettings{true, true, true, true, {}, {}},
                    TSwitchSettings{true, true, true, true, {}, {}}}}) {
        TCommandLine all;
        all.Windowed = all.NoShadows = all.NoReflections = all.NoGLSL = true;
        EXPECT_EQ(SwitchesToRemember(remembered, atStart, all), expected);
        EXPECT_EQ(SwitchesToRemember(remembered, atStart, TCommandLine{}), atStart);
    }
    oldXdg ? void(::setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1))
           : void(::unsetenv("XDG_CONFIG_HOME"));
}

} // namespace
