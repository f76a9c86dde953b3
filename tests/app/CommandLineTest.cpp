// The command line: each option reaching its switch and the dialog's boxes,
// --help and --version with status 0, unknown options and stray arguments
// with status 2, the reason and a pointer to --help on stderr.
#include "app/CommandLine.h"

#include "app/Pendix_Configuration.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs ParseCommandLine on in-memory argument lists and compares the switches, exit status and
// captured text with what each table row expects. Parse adds the program name and collects both
// streams in a TRun, so each case starts from fresh state and no process is launched. The parsed
// options are then checked directly, or handed on to ChooseHostWindow for the host window and to
// ApplyCommandLine for the dialog's boxes.
struct TRun {
    TParsedCommandLine Parsed;
    std::string Out, Err;
};

// Takes the list by value because the program name is inserted in front, where the parser expects
// argv[0]. {"--max-fps", "0"} thus arrives as three arguments. Only the pointers are copied; the
// texts must outlive the call, as the literals used here do.
TRun Parse(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "pendix");
    std::ostringstream out, err;
    TRun run;
    run.Parsed = ParseCommandLine(int(arguments.size()), arguments.data(), out, err);
    run.Out = out.str();
    run.Err = err.str();
    return run;
}

// Compares member by member, so a switch added to TCommandLine has to be added here too before the
// table below can check it. Exact comparison suits DemoInterval because the table's 20 has an
// exact float value.
bool Same(const TCommandLine& a, const TCommandLine& b) {
    return a.SkipDialog == b.SkipDialog && a.Windowed == b.Windowed && a.NoShadows == b.NoShadows &&
           a.NoReflections == b.NoReflections && a.NoGLSL == b.NoGLSL && a.NoSound == b.NoSound &&
           a.Demo == b.Demo && a.AutoQuality == b.AutoQuality && a.TargetFps == b.TargetFps &&
           a.MaxFps == b.MaxFps && a.DemoInterval == b.DemoInterval &&
           a.KeepScreenOn == b.KeepScreenOn && a.Still == b.Still && a.WindowId == b.WindowId &&
           a.Root == b.Root && a.ShowFps == b.ShowFps;
}

// Expected names only the members an option changes and leaves the rest at their defaults, so each
// row also checks that no other compared switch moved. Values are tried both as a separate word
// and after "=", window ids in decimal and hexadecimal: "0x2a" must give 42.
TEST(CommandLineTest, EachOptionReachesItsSwitch) {
    struct {
        std::vector<const char*> Arguments;
        TCommandLine Expected;
    } cases[] = {
        {{}, {}},
        {{"--skip-dialog"}, {.SkipDialog = true}},
        {{"--windowed"}, {.Windowed = true}},
        {{"--no-shadows"}, {.NoShadows = true}},
        {{"--no-reflections"}, {.NoReflections = true}},
        {{"--no-glsl"}, {.NoGLSL = true}},
        {{"--no-sound"}, {.NoSound = true}},
        {{"--demo"}, {.Demo = true}},
        {{"--no-sound", "--skip-dialog", "--no-glsl"},
         {.SkipDialog = true, .NoGLSL = true, .NoSound = true}},
        {{"--quality", "full"}, {.AutoQuality = false}},
        {{"--quality=auto"}, {.AutoQuality = true}},
        {{"--target-fps", "45"}, {.TargetFps = 45}},
        {{"--max-fps", "0"}, {.MaxFps = 0}},
        {{"--max-fps", "144", "--quality", "auto", "--target-fps", "1"},
         {.AutoQuality = true, .TargetFps = 1, .MaxFps = 144}},
        {{"--demo-interval", "20"}, {.DemoInterval = 20}},
        {{"--keep-screen-on"}, {.KeepScreenOn = true}},
        {{"--still"}, {.Still = true}},
        {{"--window-id", "4194311"}, {.WindowId = 4194311}},
        {{"--window-id", "0x400007"}, {.WindowId = 0x400007}},
        {{"--window-id=0X1c"}, {.WindowId = 0x1c}},
        {{"--root"}, {.Root = true}},
        {{"--fps"}, {.ShowFps = true}},
        // the screensaver daemon's single-dash spellings
        {{"-root", "-fps"}, {.Root = true, .ShowFps = true}},
        {{"-window-id", "0x2a", "--no-shadows"}, {.NoShadows = true, .WindowId = 42}},
    };
    for (const auto& c : cases) {
        const TRun run = Parse(c.Arguments);
        SCOPED_TRACE(c.Arguments.empty() ? "no options" : c.Arguments[0]);
        EXPECT_FALSE(run.Parsed.ExitStatus);
        EXPECT_TRUE(Same(run.Parsed.Options, c.Expected));
        // Joining the two streams makes one check enough: text on either of them fails a valid
        // command line.
        EXPECT_EQ(run.Out + run.Err, "");
    }
}

TEST(CommandLineTest, HelpAndVersionPrintOnStdoutAndExitZero) {
    for (const char* help : {"--help", "-h"}) {
        const TRun run = Parse({help});
        EXPECT_EQ(run.Parsed.ExitStatus, 0) << help;
        EXPECT_NE(run.Out.find("Usage: pendix [OPTIONS]"), std::string::npos) << run.Out;
        for (const char* option :
             {"--skip-dialog",   "--windowed",  "--no-shadows", "--no-reflections",
              "--no-glsl",       "--no-sound",  "--demo",       "--quality",
              "--target-fps",    "--max-fps",   "--version",    "--keep-screen-on",
              "--still",         "--window-id", "--root",       "--fps",
              "--demo-interval", "-root",       "F11",          "Space"})
            EXPECT_NE(run.Out.find(option), std::string::npos) << option;
        EXPECT_EQ(run.Err, "");
    }
    const TRun version = Parse({"--version"});
    EXPECT_EQ(version.Parsed.ExitStatus, 0);
    // Compares the whole output, so extra text or a missing newline fails. The std::string comes
    // first because two character pointers cannot be added with +.
    EXPECT_EQ(version.Out, std::string("pendix ") + PENDIX_VERSION + "\n");
    EXPECT_EQ(version.Err, "");
}

// Several rows sit just outside a limit: 0 and 241 around the frame rates 1 to 240, and
// 0x123456789, which needs 33 bits. Others check that a number must fill its whole word, with no
// leading space, sign or trailing letters for a window id.
TEST(CommandLineTest, UnknownOptionsAndStrayArgumentsExitTwoWithAPointerToHelp) {
    const std::vector<std::vector<const char*>> cases = {
        {"--bogus"},
        {"-x"},
        {"stray"},
        {"--skip-dialog", "stray"},
        {"--windowed=yes-please"},
        {"--skip"}, // no abbreviations
        {"--quality", "medium"},
        {"--quality"},
        {"--target-fps", "0"},
        {"--target-fps", "241"},
        {"--target-fps", "fast"},
        {"--max-fps", "-1"},
        {"--max-fps", "1e9"},
        {"--max-fps"},
        {"--window-id"},
        {"--window-id", "0"},
        {"--window-id", "0x"},
        {"--window-id", "-5"},
        {"--window-id", "12abc"},
        {"--window-id", "0x123456789"},
        {"--window-id", " 7"},
        {"--demo-interval", "1"},
        {"--demo-interval", "fast"},
        {"-roots"},
        {"--window-id", "5", "-fpsx"}, // only the whole single-dash words
    };
    for (const auto& arguments : cases) {
        const TRun run = Parse(arguments);
        // In each row the last word is the offending one, or the option whose value is missing, so
        // it identifies the case. A row must therefore not be empty.
        SCOPED_TRACE(arguments.back());
        EXPECT_EQ(run.Parsed.ExitStatus, 2);
        EXPECT_EQ(run.Out, "");
        const std::size_t reasonEnd = run.Err.find('\n');
        // Stops here if there is no newline: npos + 1 wraps round to 0, and the pointer check
        // below would then compare the whole text instead of the second line.
        ASSERT_NE(reasonEnd, std::string::npos) << run.Err;
        EXPECT_EQ(run.Err.rfind("pendix: ", 0), 0u) << run.Err;
        // The prefix is 8 characters long, so a newline at index 8 would mean an empty reason.
        EXPECT_GT(reasonEnd, std::string("pendix: ").size()) << "a reason: " << run.Err;
        EXPECT_EQ(run.Err.substr(reasonEnd + 1), "Try 'pendix --help' for more information.\n");
        EXPECT_EQ(run.Err.find("Usage:"), std::string::npos) << "not the whole help: " << run.Err;
    }
}

// The reason names what was given and the range as a person writes it.
TEST(CommandLineTest, ANumberOutOfRangeOrNoNumberSaysWhatAndTheRange) {
    // A number out of range is repeated bare, while text that does not parse is put in quotes.
    // "2.5" counts as the latter for --target-fps, which takes whole numbers, and "-1" after
    // --max-fps is read as its value, not as another option.
    const std::vector<std::pair<std::vector<const char*>, std::string>> cases = {
        {{"--demo-interval", "1"}, "pendix: --demo-interval: 1 is not from 2 to 600 seconds"},
        {{"--demo-interval", "fast"},
         "pendix: --demo-interval: \"fast\" is not a number from 2 to 600 seconds"},
        {{"--target-fps", "abc"},
         "pendix: --target-fps: \"abc\" is not a whole number from 1 to 240"},
        {{"--target-fps", "2.5"},
         "pendix: --target-fps: \"2.5\" is not a whole number from 1 to 240"},
        {{"--target-fps", "241"}, "pendix: --target-fps: 241 is not from 1 to 240"},
        {{"--max-fps", "-1"}, "pendix: --max-fps: -1 is not from 0 to 1000"},
    };
    for (const auto& [arguments, reason] : cases) {
        const TRun run = Parse(arguments);
        EXPECT_EQ(run.Parsed.ExitStatus, 2);
        EXPECT_EQ(run.Err.substr(0, run.Err.find('\n')), reason);
    }
    // The interval does accept a fraction; 2.5 is exact in binary, so plain equality holds.
    EXPECT_EQ(Parse({"--demo-interval", "2.5"}).Parsed.Options.DemoInterval, 2.5f);
}

// The rows fix the precedence: --window-id beats the variable, and a usable variable beats --root.
// An unusable variable is complained about and then passed over, so --root still takes effect.
// 31457285 is 0x1e00005 in decimal, so both notations are covered for the variable.
TEST(CommandLineTest, TheHostWindowComesFromTheIdTheVariableOrTheRoot) {
    struct {
        std::vector<const char*> Arguments;
        // Handed straight to ChooseHostWindow, with nullptr for an unset variable, so the test
        // neither reads nor changes the real environment.
        const char* Environment;
        THostWindowChoice Expected;
        bool Complaint;
    } cases[] = {
        {{}, nullptr, {}, false},
        {{}, "0x1e00005", {.Host = true, .Id = 0x1e00005}, false},
        {{"--root"}, nullptr, {.Host = true, .Root = true}, false},
        {{"-root"}, "31457285", {.Host = true, .Id = 31457285}, false},
        {{"--window-id", "77"}, "0x1e00005", {.Host = true, .Id = 77}, false},
        {{"--root"}, "not-a-window", {.Host = true, .Root = true}, true},
        {{}, "", {}, false}, // an empty variable: as if unset
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Environment ? c.Environment : "(no variable)");
        std::ostringstream err;
        const TRun run = Parse(c.Arguments);
        ASSERT_FALSE(run.Parsed.ExitStatus);
        const THostWindowChoice choice = ChooseHostWindow(run.Parsed.Options, c.Environment, err);
        EXPECT_EQ(choice.Host, c.Expected.Host);
        EXPECT_EQ(choice.Root, c.Expected.Root);
        EXPECT_EQ(choice.Id, c.Expected.Id);
        // Compares two truth values, so a missing complaint fails just as an unwanted one does.
        EXPECT_EQ(err.str().find("XSCREENSAVER_WINDOW") != std::string::npos, c.Complaint)
            << err.str();
    }
}

TEST(CommandLineTest, OptionsUntickOnlyTheirOwnBoxes) {
    TConfigForm untouched;
    ApplyCommandLine(Parse({"--skip-dialog", "--no-sound"}).Parsed.Options, untouched);
    for (const TCheckBox* box : {&untouched.CheckBoxFullScreen, &untouched.CheckBoxShadows,
                                 &untouched.CheckBoxReflections, &untouched.CheckBoxGLSL})
        EXPECT_TRUE(box->Checked) << box->Caption;
    struct {
        const char* Option;
        // A pointer to member lets one row pick the same box out of whichever dialog is being
        // checked.
        TCheckBox TConfigForm::*Box;
    } cases[] = {{"--windowed", &TConfigForm::CheckBoxFullScreen},
                 {"--no-shadows", &TConfigForm::CheckBoxShadows},
                 {"--no-reflections", &TConfigForm::CheckBoxReflections},
                 {"--no-glsl", &TConfigForm::CheckBoxGLSL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Option);
        TConfigForm dialog;
        ApplyCommandLine(Parse({c.Option}).Parsed.Options, dialog);
        // Goes through all four boxes for each option, sixteen checks in all: the option's own box
        // must be unticked and the other three still ticked.
        for (const auto& other : cases)
            EXPECT_EQ((dialog.*other.Box).Checked, other.Box != c.Box) << other.Option;
    }
}

} // namespace
