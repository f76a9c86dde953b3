// The text over the view on the real frame: the corner line after a key (lower
// left), the key list on F1 (upper left) and the frame rate of -fps (upper
// right) each change pixels only in their own part of the view and none of the
// GL state the frame leaves; the corner line is gone after 2 s and the key
// list after a second F1, leaving the frame as it was.
#include "app/Pendix_MainForm.h"
#include "tests/app/WindowedDialog.h"
#include "tests/helpers/FrameProbe.h"
#include "tests/helpers/GLStateSnapshot.h"
#include "toy/ViewControls.h"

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
