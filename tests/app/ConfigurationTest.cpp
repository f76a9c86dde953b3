// The settings dialog's contents, created and changed without showing it.
#include "app/Pendix_Configuration.h"

#include <gtest/gtest.h>

#include <cstring>

#include <set>
#include <string>
#include <vector>

namespace {

// Builds TConfigForm objects without opening a window and checks their captions, positions, notes
// and key handling against fixed values. Each test makes its own form, because keys and ticks
// change its state. Keys go in through KeyPress and their effect is read back through
// FocusedSwitch, Checked and PendingResult, where 0 means that the dialog stays open. The banner's
// pixels are filled in only when LoadPicture is called.
void ExpectBounds(const TBounds& b, int left, int top, int width, int height) {
    EXPECT_EQ(b.Left, left);
    EXPECT_EQ(b.Top, top);
    EXPECT_EQ(b.Width, width);
    EXPECT_EQ(b.Height, height);
}

TEST(ConfigForm, WindowAndCheckBoxes) {
    TConfigForm form;
    EXPECT_EQ(form.Caption, "Pendix - Configuration");
    EXPECT_EQ(form.ClientWidth, 372);
    EXPECT_EQ(form.ClientHeight, 263);
    struct TBox {
        // Refers to the form's own box instead of copying it, so the list must not outlive the
        // form.
        const TCheckBox& Box;
        const char* Caption;
        TBounds Bounds;
    };
    const std::vector<TBox> boxes = {
        {form.CheckBoxFullScreen, "Fullscreen", {16, 24, 97, 17}},
        {form.CheckBoxShadows, "Realtime shadows", {16, 48, 257, 17}},
        {form.CheckBoxReflections, "Dynamic environment reflections", {16, 96, 201, 17}},
        {form.CheckBoxGLSL, "Use glSlang Fragmentshaders (Pixel Shader 2.0)", {16, 152, 257, 17}},
    };
    for (const TBox& b : boxes) {
        // Failures inside ExpectBounds are reported at the helper's lines; the trace adds which
        // box was being checked.
        SCOPED_TRACE(b.Caption);
        EXPECT_TRUE(b.Box.Checked);
        EXPECT_EQ(b.Box.Caption, b.Caption);
        ExpectBounds(b.Box.Bounds, b.Bounds.Left, b.Bounds.Top, b.Bounds.Width, b.Bounds.Height);
    }
}

// The vectors are compared whole, so the number of lines, the place of each break and the trailing
// spaces all count. The memos are taken from top to bottom, at 64, 112 and 168, which is not the
// order of their numbers.
TEST(ConfigForm, NotesKeepTheirLinesExactly) {
    TConfigForm form;
    EXPECT_EQ(form.Memo3.Lines, (std::vector<std::string>{
                                    "Uses stencil shadow volumes for realtime shadows. It'll slow ",
                                    "down, especially on older systems."}));
    EXPECT_EQ(form.Memo1.Lines,
              (std::vector<std::string>{"Enables dynamic reflections on the cradle's balls. ",
                                        "Impact on performance is very huge, so only enable it",
                                        "if you have a high-end graphics card."}));
    EXPECT_EQ(
        form.Memo2.Lines,
        (std::vector<std::string>{"If you have a graphics card that supports glSlang (Pixel ",
                                  "Shader 2.0) you can enable this option to have higher quality ",
                                  "water reflections and nicer lighting on the cradle's balls."}));
    ExpectBounds(form.Memo3.Bounds, 40, 64, 217, 25);
    ExpectBounds(form.Memo1.Bounds, 40, 112, 217, 33);
    ExpectBounds(form.Memo2.Bounds, 40, 168, 217, 33);
    // Shown with the line breaks where they are stored, not as one paragraph.
    EXPECT_EQ(MemoText(form.Memo1), "Enables dynamic reflections on the cradle's balls. \n"
                                    "Impact on performance is very huge, so only enable it\n"
                                    "if you have a high-end graphics card.");
}

TEST(ConfigForm, GroupImageLabelsAndStart) {
    TConfigForm form;
    EXPECT_EQ(form.GroupBox1.Caption, "Choose settings");
    ExpectBounds(form.GroupBox1.Bounds, 88, 0, 281, 260);
    ExpectBounds(form.Image1.Bounds, 0, 0, 86, 263);
    EXPECT_EQ(form.Start.Caption, "Start");
    EXPECT_TRUE(form.Start.Default);
    EXPECT_EQ(form.Start.ModalResult, 1);
    // The caller has to tell Start from the close box by this value alone.
    EXPECT_NE(ModalResultCancel, ModalResultStart);
    ExpectBounds(form.Start.Bounds, 198, 228, 75, 25);
    ExpectBounds(form.Label1.Bounds, 8, 224, 127, 13);
    ExpectBounds(form.Label2.Bounds, 16, 240, 112, 13);
    EXPECT_EQ(form.Label1.Caption, CreditLine);
    EXPECT_EQ(form.Label2.Caption, WebAddress);
    EXPECT_TRUE(form.Label2.IsLink);
    EXPECT_EQ(ApplicationTitle(), std::string("Pendix - ") + CreditLine);
}

// Two boxes are cleared and two left alone, which shows that each keeps its own state.
TEST(ConfigForm, BoxesCanBeSetWithoutShowing) {
    TConfigForm form;
    form.CheckBoxFullScreen.Checked = false;
    form.CheckBoxGLSL.Checked = false;
    EXPECT_FALSE(form.CheckBoxFullScreen.Checked);
    EXPECT_FALSE(form.CheckBoxGLSL.Checked);
    EXPECT_TRUE(form.CheckBoxShadows.Checked);
    EXPECT_TRUE(form.CheckBoxReflections.Checked);
}

// The dialog from the keyboard: Tab walks the switches in the order shown and
// then Start, round again, and Shift+Tab the other way; Space toggles the
// focused switch only, or presses Start; Enter is Start wherever the focus
// is; Esc is the close box.
TEST(ConfigForm, TheKeyboardReachesEverySwitchAndBothEnds) {
    TConfigForm form;
    // The nullptr stands for Start: while the button has the focus, no switch has it.
    const TCheckBox* order[] = {&form.CheckBoxFullScreen, &form.CheckBoxShadows,
                                &form.CheckBoxReflections, &form.CheckBoxGLSL, nullptr};
    for (int round = 0; round < 2; ++round)
        for (const TCheckBox* expected : order) {
            // Checked before the key is sent, so the first pass also proves that a new form starts
            // on the first switch. Ten Tabs over five stops end there again.
            EXPECT_EQ(form.FocusedSwitch(), expected) << "round " << round;
            form.KeyPress('\t');
        }
    EXPECT_EQ(form.PendingResult(), 0) << "Tab never closes the dialog";
    // Shift+Tab walks the same order backwards: from the first switch to
    // Start, then GLSL ... round again.
    const TShiftState shift{.Shift = true};
    for (int round = 0; round < 2; ++round)
        for (int stop = 4; stop >= 0; --stop) {
            // Here the key comes before the check: the first Shift+Tab leaves the first switch and
            // must land on stop 4, Start.
            form.KeyPress('\t', shift);
            EXPECT_EQ(form.FocusedSwitch(), order[stop]) << "back, round " << round;
        }
    form.KeyPress('\t', shift);
    form.KeyPress('\t');
    EXPECT_EQ(form.FocusedSwitch(), order[0]) << "Tab undoes Shift+Tab";
    EXPECT_EQ(form.PendingResult(), 0);

    // Covers the four switches only, since Space on the fifth stop would press Start. Each focus
    // gets a new dialog, so no earlier toggle carries over.
    for (int focus = 0; focus < 4; ++focus) {
        TConfigForm dialog;
        for (int tab = 0; tab < focus; ++tab)
            dialog.KeyPress('\t');
        dialog.KeyPress(' ');
        for (int box = 0; box < 4; ++box) {
            TCheckBox* const boxes[] = {&dialog.CheckBoxFullScreen, &dialog.CheckBoxShadows,
                                        &dialog.CheckBoxReflections, &dialog.CheckBoxGLSL};
            // With the focus on switch 2, boxes 0, 1 and 3 must stay ticked and only box 2 be
            // cleared.
            EXPECT_EQ(boxes[box]->Checked, box != focus) << "Space at " << focus;
        }
        dialog.KeyPress(' ');
        EXPECT_TRUE(dialog.FocusedSwitch()->Checked) << "Space again ticks it again";
        EXPECT_EQ(dialog.PendingResult(), 0);
    }

    // Four Tabs and a Space press Start without Enter. In "\t \x1b" the Space has already toggled
    // a switch, and Esc must still cancel. "x1" holds no key the dialog acts on, so the result
    // stays 0.
    const struct {
        const char* Keys;
        int Result;
    } closing[] = {{"\r", ModalResultStart},        {"\t\t\r", ModalResultStart},
                   {"\t\t\t\t ", ModalResultStart}, {"\x1b", ModalResultCancel},
                   {"\t \x1b", ModalResultCancel},  {"x1", 0}};
    for (const auto& c : closing) {
        TConfigForm dialog;
        for (const char* key = c.Keys; *key; ++key)
            dialog.KeyPress(*key);
        // Prints the length because most of these keys are invisible: "\t\t\t\t " shows up as 5.
        EXPECT_EQ(dialog.PendingResult(), c.Result) << "keys of length " << std::strlen(c.Keys);
    }
}

} // namespace

namespace {

// The banner is built into the program at build time and decoded without GL.
TEST(ConfigForm, PictureIsTheEmbeddedBanner) {
    TConfigForm form;
    EXPECT_TRUE(form.Image1.RGB.empty()); // nothing decoded until asked
    form.LoadPicture();
    EXPECT_EQ(form.Image1.PictureWidth, 86);
    EXPECT_EQ(form.Image1.PictureHeight, 263);
    ExpectBounds(form.Image1.Bounds, 0, 0, 86, 263);
    // Three bytes per pixel and no padding between rows: 86 * 263 * 3 = 67854. A wrong size ends
    // the test before the colours are counted.
    ASSERT_EQ(form.Image1.RGB.size(), std::size_t(86 * 263 * 3));
    // A drawn picture, not a flat fill: many distinct colours.
    std::set<int> colours;
    for (std::size_t i = 0; i + 2 < form.Image1.RGB.size(); i += 3) {
        // Packs a pixel's three bytes into one number, so 0x12, 0x34, 0x56 become 0x123456, and
        // the set keeps each colour once.
        colours.insert(form.Image1.RGB[i] << 16 | form.Image1.RGB[i + 1] << 8 |
                       form.Image1.RGB[i + 2]);
    }
    EXPECT_GT(colours.size(), 100u);
}

} // namespace
