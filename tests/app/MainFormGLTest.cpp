// The main window on the real GL driver under X: creation reads the dialog's
// boxes, frames run and count, the caption timer, Esc, and the extension test
// against the real extension string.
#include "app/Pendix.h"
#include "app/Pendix_Configuration.h"
#include "app/Pendix_MainForm.h"
#include "frame/FrameQuality.h"
#include "toy/ViewControls.h"
#include "physics/Lift.h"
#include "physics/Newton.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct MainForm : ::testing::Test {
    TConfigForm Dialog;
    void SetUp() override { ConfigForm = &Dialog; }
    void TearDown() override { ConfigForm = nullptr; }
};

TEST_F(MainForm, CreationReadsTheSwitchesAndLeavesTheStartupState) {
    Dialog.CheckBoxFullScreen.Checked = false;
    Dialog.CheckBoxShadows.Checked = false;
    Dialog.CheckBoxReflections.Checked = true;
    Dialog.CheckBoxGLSL.Checked = false;
    TForm1 form;
    EXPECT_EQ(DeviceContext, form.Handle());
    EXPECT_NE(RenderingContext, nullptr);
    EXPECT_EQ(MirrorTextureSize, 512); // client height 600
    EXPECT_FALSE(UseShadows);
    EXPECT_TRUE(UseReflections);
    EXPECT_FALSE(UseGLSL);
    EXPECT_FALSE(ShaderManager);
    EXPECT_EQ(NoiseTexture, 0u);
    EXPECT_FLOAT_EQ(CameraRotation.x, 15.0f);
    EXPECT_FLOAT_EQ(CameraRotation.y, -45.0f);
    EXPECT_FLOAT_EQ(CameraDistance, -45.0f);
    EXPECT_GT(PerformanceFrequency, 0);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
    EXPECT_TRUE(glIsEnabled(GL_NORMALIZE));
    GLint depthFunc = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    EXPECT_EQ(depthFunc, GL_LEQUAL);
    int width = 0, height = 0;
    GetClientSize(form.Handle(), width, height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
}

TEST_F(MainForm, FullScreenCoversTheDesktopBeforeTheMirrorSizeIsTaken) {
    Dialog.CheckBoxFullScreen.Checked = true;
    TForm1 form;
    int width = 0, height = 0;
    GetClientSize(form.Handle(), width, height);
    EXPECT_GT(width, 800);
    EXPECT_GT(height, 600);
    EXPECT_EQ(MirrorTextureSize, MirrorTextureSizeFor(height));
}

TEST_F(MainForm, FramesCountCaptionShowsRateEscCloses) {
    Dialog.CheckBoxFullScreen.Checked = false;
    TForm1 form;
    form.Show();
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(form.RunOnce());
    }
    // Each frame counts once; the loop's timer may have reset the counter
    // meanwhile on a slow machine, so count from here.
    const int32_t before = FrameCounter;
    form.ApplicationEvents1Idle();
    form.ApplicationEvents1Idle();
    EXPECT_EQ(FrameCounter, before + 2);
    const int32_t frames = FrameCounter;
    form.Timer1Timer();
    EXPECT_EQ(FrameCounter, 0);
    EXPECT_EQ(GetWindowCaption(form.Handle()),
              ApplicationTitle() + " [" + std::to_string(frames) + " FPS]");
    form.FormKeyPress('x');
    form.FormKeyPress('E');
    EXPECT_FALSE(form.IsClosed());
    form.FormKeyPress(27);
    EXPECT_TRUE(form.IsClosed());
    EXPECT_FALSE(form.RunOnce());
}

TEST_F(MainForm, ExtensionTestAgainstTheRealString) {
    TForm1 form;
    const char* raw = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    ASSERT_NE(raw, nullptr);
    std::vector<std::string> words;
    std::istringstream in(raw);
    for (std::string w; in >> w;) {
        words.push_back(w);
    }
    ASSERT_GT(words.size(), 2u);
    for (const std::string& w : {words.front(), words[words.size() / 2], words.back()}) {
        std::string upper = w, lower = w;
        for (char& c : upper) {
            c = char(std::toupper(static_cast<unsigned char>(c)));
        }
        for (char& c : lower) {
            c = char(std::tolower(static_cast<unsigned char>(c)));
        }
        EXPECT_TRUE(IsExtensionSupported(w)) << w;
        EXPECT_TRUE(IsExtensionSupported(upper)) << upper;
        EXPECT_TRUE(IsExtensionSupported(lower)) << lower;
        EXPECT_FALSE(IsExtensionSupported(w + "_x")) << w;
        EXPECT_FALSE(IsExtensionSupported(w.substr(0, w.size() - 1))) << w;
    }
    EXPECT_TRUE(IsExtensionSupported("GL_ARB_Shader_Objects"));
    EXPECT_FALSE(IsExtensionSupported("GL_PENDIX_no_such_extension"));
}

// Creation reads the generated data folder: the three models, the cradle in a
// live physics world, and the texture folder; frames then step the world.
TEST_F(MainForm, CreationBuildsModelsCradleAndTexturesAndFramesStepThePhysics) {
    Dialog.CheckBoxFullScreen.Checked = false;
    TForm1 form;
    ASSERT_TRUE(BallModel && ChassisModel && RopeModel);
    EXPECT_GE(BallModel->MeshCount, 1);
    EXPECT_GE(ChassisModel->MeshCount, 1);
    EXPECT_NE(BallModel->DisplayList, 0u);
    ASSERT_EQ(Cradle.Balls.size(), 5u);
    ASSERT_EQ(Cradle.Ropes.size(), 10u);
    ASSERT_TRUE(TextureManager);
    for (const char* name : {"envmap2", "metal", "water", "newtonstrip"}) {
        EXPECT_GE(TextureManager->IndexOf(name), 0) << name;
    }
    // The effects with every box ticked: a volume per casting chassis mesh,
    // per ball and per rope, a cube map per ball, the three programs, the noise
    // volume and Mesa's polygon offset.
    int casting = 0;
    for (int i = 0; i < ChassisModel->MeshCount; ++i) {
        casting += ChassisModel->GetMesh(i)->Name != "noshadow";
    }
    EXPECT_LT(casting, ChassisModel->MeshCount); // the brass plate casts none
    EXPECT_EQ(ShadowVolumes.size(), std::size_t(casting));
    EXPECT_EQ(BallShadowVolumes.size(), 5u);
    EXPECT_EQ(RopeShadowVolumes.size(), 10u);
    EXPECT_EQ(BallCubeMaps.size(), 5u);
    EXPECT_TRUE(UseGLSL);
    ASSERT_TRUE(ShaderManager);
    EXPECT_EQ(ShaderManager->Shaders.size(), 3u);
    EXPECT_NE(NoiseTexture, 0u);
    EXPECT_FLOAT_EQ(PolygonOffsetFactor, 0.1f);
    EXPECT_FLOAT_EQ(PolygonOffsetUnits, 0.2f);

    // Move ball 0 out along -x off its rest pose; 120 ms of backlog run ten
    // iterations (0.24 s simulated) and it swings back towards the row.
    NewtonBody* ball = Cradle.Balls[0]->Body;
    TMatrix4f pose, after;
    NewtonBodyGetMatrix(ball, pose);
    pose.m[12] -= 1.0f;
    pose.m[13] += 0.1f;
    NewtonBodySetMatrix(ball, pose);
    PhysicsAccumulator = 120.5f;
    LastTickCount = GetTickCount32();
    form.ApplicationEvents1Idle();
    NewtonBodyGetMatrix(ball, after);
    EXPECT_GT(after.m[12], pose.m[12] + 0.01f);
    EXPECT_LT(PhysicsAccumulator, 12.0f);
}

TEST_F(MainForm, MissingDataFolderFailsCreationWithTheFileNamed) {
    const auto home = std::filesystem::current_path();
    const auto empty = std::filesystem::temp_directory_path() / "pendix-no-data";
    std::filesystem::create_directories(empty);
    std::filesystem::current_path(empty);
    std::string message;
    try {
        TForm1 form;
    } catch (const std::exception& error) {
        message = error.what();
    }
    std::filesystem::current_path(home);
    EXPECT_NE(message.find("sphere.3ds"), std::string::npos) << message;
    EXPECT_EQ(Cradle.World, nullptr);
    EXPECT_FALSE(BallModel);
}

std::vector<std::string> Shown;
void RecordMessage(const std::string&, const std::string& text) {
    Shown.push_back(text);
}

// The program's top level around a real window: an error raised inside a
// frame or a failed creation ends the run with status 1 and its text shown.
TEST_F(MainForm, ErrorsInAFrameOrInCreationReachTheTopLevel) {
    const TMessageBoxFunction previous = SetMessageBoxFunction(RecordMessage);
    Shown.clear();
    Dialog.CheckBoxFullScreen.Checked = false;
    PassTimer = [](const char*, double) { throw std::runtime_error("frame failed"); };
    const int frameStatus = RunReportingErrors([] {
        TForm1 form;
        form.Show();
        form.Run();
        return 0;
    });
    PassTimer = nullptr;
    ConfigForm = nullptr;
    const int creationStatus = RunReportingErrors([] {
        TForm1 form;
        return 0;
    });
    SetMessageBoxFunction(previous);
    EXPECT_EQ(frameStatus, 1);
    EXPECT_EQ(creationStatus, 1);
    ASSERT_EQ(Shown.size(), 2u);
    EXPECT_EQ(Shown[0], "frame failed");
    EXPECT_EQ(Shown[1], "The settings dialog must exist before the main window");
}

// The window's own frames, on a clock of the test's, in the still view: with
// the balls hanging at rest it slows to the rest rate and redraws neither the
// cube maps nor (but once a second) the mirror; a lift brings the full rate
// back on the next frame and both passes on the one after; paused mid-swing
// it rests again, and the view turning by itself keeps the full rate.
TEST_F(MainForm, AToyAtRestRestsAndALiftWakesIt) {
    Dialog.CheckBoxFullScreen.Checked = false;
    TForm1 form(160, 120);
    uint64_t ms = 5000;
    form.UseTimeSource({[&] { return uint32_t(ms); }, [&] { return ms; }, 1000});
    SetStillView(true);
    std::map<std::string, int> passes;
    PassTimer = [&](const char* pass, double) { ++passes[pass]; };
    const auto frames = [&](int count) {
        passes.clear();
        for (int i = 0; i < count; ++i) {
            ms += 1000 / RestFramesPerSecond;
            form.ApplicationEvents1Idle();
        }
        return form.IsResting();
    };
    EXPECT_TRUE(frames(20)) << "hanging at rest";
    EXPECT_TRUE(frames(2 * RestFramesPerSecond)) << "hanging at rest";
    EXPECT_EQ(passes["cubemaps"], 0);
    EXPECT_GE(passes["mirror"], 1) << "the mirror is refreshed once a second";
    EXPECT_LE(passes["mirror"], 2) << "the mirror is redrawn at rest";
    EXPECT_EQ(passes["scene"], 2 * RestFramesPerSecond) << "the ripples are drawn";
    LiftBalls(Cradle, 2);
    EXPECT_FALSE(frames(1)) << "lifted";
    EXPECT_FALSE(frames(1)) << "swinging";
    EXPECT_EQ(passes["cubemaps"], 1) << "the frame after the lift";
    EXPECT_EQ(passes["mirror"], 1) << "the frame after the lift";
    PassTimer = nullptr;
    EXPECT_FALSE(frames(9)) << "swinging";
    form.FormKeyPress(' '); // pause
    EXPECT_TRUE(frames(10)) << "paused mid-swing";
    form.FormKeyPress('r'); // the view turns
    EXPECT_FALSE(frames(1)) << "turning";
    EXPECT_FALSE(frames(10)) << "turning";
    form.FormKeyPress(' ');
    SetStillView(false);
}

// Where the smallest view is not enough, the last level leaves the shadows
// out: no shadow passes, and the corner says so as the key would. Switched on
// by the key at that level, they are said to wait for a higher one; back at
// full they are drawn and said to be on.
TEST_F(MainForm, TheLastLevelLeavesTheShadowsOutAndSaysSoInTheCorner) {
    Dialog.CheckBoxFullScreen.Checked = false;
    TForm1 form(160, 120);
    form.Show();
    ASSERT_TRUE(UseShadows);
    std::map<std::string, int> passes;
    PassTimer = [&](const char* pass, double) { ++passes[pass]; };
    const auto frameAt = [&](int level) {
        FrameQuality.Level = level;
        passes.clear();
        EXPECT_TRUE(form.DrawFrame());
    };
    frameAt(0);
    EXPECT_EQ(passes["shadows"], 1) << "full";
    frameAt(QualityLevelCount() - 1);
    EXPECT_EQ(passes["shadows"], 0) << "the last level";
    EXPECT_EQ(passes["lit"], 1) << "the last level";
    EXPECT_EQ(CornerLine(), "Shadows off");
    form.FormKeyPress('s');
    form.FormKeyPress('s');
    EXPECT_EQ(CornerLine(), "Shadows on, left out at this quality level");
    frameAt(QualityLevelCount() - 2);
    EXPECT_EQ(passes["shadows"], 1) << "the level above the last";
    EXPECT_EQ(CornerLine(), "Shadows on");
    PassTimer = nullptr;
    FrameQuality.Level = 0;
}

} // namespace
