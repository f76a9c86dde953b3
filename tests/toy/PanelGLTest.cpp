// The physics panel over the real frame, on the real driver under X: 'p' shows
// and hides it, it changes no pixel outside its window and none of the GL
// state the frame leaves, and its plot's curves move once balls are lifted.
#include "app/Pendix_MainForm.h"
#include "tests/app/WindowedDialog.h"
#include "tests/helpers/FrameProbe.h"
#include "tests/helpers/GLStateSnapshot.h"
#include "toy/PhysicsPanel.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <chrono>

namespace {

constexpr int Width = 800, Height = 600;

using Panel = TWindowedDialog;

struct TDifferences {
    int Inside = 0, Outside = 0;
};

// Pixels differing by more than a rounding step, inside the rectangle (window
// pixels, y down, one pixel of margin for its antialiased edge) and outside it.
TDifferences CountDifferences(const TPixels& a, const TPixels& b, const TPanelRect& r) {
    TDifferences d;
    for (int y = 0; y < a.Height; ++y) {
        const int down = a.Height - 1 - y;
        for (int x = 0; x < a.Width; ++x) {
            if (a.Difference(b, x, y) <= 6) {
                continue;
            }
            const bool inside = x >= r.Left - 1 && x <= r.Left + r.Width + 1 && down >= r.Top - 1 &&
                                down <= r.Top + r.Height + 1;
            (inside ? d.Inside : d.Outside) += 1;
        }
    }
    return d;
}

// The real loop (events, frame, physics, the plot's samples) for at least
// that many frames and seconds (the physics follows the wall clock).
void RunFor(TForm1& form, int frames, double seconds) {
    const auto start = std::chrono::steady_clock::now();
    for (int n = 0;
         n < frames ||
         std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds;
         ++n) {
        ASSERT_TRUE(form.RunOnce());
    }
}

TEST_F(Panel, PanelKeyShowsItOverTheFrameChangingNothingOutsideIt) {
    TForm1 form(Width, Height);
    form.Show();
    // The balls reflect each other's reflections: six turns of the cube maps
    // (one ball a frame) until the reflections no longer change.
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(form.DrawFrame());
    }
    const TPixels without = ReadBackBuffer(Width, Height);
    const auto stateWithout = GLStateSnapshot();
    EXPECT_FALSE(PhysicsPanelOpen()) << "closed at start";

    form.FormKeyPress('p');
    ASSERT_TRUE(PhysicsPanelOpen());
    ASSERT_TRUE(form.DrawFrame()); // ImGui sizes a self-sizing window in its first frame
    ASSERT_TRUE(form.DrawFrame());
    const TPixels with = ReadBackBuffer(Width, Height);
    EXPECT_EQ(GLStateDifferences(stateWithout, GLStateSnapshot()), "");
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    const TPanelRect rect = PhysicsPanelRect();
    ASSERT_GT(rect.Width, 100);
    ASSERT_GT(rect.Height, 100);
    EXPECT_LE(rect.Left + rect.Width, Width);
    EXPECT_LE(rect.Top + rect.Height, Height);
    const TDifferences d = CountDifferences(without, with, rect);
    EXPECT_EQ(d.Outside, 0);
    EXPECT_GT(d.Inside, int(rect.Width * rect.Height) / 4);

    form.FormKeyPress('p');
    EXPECT_FALSE(PhysicsPanelOpen());
    ASSERT_TRUE(form.DrawFrame());
    const TDifferences closed = CountDifferences(without, ReadBackBuffer(Width, Height), rect);
    EXPECT_EQ(closed.Inside + closed.Outside, 0) << "closed, the frame is the one without it";
}

TEST_F(Panel, PlotCurvesMoveAfterALift) {
    TForm1 form(Width, Height);
    form.Show();
    form.FormKeyPress('p');
    RunFor(form, 20, 1.0);
    ASSERT_TRUE(form.DrawFrame());
    const TPanelRect plot = PhysicsPanelPlotRect();
    ASSERT_GT(plot.Width, 100);
    ASSERT_GT(plot.Height, 50);
    const TPixels atRest = ReadBackBuffer(Width, Height);

    form.FormKeyPress('2');
    RunFor(form, 40, 1.5); // the impact comes 0.9 s after the lift (the physics runs at 2x)
    ASSERT_TRUE(form.DrawFrame());
    const TPixels swinging = ReadBackBuffer(Width, Height);
    // Only inside the plot's frame: the figures beside it change too, and a
    // cradle at rest draws its curves on the frame's bottom edge.
    const TPanelRect inner{plot.Left + 2, plot.Top + 2, plot.Width - 4, plot.Height - 4};
    int moved = 0;
    for (int down = int(inner.Top); down < int(inner.Top + inner.Height); ++down) {
        for (int x = int(inner.Left); x < int(inner.Left + inner.Width); ++x) {
            moved += atRest.Difference(swinging, x, Height - 1 - down) > 30;
        }
    }
    EXPECT_GT(moved, 100) << "pixels inside the plot that changed";
}

} // namespace
