// Is every object there, in every pass, in every combination of the switches?
// An object counts as drawn in a pass when taking its body out of the world
// (moved far below the floor, where the mirror's clip plane cuts it too)
// changes that pass's depth buffer: depth is written only by what is drawn, so
// the measure does not depend on the colours a form gives it. Checked for the
// mirror pass (its own depth buffer) and the main view (the back buffer's),
// with shadows, reflections and GLSL in all eight combinations; then the
// mirror of the shader form against the fixed-function form.
#include "app/Pendix_Configuration.h"
#include "app/Pendix_MainForm.h"
#include "physics/Newton.h"
#include "tests/app/WindowedDialog.h"
#include "tests/helpers/FrameProbe.h"
#include "tests/helpers/RunCommand.h"

#include <gtest/gtest.h>
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

#include <unistd.h>
#include <cstdint>
#include <string>
#include <vector>

namespace {

struct TDepthImage {
    int Width = 0, Height = 0;
    std::vector<float> Depth; // bottom row first

    // Pixels whose depth differs from other's (the same size).
    std::vector<int> ChangedFrom(const TDepthImage& other) const {
        std::vector<int> changed;
        for (std::size_t i = 0; i < Depth.size(); ++i) {
            if (std::fabs(Depth[i] - other.Depth[i]) > 1e-6f) {
                changed.push_back(int(i));
            }
        }
        return changed;
    }
    // Pixels where something other than the sky was drawn (the sky writes no depth).
    std::vector<bool> Drawn() const {
        std::vector<bool> drawn(Depth.size());
        for (std::size_t i = 0; i < Depth.size(); ++i) {
            drawn[i] = Depth[i] < 1.0f;
        }
        return drawn;
    }
};

TDepthImage ReadDepth(GLuint framebuffer, int width, int height) {
    TDepthImage image;
    image.Width = width;
    image.Height = height;
    image.Depth.resize(std::size_t(width) * std::size_t(height));
    glFinish();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    if (!framebuffer) {
        glReadBuffer(GL_BACK);
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_DEPTH_COMPONENT, GL_FLOAT, image.Depth.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return image;
}

// The mirror pass as the frame runs it, and its depth.
TDepthImage MirrorPassDepth(TForm1& form) {
    int width = 0, height = 0;
    GetClientSize(form.Handle(), width, height);
    glViewport(0, 0, width, height);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    RenderMirror(form.SceneInputs(), MirrorTarget, width, height);
    return ReadDepth(MirrorTarget.Framebuffer, MirrorTarget.Size, MirrorTarget.Size);
}

// The whole frame, and the main view's depth it leaves in the back buffer.
TDepthImage MainViewDepth(TForm1& form) {
    int width = 0, height = 0;
    GetClientSize(form.Handle(), width, height);
    EXPECT_TRUE(form.DrawFrame());
    return ReadDepth(0, width, height);
}

enum class TPass { Mirror, MainView };

TDepthImage PassDepth(TForm1& form, TPass pass) {
    return pass == TPass::Mirror ? MirrorPassDepth(form) : MainViewDepth(form);
}

// The pixels a body covers in a pass: the pass drawn without it (the body far
// below the floor) against the pass with it; the body is put back exactly.
std::vector<int> PixelsOfBody(TForm1& form, TPass pass, const TDepthImage& withAll,
                              const NewtonBody* body) {
    TMatrix4f pose, away;
    NewtonBodyGetMatrix(body, pose);
    away = pose;
    away[13] = -1000;
    NewtonBodySetMatrix(body, away);
    const TDepthImage without = PassDepth(form, pass);
    NewtonBodySetMatrix(body, pose);
    return without.ChangedFrom(withAll);
}

// Where a model-space point lands in the pass just drawn (its matrices are
// still current after the mirror pass; after a frame, the main view's).
TWindowPoint Projected(const NewtonBody* body) {
    TMatrix4f m;
    NewtonBodyGetMatrix(body, m);
    return ProjectToWindow(Vector3f(m[12], m[13], m[14]));
}

struct TSwitches {
    bool Shadows, Reflections, GLSL;
    std::string Name() const {
        return std::string("shadows ") + (Shadows ? "on" : "off") + ", reflections " +
               (Reflections ? "on" : "off") + ", GLSL " + (GLSL ? "on" : "off");
    }
};

std::vector<TSwitches> AllSwitches() {
    std::vector<TSwitches> all;
    for (int bits = 0; bits < 8; ++bits) {
        all.push_back({(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0});
    }
    return all;
}

// The switches as the keys leave them, and a frame so every pass has run
// with them (the reflections' cube maps among them).
void Apply(TForm1& form, const TSwitches& s) {
    UseShadows = s.Shadows;
    UseReflections = s.Reflections;
    UseGLSL = s.GLSL;
    CameraRotation = {15, -45, 0};
    ASSERT_TRUE(form.DrawFrame());
}

using PicturePasses = TWindowedDialog;

// Smallest number of pixels of one ball's (radius 2) and one rope's image in
// the 800 x 600 window's passes from the default view, and how far a ball's
// pixels may centre away from its projected centre. Measured in all eight
// combinations: a ball covers 184 to 310 pixels of the 512 x 512 mirror and
// 639 to 1183 of the main view, its pixels centred within 2.0 and 4.1 pixels
// of its projected centre (the balls hide parts of each other); a rope, thin
// and partly hidden by the frame and the balls, covers 8 to 25 pixels of the
// mirror and 59 to 129 of the main view. The bounds are half the smallest
// counts and twice the largest offset: a dropped or clipped object fails,
// rasterisation details do not.
constexpr int MinBallPixels[2] = {90, 300}; // mirror, main view
constexpr int MinRopePixels[2] = {4, 30};
constexpr double MaxBallOffset = 8.0;

// Every ball and every rope leaves its own pixels in the mirror pass and in
// the main view, and a ball's pixels lie around its projected centre.
TEST_F(PicturePasses, EveryBallAndRopeIsDrawnInEveryPassWithEverySwitch) {
    TForm1 form(800, 600);
    form.Show();
    ASSERT_TRUE(ShaderManager) << "the shader form is needed";
    for (const TSwitches& switches : AllSwitches()) {
        Apply(form, switches);
        for (const TPass pass : {TPass::Mirror, TPass::MainView}) {
            const char* passName = pass == TPass::Mirror ? "mirror" : "main view";
            const TDepthImage withAll = PassDepth(form, pass);
            for (std::size_t i = 0; i < Cradle.Balls.size(); ++i) {
                const NewtonBody* body = Cradle.Balls[i]->Body;
                const std::vector<int> pixels = PixelsOfBody(form, pass, withAll, body);
                const TWindowPoint centre = Projected(body);
                double x = 0, y = 0;
                for (int p : pixels) {
                    x += p % withAll.Width;
                    y += p / withAll.Width;
                }
                const std::size_t n = std::max<std::size_t>(pixels.size(), 1);
                EXPECT_GE(pixels.size(), std::size_t(MinBallPixels[int(pass)]))
                    << "ball " << i << " in the " << passName << ", " << switches.Name();
                EXPECT_LT(std::hypot(x / double(n) - centre.X, y / double(n) - centre.Y),
                          MaxBallOffset)
                    << "ball " << i << " off its place in the " << passName << ", "
                    << switches.Name();
            }
            for (std::size_t i = 0; i < Cradle.Ropes.size(); ++i) {
                const std::vector<int> pixels =
                    PixelsOfBody(form, pass, withAll, Cradle.Ropes[i]->Body);
                EXPECT_GE(pixels.size(), std::size_t(MinRopePixels[int(pass)]))
                    << "rope " << i << " in the " << passName << ", " << switches.Name();
            }
        }
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << switches.Name();
    }
}

// Intersection over union of the pixels two images drew (not sky).
double DrawnOverlap(const TDepthImage& a, const TDepthImage& b) {
    const std::vector<bool> da = a.Drawn(), db = b.Drawn();
    std::size_t both = 0, either = 0;
    for (std::size_t i = 0; i < da.size(); ++i) {
        both += da[i] && db[i];
        either += da[i] || db[i];
    }
    return either ? double(both) / double(either) : 1.0;
}

// The two forms transform every vertex by the same matrices, so their mirror
// images cover the same pixels but for rasterisation at the edges (a vertex
// program need not match fixed-function positions bit for bit). Measured
// overlap: 1.000 in every combination; with the balls dropped from the shader
// form's mirror (the fault this guards against: its vertex program without
// gl_ClipVertex under the mirror's clip plane) it was 0.784. The bound 0.99 lies between, well
// clear of both: an object missing or shifted by a pixel along all its outline fails.
TEST_F(PicturePasses, ShaderAndFixedFunctionMirrorsCoverTheSamePixels) {
    TForm1 form(800, 600);
    form.Show();
    ASSERT_TRUE(ShaderManager) << "the shader form is needed";
    for (const TSwitches& switches : AllSwitches()) {
        if (!switches.GLSL) {
            continue; // each pair is compared once, from its shader side
        }
        Apply(form, switches);
        const TDepthImage shaded = MirrorPassDepth(form);
        UseGLSL = false;
        const TDepthImage fixed = MirrorPassDepth(form);
        const double overlap = DrawnOverlap(shaded, fixed);
        EXPECT_GE(overlap, 0.99) << switches.Name();
    }
}

// A still frame (pendix-still-frame) drawn by one of Mesa's rasterisers, as
// RGB bytes, top row first; empty when the run or the file failed.
struct TStillFrame {
    int Width = 0, Height = 0;
    std::string Rgb;
};

TStillFrame DrawStillFrame(const std::string& rasteriser, const std::filesystem::path& dir,
                           const std::string& level = "full") {
    const std::filesystem::path image = dir / (rasteriser + "-" + level + ".ppm");
    const TCommandRun run = RunCommand(
        {"env", "GALLIUM_DRIVER=" + rasteriser, PENDIX_STILL_FRAME, image.string(), level}, dir);
    EXPECT_EQ(run.Status, 0) << rasteriser << ": " << run.Err;
    std::istringstream ppm(ReadFileText(image));
    std::string magic;
    int maximum = 0;
    TStillFrame frame;
    ppm >> magic >> frame.Width >> frame.Height >> maximum;
    ppm.get();
    frame.Rgb.assign(std::istreambuf_iterator<char>(ppm), {});
    if (magic != "P6" || frame.Rgb.size() != std::size_t(frame.Width) * frame.Height * 3) {
        ADD_FAILURE() << rasteriser << ": no readable frame";
        return {};
    }
    return frame;
}

// How far two pictures of the same size (RGB, top row first) lie apart: the
// mean difference per channel (of 255), the share of pixels that differ by
// more than 24 in some channel, and the most such pixels in one 8 x 8 tile.
struct TPictureDifference {
    double Mean = 0;
    double LargeShare = 0;
    int WorstTile = 0;
};

TPictureDifference CompareFrames(const TStillFrame& a, const TStillFrame& b) {
    const auto channel = [](const std::string& rgb, std::size_t i) {
        return int(static_cast<unsigned char>(rgb[i]));
    };
    const int tile = 8;
    const int tilesAcross = (a.Width + tile - 1) / tile;
    std::vector<int> tileCounts(std::size_t(tilesAcross) * ((a.Height + tile - 1) / tile));
    double sum = 0;
    int large = 0;
    for (int y = 0; y < a.Height; ++y) {
        for (int x = 0; x < a.Width; ++x) {
            const std::size_t i = (std::size_t(y) * a.Width + x) * 3;
            int worst = 0;
            for (std::size_t k = 0; k < 3; ++k) {
                const int d = std::abs(channel(a.Rgb, i + k) - channel(b.Rgb, i + k));
                sum += d;
                worst = std::max(worst, d);
            }
            if (worst > 24) {
                ++large;
                ++tileCounts[std::size_t(y / tile) * tilesAcross + x / tile];
            }
        }
    }
    const double pixels = double(a.Width) * a.Height;
    return {sum / (pixels * 3), large / pixels,
            *std::max_element(tileCounts.begin(), tileCounts.end())};
}

// The bounds two renderings of one picture keep (see below).
void ExpectSamePicture(const TPictureDifference& d) {
    EXPECT_LE(d.Mean, 2.0);
    EXPECT_LE(d.LargeShare, 0.005);
    EXPECT_LE(d.WorstTile, 16);
}

// llvmpipe and softpipe share Mesa's front end but rasterise, clip and filter
// with code of their own, so behaviour left undefined (as clipping without a
// clip vertex was) tends to show on one and not the other. Measured on the
// still frame: mean difference 0.60 of 255 per channel; 0.07 % of the pixels
// differ by more than 24 in some channel, scattered along edges (at most 4 of
// an 8 x 8 tile) with filtering rounding below that. The same frame without
// the balls' mirror images differs in 0.9 % of the pixels, in whole tiles
// (64 of 64). Bounds: mean 2, 0.5 % of the pixels, 16 of a tile.
TEST(SecondRasteriser, DrawsTheSameStillFrame) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("pendix-still-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const TStillFrame llvm = DrawStillFrame("llvmpipe", dir);
    const TStillFrame soft = DrawStillFrame("softpipe", dir);
    std::filesystem::remove_all(dir);
    ASSERT_FALSE(llvm.Rgb.empty());
    ASSERT_EQ(llvm.Rgb.size(), soft.Rgb.size());
    ExpectSamePicture(CompareFrames(llvm, soft));
}

// The full picture is the one the program drew before its frame was paced and
// its quality made adaptive: the fixture is that program's still frame
// (llvmpipe, 400 x 300), and today's full frame keeps the bounds above
// against it. With the same data today's full frame matched it pixel for
// pixel, so when the finer sky texture came the fixture was redrawn with
// pendix-still-frame at "full" and stored as PNG. The cheapest level of the ladder, drawn the same
// way, does not: the comparison sees a picture that changed.
TEST(FullPicture, EqualsTheFrameOfThePreviousProgram) {
    int width = 0, height = 0, channels = 0;
    unsigned char* png = stbi_load(PENDIX_FULL_FRAME_FIXTURE, &width, &height, &channels, 3);
    ASSERT_NE(png, nullptr) << PENDIX_FULL_FRAME_FIXTURE;
    TStillFrame fixture{width, height,
                        std::string(reinterpret_cast<char*>(png), std::size_t(width) * height * 3)};
    stbi_image_free(png);
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("pendix-full-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const TStillFrame full = DrawStillFrame("llvmpipe", dir);
    const TStillFrame lowest = DrawStillFrame("llvmpipe", dir, "lowest");
    std::filesystem::remove_all(dir);
    ASSERT_EQ(full.Rgb.size(), fixture.Rgb.size());
    ASSERT_EQ(lowest.Rgb.size(), fixture.Rgb.size());
    const TPictureDifference d = CompareFrames(full, fixture);
    std::cout << "full against the fixture: mean " << d.Mean << ", " << 100 * d.LargeShare
              << " % of the pixels, worst tile " << d.WorstTile << std::endl;
    ExpectSamePicture(d);
    // The passes that make the frame cheaper keep its pixels: the sky behind
    // the scene, the scissored and depth-pass shadow volumes and the culled
    // cube faces leave it as it was (measured: identical); a changed order of
    // drawing may round differently, never more than this. (The mirror drawn
    // before the cube faces takes the still frame one frame more, in which
    // the first ball's faces are drawn again, now with the other balls'
    // refreshed faces in its reflections: 28 bytes, a mean of 0.0002.)
    EXPECT_LE(d.Mean, 0.1);
    const TPictureDifference low = CompareFrames(lowest, fixture);
    std::cout << "lowest level against the fixture: mean " << low.Mean << ", "
              << 100 * low.LargeShare << " % of the pixels, worst tile " << low.WorstTile
              << std::endl;
    EXPECT_TRUE(low.Mean > 2.0 || low.LargeShare > 0.005 || low.WorstTile > 16);
}

} // namespace
