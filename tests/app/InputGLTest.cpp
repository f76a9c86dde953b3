// Input through the main window's real handlers after a real frame: the keys,
// right-button turning with the cursor's wrap-around, the wheel, idle turning,
// and grabbing a ball or a rope with the left button, including a drag that
// sends the impulse through the row.
#include "app/Pendix_Configuration.h"
#include "app/Pendix_MainForm.h"
#include "frame/FrameQuality.h"
#include "physics/BodyState.h"
#include "physics/Grabbing.h"
#include "physics/Newton.h"
#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "tests/app/WindowedDialog.h"
#include "tests/helpers/FrameProbe.h"
#include "toy/ToyControls.h"
#include "toy/ViewControls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Input : TWindowedDialog {
    std::unique_ptr<TForm1> Form;

    void SetUp() override {
        TWindowedDialog::SetUp();
        Form = std::make_unique<TForm1>();
        Form->Show();
        ASSERT_TRUE(Form->DrawFrame());
    }
    void TearDown() override {
        Form.reset();
        TWindowedDialog::TearDown();
    }

    // Client coordinates (y downwards) of a model-space point in the last frame.
    void ClientPoint(const TVector3f& p, int& x, int& y) const {
        const TWindowPoint w = ProjectToWindow(p);
        int width = 0, height = 0;
        GetClientSize(Form->Handle(), width, height);
        x = int(std::lround(w.X));
        y = height - int(std::lround(w.Y));
    }
    void PressAt(const TVector3f& p) {
        int x, y;
        ClientPoint(p, x, y);
        Form->FormMouseDown(TMouseButton::Left, {}, x, y);
    }
    const NewtonBody* Ball(int i) const { return Cradle.Balls[std::size_t(i)]->Body; }
    // Real passes of the loop for this much wall-clock time.
    void RunFor(uint32_t milliseconds) {
        const uint32_t start = GetTickCount32();
        while (GetTickCount32() - start < milliseconds) {
            ASSERT_TRUE(Form->RunOnce());
        }
    }
};

// Every ball's and rope's matrix.
std::vector<float> Poses() {
    std::vector<float> poses;
    std::vector<const NewtonBody*> bodies;
    for (const auto& ball : Cradle.Balls)
        bodies.push_back(ball->Body);
    for (const auto& rope : Cradle.Ropes)
        bodies.push_back(rope->Body);
    for (const NewtonBody* body : bodies) {
        TMatrix4f m;
        NewtonBodyGetMatrix(body, m);
        poses.insert(poses.end(), m.m, m.m + 16);
    }
    return poses;
}

struct TSwitches {
    bool ShowShadowVolumes, AnimateLight, UseShadows, AutoRotate, UseGLSL, UseReflections;
    bool operator==(const TSwitches&) const = default;
};

TSwitches Switches() {
    return {ShowShadowVolumes, AnimateLight, UseShadows, AutoRotate, UseGLSL, UseReflections};
}

// Each key from the same start: lower-case letters act, 'r' sets (never
// clears) the turning, capitals and other characters change nothing. (Without
// the shader programs 'g' does nothing: the no-GLSL end-to-end run shows it.)
TEST_F(Input, KeysSwitchExactlyTheirFlag) {
    const TSwitches start = {false, false, true, false, false, true};
    const struct {
        char Key;
        TSwitches Expected;
    } cases[] = {
        {'d', {true, false, true, false, false, true}},
        {'a', {false, true, true, false, false, true}},
        {'s', {false, false, false, false, false, true}},
        {'r', {false, false, true, true, false, true}},
        {'c', {false, false, true, false, false, false}},
        {'g', {false, false, true, false, true, true}}, // the programs were built
        {'D', start},
        {'A', start},
        {'S', start},
        {'R', start},
        {'G', start},
        {'C', start},
        {'x', start},
        {' ', start},
        {13, start},
    };
    for (const auto& c : cases) {
        ShowShadowVolumes = AnimateLight = AutoRotate = UseGLSL = false;
        UseShadows = UseReflections = true;
        Form->FormKeyPress(c.Key);
        EXPECT_TRUE(Switches() == c.Expected) << "key " << int(c.Key);
        EXPECT_FALSE(Form->IsClosed());
    }
    AutoRotate = true;
    Form->FormKeyPress('r');
    EXPECT_TRUE(AutoRotate);
    Form->FormKeyPress(27);
    EXPECT_TRUE(Form->IsClosed());
}

// Right-button turning reads the real cursor: 4 pixels right turn 1 degree
// about y, 4 down 1 about x. Past an edge the cursor jumps to the other side
// (in a corner the vertical jump comes last, from the position read first),
// and that jump does not turn the view.
TEST_F(Input, RightButtonTurnsAndTheCursorWrapsWithoutTurning) {
    int left, top, width, height;
    GetWindowOuterPosition(Form->Handle(), left, top);
    GetClientSize(Form->Handle(), width, height);
    const TShiftState right{.Right = true};
    const struct {
        int X, Y;               // where the cursor is moved, relative to the window
        int WrappedX, WrappedY; // where the handler leaves it
        float TurnX, TurnY;     // degrees added by the move
    } cases[] = {
        {404, 300, 404, 300, 0, 1},
        {404, 304, 404, 304, 1, 0},
        {10, 304, width - 17, 304, 0, -98.5f},
        {width - 10, 304, 17, 304, 0, (width - 10 - (width - 17)) * 0.25f},
        {17, 30, 17, height - 17, (30 - 304) * 0.25f, 0},
        {17, height - 10, 17, 37, (height - 10 - (height - 17)) * 0.25f, 0},
        {5, 20, 5, height - 17, (20 - 37) * 0.25f, (5 - 17) * 0.25f},
    };
    SetCursorScreenPos(left + 400, top + 300);
    Form->FormMouseMove({}, 400, 300); // no button: only remembers the cursor
    for (const auto& c : cases) {
        const TVector3f before = CameraRotation;
        SetCursorScreenPos(left + c.X, top + c.Y);
        Form->FormMouseMove(right, c.X, c.Y);
        const TPoint cursor = GetCursorScreenPos();
        EXPECT_EQ(cursor.X, left + c.WrappedX) << c.X << "," << c.Y;
        EXPECT_EQ(cursor.Y, top + c.WrappedY) << c.X << "," << c.Y;
        EXPECT_NEAR(CameraRotation.x - before.x, c.TurnX, 1e-3) << c.X << "," << c.Y;
        EXPECT_NEAR(CameraRotation.y - before.y, c.TurnY, 1e-3) << c.X << "," << c.Y;
        // The motion the jump itself reports turns nothing.
        const TVector3f afterJump = CameraRotation;
        Form->FormMouseMove(right, c.WrappedX, c.WrappedY);
        EXPECT_EQ(CameraRotation.x, afterJump.x);
        EXPECT_EQ(CameraRotation.y, afterJump.y);
    }
}

// The wheel zooms by 0.01 per unit without limits; idle time starts the slow
// turning with the cursor hidden, and any mouse movement stops it at once.
TEST_F(Input, WheelZoomsAndIdleTurningStopsOnMouseMovement) {
    Form->FormMouseWheel({}, 120, 0, 0);
    EXPECT_NEAR(CameraDistance, -43.8f, 1e-4);
    Form->FormMouseWheel({}, 120 * 50, 0, 0);
    EXPECT_NEAR(CameraDistance, 16.2f, 1e-3);

    IdleSeconds = 0;
    AutoRotate = false;
    const float y0 = CameraRotation.y;
    EXPECT_FALSE(AdvanceFrameClocks(1.0f));
    EXPECT_FALSE(AutoRotate);
    EXPECT_TRUE(AdvanceFrameClocks(0.5f));
    EXPECT_TRUE(AutoRotate);
    EXPECT_NEAR(CameraRotation.y, y0 + 2.5f, 1e-4);
    Form->FormMouseMove({}, 10, 10);
    EXPECT_FALSE(AutoRotate);
    EXPECT_EQ(IdleSeconds, 0.0f);
}

// A press over ball 0 grabs it, over a rope that rope, on the sky nothing;
// the release gives the body gravity back. The right button clears Grabbing.
TEST_F(Input, LeftPressGrabsTheBodyUnderTheCursor) {
    PressAt(BodyPosition(Ball(0)));
    EXPECT_TRUE(Grabbing);
    EXPECT_EQ(GrabbedBody, Ball(0));
    Form->FormMouseUp(TMouseButton::Left, {}, 0, 0);
    EXPECT_EQ(GrabbedBody, nullptr);

    // The last element's rope on the viewer's side (z = +3), at its middle.
    const TPendixRope& rope = *Cradle.Ropes[8];
    PressAt(BodyPosition(rope.Body));
    EXPECT_EQ(GrabbedBody, rope.Body);
    Form->FormMouseDown(TMouseButton::Right, {}, 0, 0);
    EXPECT_FALSE(Grabbing);
    EXPECT_EQ(GrabbedBody, rope.Body); // held until the left button is released
    Form->FormMouseUp(TMouseButton::Left, {}, 0, 0);

    Form->FormMouseDown(TMouseButton::Left, {}, 5, 5);
    EXPECT_FALSE(Grabbing);
    EXPECT_EQ(GrabbedBody, nullptr);
}

// At the cheapest level the 3D view is drawn at half the window's size and
// stretched over it; the cursor still picks the ball under it. Where each
// ball is on the screen comes from a full frame, so a picking ray taken
// through the small view's viewport or projection would miss.
TEST_F(Input, AGrabAtTheLowestLevelPicksTheBallUnderTheCursor) {
    int width = 0, height = 0;
    GetClientSize(Form->Handle(), width, height);
    std::vector<std::pair<int, int>> centres;
    for (std::size_t i = 0; i < Cradle.Balls.size(); ++i) {
        int x, y;
        ClientPoint(BodyPosition(Ball(int(i))), x, y);
        centres.emplace_back(x, y);
    }
    FrameOptions.PinnedLevel = QualityLevelCount() - 1;
    FrameQuality.Level = FrameOptions.PinnedLevel;
    ASSERT_TRUE(Form->DrawFrame());
    ASSERT_EQ(CurrentQualityLevel().RenderScale, 0.5f);
    ASSERT_EQ(FrameQuality.ViewTarget.Width, width / 2) << "the view was not drawn scaled";
    for (std::size_t i = 0; i < centres.size(); ++i) {
        Form->FormMouseDown(TMouseButton::Left, {}, centres[i].first, centres[i].second);
        EXPECT_EQ(GrabbedBody, Ball(int(i))) << "ball " << i;
        Form->FormMouseUp(TMouseButton::Left, {}, 0, 0);
    }
    FrameOptions.PinnedLevel = -1;
    FrameQuality.Level = 0;
}

// A hand drags ball 0 out along -x and lets go: ball 4 flies out with most of
// the speed while balls 1 to 3 stay nearly still (the cradle figures' T and S).
TEST_F(Input, DragAndReleaseSendsTheImpulseThroughTheRow) {
    const TVector3f rest = BodyPosition(Ball(0));
    PressAt(rest);
    ASSERT_EQ(GrabbedBody, Ball(0));
    // The hand moves 200 pixels to the left in 0.6 s and holds there for 1 s.
    int x, y;
    ClientPoint(rest, x, y);
    for (int i = 1; i <= 130; ++i) {
        Form->FormMouseMove(TShiftState{.Left = true}, x - 4 * std::min(i, 50), y);
        NewtonUpdate(Cradle.World, 0.012f);
    }
    EXPECT_LT(BodyPosition(Ball(0)).x, rest.x - 3.0f);
    Form->FormMouseUp(TMouseButton::Left, {}, 0, 0);

    // Within 0.5 s of the first contact (the middle balls from 0.1 s on).
    float incoming = 0, outgoing = 0, middle = 0;
    int contactStep = -1;
    for (int step = 0; step < 250 && (contactStep < 0 || step < contactStep + 42); ++step) {
        NewtonUpdate(Cradle.World, 0.012f);
        if (contactStep < 0) {
            incoming = std::max(incoming, std::fabs(BodyVelocity(Ball(0)).x));
            if (BodyPosition(Ball(1)).x - BodyPosition(Ball(0)).x < 4.05f) {
                contactStep = step;
            }
            continue;
        }
        outgoing = std::max(outgoing, BodyVelocity(Ball(4)).x);
        for (int b = 1; b <= 3 && step >= contactStep + 8; ++b) {
            const TVector3f v = BodyVelocity(Ball(b));
            middle = std::max(middle, std::sqrt(VectorDot(v, v)));
        }
    }
    const bool contact = contactStep >= 0;
    ASSERT_TRUE(contact);
    ASSERT_GT(incoming, 3.0f);
    EXPECT_GT(outgoing / incoming, 0.85f);
    EXPECT_LT(middle / incoming, 0.15f);
}

// Space holds every body where it is over 1 s of real frames while the view's
// clocks go on; a second Space lets the balls swing on. A lift while paused
// poses the balls at once and they wait; a ball held while paused follows the
// hand, and all stops again when it is let go.
TEST_F(Input, SpacePausesTheBallsButNotTheView) {
    LiftByUser(Cradle, 1);
    RunFor(300);
    Form->FormKeyPress(' ');
    ASSERT_TRUE(PhysicsTimeScale().Paused);
    const std::vector<float> swinging = Poses();
    const float water = WaterTime;
    RunFor(1000);
    EXPECT_EQ(Poses(), swinging);
    EXPECT_GT(WaterTime, water + 0.5f); // about 1.1 per second
    EXPECT_EQ(CornerLine(), "Paused");

    LiftByUser(Cradle, 2);
    const std::vector<float> lifted = Poses();
    EXPECT_NE(lifted, swinging);
    RunFor(300);
    EXPECT_EQ(Poses(), lifted);

    ASSERT_TRUE(Form->DrawFrame()); // the matrices for picking
    const TVector3f held = BodyPosition(Ball(3));
    PressAt(held);
    ASSERT_EQ(GrabbedBody, Ball(3));
    int x, y;
    ClientPoint(held, x, y);
    Form->FormMouseMove(TShiftState{.Left = true}, x + 120, y);
    RunFor(600);
    EXPECT_GT(BodyPosition(Ball(3)).x, held.x + 1.0f);
    Form->FormMouseUp(TMouseButton::Left, {}, 0, 0);
    const std::vector<float> released = Poses();
    RunFor(300);
    EXPECT_EQ(Poses(), released);

    Form->FormKeyPress(' ');
    EXPECT_FALSE(PhysicsTimeScale().Paused);
    RunFor(300);
    EXPECT_NE(Poses(), released);
}

} // namespace
