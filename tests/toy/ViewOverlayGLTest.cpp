// The text over the view on the real frame: the corner line after a key (lower
// left), the key list on F1 (upper left) and the frame rate of -fps (upper
// right) each change pixels only in their own part of the view and none of the
// GL state the frame leaves; the corner line is gone after 2 s and the key
// list after a second F1, leaving the frame as it was.
#include "app/Pendix_MainForm.h"
#include "tests/app/WindowedDialog.h"
#include "tests/helpers/FrameProbe.h"
#include "tests/helpers/GLStateSnapshot.h"
#include "toy/PhysicsPanel.h"
#include "toy/ViewControls.h"
#include "toy/ViewOverlay.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr int Width = 800, Height = 600;

using ViewOverlay = TWindowedDialog;

struct TDifferences {
    int Inside = 0, Outside = 0;
};

// Pixels differing by more than a rounding step inside the part of the view
// (window pixels, y down) and outside it.
TDifferences CountDifferences(const TPixels& a, const TPixels& b, int left, int top, int right,
                              int bottom) {
    TDifferences d;
    for (int y = 0; y < a.Height; ++y) {
        const int down = a.Height - 1 - y;
        for (int x = 0; x < a.Width; ++x) {
            if (a.Difference(b, x, y) > 6) {
                const bool inside = x >= left && x < right && down >= top && down < bottom;
                (inside ? d.Inside : d.Outside) += 1;
            }
        }
    }
    return d;
}

TEST_F(ViewOverlay, EachTextChangesOnlyItsPartOfTheView) {
    struct {
        const char* Name;
        std::function<void(TForm1&)> Show, Hide;
        int Left, Top, Right, Bottom;
    } cases[] = {
        {"corner line after 'a'", [](TForm1& f) { f.FormKeyPress('a'); },
         [](TForm1& f) { ViewAfterFrame(f.Handle(), 2.1f, true); }, 0, Height / 2, Width / 2,
         Height},
        {"key list on F1", [](TForm1& f) { ViewFunctionKey(f.Handle(), 1); },
         [](TForm1& f) { ViewFunctionKey(f.Handle(), 1); }, 0, 0, Width / 2, Height},
        {"frame rate", [](TForm1&) { SetViewOptions({.ShowFps = true}); },
         [](TForm1&) { SetViewOptions({}); }, Width / 2, 0, Width, Height / 2},
    };
    SetViewOptions({});
    TForm1 form(Width, Height);
    form.Show();
    for (int i = 0; i < 30; ++i) { // until the balls' reflections settle
        ASSERT_TRUE(form.DrawFrame());
    }
    const TPixels without = ReadBackBuffer(Width, Height);
    const auto state = GLStateSnapshot();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Show(form);
        ASSERT_TRUE(form.DrawFrame()); // ImGui sizes a self-sizing window in its first frame
        ASSERT_TRUE(form.DrawFrame());
        const TDifferences shown = CountDifferences(without, ReadBackBuffer(Width, Height), c.Left,
                                                    c.Top, c.Right, c.Bottom);
        EXPECT_EQ(GLStateDifferences(state, GLStateSnapshot()), "");
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        EXPECT_EQ(shown.Outside, 0);
        EXPECT_GT(shown.Inside, 300);
        c.Hide(form);
        ASSERT_TRUE(form.DrawFrame());
        const TDifferences hidden = CountDifferences(without, ReadBackBuffer(Width, Height), c.Left,
                                                     c.Top, c.Right, c.Bottom);
        EXPECT_EQ(hidden.Inside + hidden.Outside, 0);
    }
}

} // namespace

namespace {

// With the physics panel open at its place in the upper left, F1's key list
// moves to the upper right: F1 then changes no pixel of the left half, where
// the panel is, and the key list is still drawn (in the right half).
TEST_F(ViewOverlay, TheKeyListKeepsClearOfTheOpenPanel) {
    SetViewOptions({});
    TForm1 form(Width, Height);
    form.Show();
    form.FormKeyPress('p');
    ASSERT_TRUE(PhysicsPanelOpen());
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(form.DrawFrame());
    }
    const TPixels withPanel = ReadBackBuffer(Width, Height);
    ViewFunctionKey(form.Handle(), 1);
    ASSERT_TRUE(form.DrawFrame());
    ASSERT_TRUE(form.DrawFrame());
    const TDifferences keys =
        CountDifferences(withPanel, ReadBackBuffer(Width, Height), Width / 2, 0, Width, Height);
    EXPECT_EQ(keys.Outside, 0) << "the key list was drawn over the panel's half";
    EXPECT_GT(keys.Inside, 300);
    ViewFunctionKey(form.Handle(), 1);
    form.FormKeyPress('p');
}

// The side chosen for the key list from where the panel is.
TEST(KeyListSide, OppositeThePanelsMiddle) {
    const struct {
        bool Open;
        TPanelRect Panel;
        bool Right;
    } cases[] = {
        {false, {10, 10, 300, 400}, false},
        {true, {10, 10, 300, 400}, true},
        {true, {600, 10, 300, 400}, false}, // dragged to the right
        {true, {0, 0, 0, 0}, false},        // open, not drawn yet
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeyListOnTheRight(float(Width), c.Open, c.Panel), c.Right) << c.Panel.Left;
    }
}

} // namespace
