// The main window: creation order, frame loop, one-second caption timer,
// input handlers (camera, keys, grabbing) and destruction order.
// GL state: FormCreate leaves the start-up state (depth test LEQUAL, light 0
// at the eye, colour material, normalisation) with the context current; a
// frame leaves the scene transform on the modelview for picking.
#include "app/Pendix_MainForm.h"

#include "app/KeyAnswers.h"
#include "app/Pendix_Configuration.h"
#include "app/ProgramData.h"
#include "app/QualityTargets.h"
#include "frame/FrameQuality.h"
#include "physics/CradleMeter.h"
#include "physics/Grabbing.h"
#include "physics/Newton.h"
#include "platform/Clock.h"
#include "platform/HostWindow.h"
#include "platform/Pacing.h"
#include "render/Capabilities.h"
#include "render/ShadowPass.h"
#include "shaders/ShaderSetup.h"
#include "sound/CradleSound.h"
#include "toy/ToyControls.h"
#include "toy/ViewControls.h"
#include "toy/ViewOverlay.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <stdexcept>

// ---- unit-level state ----------------------------------------------------
TWindowHandle DeviceContext = nullptr;
TGLContextHandle RenderingContext = nullptr;
int32_t FrameCounter = 0;
int64_t PerformanceFrequency = 1;
float PhysicsAccumulator = 0;
uint32_t LastTickCount = 0;
int MirrorTextureSize = 128;
float PolygonOffsetFactor = 0;
float PolygonOffsetUnits = 0;
bool UseGLSL = false;
bool UseReflections = false;
bool UseShadows = false;
bool ShowShadowVolumes = false;
bool AnimateLight = false;
bool AutoRotate = false;
int CubeMapTurn = 0;
float LightAngle = 0;
TVector4f LightPosition = {10, 15, 10, 1};
float IdleSeconds = 0;
float WaterTime = 0;
TVector3f CameraRotation = {15, -45, 0};
float CameraDistance = -45.0f;
TPoint LastCursorPos;
std::unique_ptr<TAll3dsMesh> BallModel;
std::unique_ptr<TAll3dsMesh> ChassisModel;
std::unique_ptr<TAll3dsMesh> RopeModel;
std::unique_ptr<TNewtonPrimitiveManager> PrimitiveManager;
TCradle Cradle;
std::unique_ptr<TTextureManager> TextureManager;
GLuint SkyList = 0;
GLuint SkyStateList = 0;
GLuint BallList = 0;
TMirrorTarget MirrorTarget;
GLuint NoiseTexture = 0;
std::unique_ptr<TGLSLShaderManager> ShaderManager;
std::vector<std::unique_ptr<TShadowVolume>> ShadowVolumes;
std::vector<std::unique_ptr<TShadowVolume>> BallShadowVolumes;
std::vector<std::unique_ptr<TShadowVolume>> RopeShadowVolumes;
std::vector<std::unique_ptr<TCubemapRenderer>> BallCubeMaps;
std::unique_ptr<TCubemapRenderer> SkyCubeFaces;
TPassTimer PassTimer;
TDriverCapabilities DriverCapabilities;
TDrawnPoses DrawnPoses;
bool HandOverWithSleep = false; // see HandOverToRasteriser

void ResetMainFormState() {
    DeviceContext = nullptr;
    RenderingContext = nullptr;
    FrameCounter = 0;
    PerformanceFrequency = 1;
    PhysicsAccumulator = 0;
    LastTickCount = 0;
    MirrorTextureSize = 128;
    PolygonOffsetFactor = 0;
    PolygonOffsetUnits = 0;
    UseGLSL = UseReflections = UseShadows = false;
    ShowShadowVolumes = AnimateLight = AutoRotate = false;
    DriverCapabilities = TDriverCapabilities{};
    HandOverWithSleep = false;
    CubeMapTurn = 0;
    LightAngle = 0;
    LightPosition = {10, 15, 10, 1};
    IdleSeconds = 0;
    WaterTime = 0;
    CameraRotation = {15, -45, 0};
    CameraDistance = -45.0f;
    LastCursorPos = TPoint{};
    // The objects themselves are freed by FormDestroy; here only the handles
    // of a destroyed window are forgotten.
    Cradle = TCradle{};
    SkyList = SkyStateList = BallList = NoiseTexture = 0;
    MirrorTarget = TMirrorTarget{};
    GrabbedBody = nullptr;
    Grabbing = false;
    GrabParam = 0;
    GrabLocalPoint = DragVector = Vector3f(0, 0, 0);
    DrawnPoses = TDrawnPoses{};
}

bool ShadowsPossible() {
    return ShadowsMissing(DriverCapabilities).empty();
}

bool ReflectionsPossible() {
    return ReflectionsMissing(DriverCapabilities).empty();
}

bool AdvanceFrameClocks(float dt, bool drawn) {
    TClockedValues values{LightAngle,     LightPosition, IdleSeconds,  AutoRotate,
                          CameraRotation, WaterTime,     FrameCounter, AnimateLight};
    values.Still = StillView(); // still: only 'r' starts the turning
    return AdvanceFrameClocks(values, dt, drawn);
}

// ---- the main window ---------------------------------------------------------
namespace {

const int WindowLeft = 193, WindowTop = 110;

// Sets the pointer back to null when the scope ends.
struct TClearOnExit {
    const TSceneInputs*& Pointer;
    ~TClearOnExit() { Pointer = nullptr; }
};

// Runs one pass of the frame; when the benchmark asks, finishes the GL work
// and reports the pass's duration.
template <typename TPass> void TimedPass(const char* name, TPass&& pass) {
    if (!PassTimer) {
        pass();
        return;
    }
    const uint64_t start = QueryPerformanceCounter();
    pass();
    glFinish();
    const uint64_t end = QueryPerformanceCounter();
    PassTimer(name, double(end - start) * 1000.0 / double(QueryPerformanceFrequency()));
}

// Sends what was drawn on to the driver, which rasterises it while the frame
// goes on. With llvmpipe on two CPUs, one raster thread shares this thread's
// CPU and the other waits for it before either starts; a sleep of a
// microsecond lets it in (measured at 800 x 600, all on: 4 % shorter on two
// CPUs, no gain on four, 4 % longer on 15, so only there).
void HandOverToRasteriser() {
    glFlush();
    if (HandOverWithSleep) {
        SleepMilliseconds(0.001);
    }
}

// One physics step of the given length; the frame calls it twice per 12 ms.
void StepPhysics(float seconds) {
    NewtonUpdate(Cradle.World, seconds);
    SoundAfterPhysicsStep(Cradle, PhysicsIterationMilliseconds / 2000.0f); // heard: 6 ms a step
}

// The world, the five cradle elements along x and elastic default contacts.
void CreateCradle() {
    Cradle.World = NewtonCreate(nullptr, nullptr);
    NewtonSetMinimumFrameRate(Cradle.World, 120);
    Cradle.BallModel = BallModel.get();
    Cradle.RopeModel = RopeModel.get();
    Cradle.PrimitiveManager = PrimitiveManager.get();
    for (float x : {-8.0f, -4.0f, 0.0f, 4.0f, 8.0f}) {
        CreateCradleElement(Cradle, Vector3f(x, 4, 0));
    }
    const int id = NewtonMaterialGetDefaultGroupID(Cradle.World);
    NewtonMaterialSetDefaultElasticity(Cradle.World, id, id, 1.0f);
}

// A shadow volume of the model's first mesh.
std::unique_ptr<TShadowVolume> ShadowVolumeOf(const TAll3dsMesh& model) {
    auto volume = std::make_unique<TShadowVolume>();
    volume->LoadFromMesh(*model.GetMesh(0));
    return volume;
}

// One stderr line when a cube map's frame buffer object was incomplete and
// its faces are drawn in the back buffer instead (the same for every ball).
void ReportCubeMapFallback() {
    for (const auto& cubeMap : BallCubeMaps) {
        if (cubeMap && !cubeMap->Framebuffer && cubeMap->FramebufferStatus) {
            char status[16];
            std::snprintf(status, sizeof status, "0x%04X", unsigned(cubeMap->FramebufferStatus));
            std::cerr << "pendix: reflections drawn in the back buffer: the cube map's "
                         "framebuffer is incomplete ("
                      << status << ")" << std::endl;
            return;
        }
    }
}

// What each ball and rope carries beside its body: shadow volumes of the
// models' first meshes, and per ball a cube map of 256 texels a face whose
// faces renderFace draws (none where the driver has no cube maps; faces drawn
// in the back buffer no larger than the client area, windowSide).
void CreateBodyEffects(const std::function<void()>& renderFace,
                       const std::function<void()>& renderSky, int windowSide) {
    const bool mipmaps = DriverCapabilities.GenerateMipmap;
    if (ReflectionsPossible() && DriverCapabilities.FramebufferObjects) {
        SkyCubeFaces = std::make_unique<TCubemapRenderer>(DriverCapabilities, 256, 0, false);
        SkyCubeFaces->OnRender = renderSky;
    }
    for (std::size_t i = 0; i < Cradle.Balls.size(); ++i) {
        BallShadowVolumes.push_back(ShadowVolumeOf(*BallModel));
        if (!ReflectionsPossible()) {
            BallCubeMaps.push_back(nullptr);
            continue;
        }
        BallCubeMaps.push_back(
            std::make_unique<TCubemapRenderer>(DriverCapabilities, 256, 0, mipmaps, windowSide));
        BallCubeMaps.back()->OnRender = renderFace;
        BallCubeMaps.back()->Background = SkyCubeFaces.get();
    }
    for (std::size_t i = 0; i < Cradle.Ropes.size(); ++i) {
        RopeShadowVolumes.push_back(ShadowVolumeOf(*RopeModel));
    }
    ReportCubeMapFallback();
}

// The polygon offset of the shadow volumes, chosen by the driver's maker.
void ChoosePolygonOffset() {
    const char* vendor = reinterpret_cast<const char*>(glGetString(GL_VENDOR));
    const TPolygonOffset offset = ShadowPolygonOffset(vendor ? vendor : "");
    PolygonOffsetFactor = offset.Factor;
    PolygonOffsetUnits = offset.Units;
}

// The three programs and the noise volume (shaders/ShaderSetup), when the
// driver has all the shader forms need and the dialog allows it; else, or
// when a program does not build, the fixed-function forms. Returns why GLSL
// is off against the user's choice ("" when it runs or was not wanted).
std::string CreateShaderPrograms(bool wanted) {
    TShaderForms forms;
    const std::string off = CreateShaderForms(wanted, ShadersMissing(DriverCapabilities), forms);
    ShaderManager = std::move(forms.Manager);
    NoiseTexture = forms.NoiseTexture;
    UseGLSL = ShaderManager != nullptr;
    return off;
}

// A host's visual may lack the depth or the stencil buffer (a screensaver
// daemon without its GL visual helper hands out windows without stencil).
// The view is then drawn into the off-screen target, which has both, and
// copied in, so that shadows run in every host window. Without framebuffer
// objects the window's own buffers are all there is: without depth surfaces
// may show through, without stencil the shadows stay off (the effects line
// says why). Leaves the window's frame buffer bound and no 2D texture bound.
void DrawHostViewOffScreenWhereNeeded(int width, int height) {
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    const bool noDepth = depthBits == 0;
    const bool noStencil = DriverCapabilities.StencilBits < 8;
    if (!noDepth && !noStencil) {
        return;
    }
    FrameQuality.WindowLacksBuffers =
        DriverCapabilities.FramebufferObjects &&
        SizeViewTarget(FrameQuality.ViewTarget, std::max(width, 1), std::max(height, 1));
    glBindTexture(GL_TEXTURE_2D, 0);
    const std::string lacks = noDepth && noStencil ? "no depth or stencil buffer"
                              : noDepth            ? "no depth buffer"
                                                   : "no stencil buffer";
    if (FrameQuality.WindowLacksBuffers) {
        // Every stencil pass of the view is drawn into the target.
        DriverCapabilities.StencilBits = 8;
        std::cerr << "pendix: the window to draw into has " << lacks
                  << ": the view is drawn off-screen and copied to it" << std::endl;
    } else if (noDepth) {
        std::cerr << "pendix: the window to draw into has " << lacks
                  << ": surfaces behind others may show through" << std::endl;
    }
}

} // namespace

TForm1::TForm1(int clientWidth, int clientHeight, unsigned long hostWindowId) {
    if (!ConfigForm) {
        throw std::logic_error("The settings dialog must exist before the main window");
    }
    ResetMainFormState();
    TWindowParams params;
    params.Caption = TitleText();
    params.Left = WindowLeft;
    params.Top = WindowTop;
    params.ClientWidth = clientWidth;
    params.ClientHeight = clientHeight;
    params.Hidden = true;
    if (const auto place = RestoredWindowPlace()) { // where the user left it
        params.Left = place->Left;
        params.Top = place->Top;
        params.ClientWidth = place->Width;
        params.ClientHeight = place->Height;
    }
    Window = hostWindowId ? AdoptHostWindow(hostWindowId) : CreatePlatformWindow(params);
    SetWindowOuterPosition(Window, params.Left, params.Top);
    ViewFormCreate(Window);
    Events.KeyPress = [this](char key) { FormKeyPress(key); };
    Events.FunctionKey = [this](int number) {
        ViewFunctionKey(Window, number);
        ReportState(ViewStateFacts(Window));
    };
    Events.Close = [this] { Close(); };
    Events.MouseDown = [this](TMouseButton b, TShiftState s, int x, int y) {
        FormMouseDown(b, s, x, y);
    };
    Events.MouseMove = [this](TShiftState s, int x, int y) { FormMouseMove(s, x, y); };
    Events.MouseUp = [this](TMouseButton b, TShiftState s, int x, int y) {
        FormMouseUp(b, s, x, y);
    };
    Events.MouseWheel = [this](TShiftState s, int delta, int x, int y) {
        FormMouseWheel(s, delta, x, y);
    };
    try {
        FormCreate();
    } catch (...) {
        FormDestroy();
        DestroyPlatformWindow(Window);
        throw;
    }
}

TForm1::~TForm1() {
    ViewFormDestroy(Window);
    FormDestroy();
    DestroyPlatformWindow(Window);
}

std::string TForm1::TitleText() const {
    return ApplicationTitle();
}

void TForm1::Show() {
    ShowPlatformWindow(Window);
    Shown = true;
    TimerStart = FrameTimer.Source.TickCount();
}

void TForm1::FormCreate() {
    // 1. Counter frequency and random seed.
    PerformanceFrequency = int64_t(FrameTimer.Source.CounterFrequency);
    FrameTimer.Restart();
    std::srand(unsigned(std::time(nullptr)));
    // 2. libGL was loaded by SDL with the GL-capable window; GLU is linked and
    //    epoxy resolves every entry point once the context is current.
    // 3. Full screen: no border, the whole usable desktop, no mode change.
    if (ConfigForm->CheckBoxFullScreen.Checked) {
        SetWindowFullScreen(Window, true); // the desktop's own: panels covered too
    }
    // 4. Mirror texture size from the client height after step 3.
    int width = 0, height = 0;
    GetClientSize(Window, width, height);
    MirrorTextureSize = MirrorTextureSizeFor(height);
    // 5. Rendering context, made current, and what its driver offers the effects.
    DeviceContext = Window;
    RenderingContext = CreateRenderingContext(DeviceContext);
    ActivateRenderingContext(DeviceContext, RenderingContext);
    DriverCapabilities = QueryDriverCapabilities();
    HandOverWithSleep = DriverCapabilities.Llvmpipe && UsableProcessorCount() <= 2;
    if (DriverCapabilities.TextureUnits < 2) {
        // Every picture, effects or not, lays two textures on the floor.
        throw std::runtime_error("The OpenGL driver has no multitexture (OpenGL 1.3 or "
                                 "GL_ARB_multitexture), which every frame needs");
    }
    StartFrameQuality(Window, DriverCapabilities.FramebufferObjects);
    if (IsHostWindow(Window)) { // a host's visual; ours always has depth
        DrawHostViewOffScreenWhereNeeded(width, height);
    }
    // 6. Start-up GL state.
    SetStartupGLState();
    // 7. Camera.
    CameraRotation = {15, -45, 0};
    LastCursorPos = GetCursorScreenPos();
    // 8. The three models, each compiled into a display list.
    BallModel = LoadModel("data/3ds/sphere.3ds");
    ChassisModel = LoadModel("data/3ds/chassis.3ds", "data/3ds/");
    RopeModel = LoadModel("data/3ds/rope.3ds");
    // 9. ShadowVolumes of the chassis meshes not named "noshadow".
    ShadowVolumes = CreateShadowVolumes(*ChassisModel);
    // 10. PrimitiveManager.
    PrimitiveManager = std::make_unique<TNewtonPrimitiveManager>();
    // 11.-13. Physics world, the cradle and its elastic contacts.
    CreateCradle();
    TrackCradleBodies(Cradle, DrawnPoses);
    CreateBodyEffects([this] { RenderCubeMapScene(FrameScene ? *FrameScene : SceneInputs()); },
                      [this] { RenderCubeMapSky(FrameScene ? *FrameScene : SceneInputs()); },
                      std::min(width, height));
    // 14. The texture folder.
    TextureManager = std::make_unique<TTextureManager>();
    LoadTextureFolder(*TextureManager, "data/textures");
    // 15. Tick count at creation.
    LastTickCount = FrameTimer.Source.TickCount();
    // 16. The sky and ball display lists, the mirror texture.
    CompileSceneLists(*TextureManager, SkyList, BallList, SkyStateList);
    MirrorTarget = CreateMirrorTarget(MirrorTextureSize, DriverCapabilities.FramebufferObjects);
    // 17. The shadow volumes' polygon offset from GL_VENDOR.
    ChoosePolygonOffset();
    // 18. GLSL programs and the noise volume.
    const std::string glslMissing = CreateShaderPrograms(ConfigForm->CheckBoxGLSL.Checked);
    // 19. Every ball's cube map drawn once (reflections still off: no balls in them).
    RenderEveryCubeMap(SceneInputs());
    // 20. The reflection and shadow switches, last, as far as the driver allows.
    UseReflections = ConfigForm->CheckBoxReflections.Checked && ReflectionsPossible();
    UseShadows = ConfigForm->CheckBoxShadows.Checked && ShadowsPossible();
    ReportEffects(glslMissing);
}

// One line on stderr: which effects run, and why any the user asked for does not.
void TForm1::ReportEffects(const std::string& glslMissing) const {
    const TEffectState shadows{ConfigForm->CheckBoxShadows.Checked,
                               ShadowsMissing(DriverCapabilities)};
    const TEffectState reflections{ConfigForm->CheckBoxReflections.Checked,
                                   ReflectionsMissing(DriverCapabilities)};
    const TEffectState glsl{ConfigForm->CheckBoxGLSL.Checked, glslMissing};
    std::cerr << "pendix: " << EffectsLine(shadows, reflections, glsl) << "; " << FramePacingLine()
              << std::endl;
}

// Frees what FormCreate made, in reverse dependency order; safe after a
// creation that stopped part-way (everything not made is still null).
void TForm1::FormDestroy() {
    ShaderManager.reset();
    ShadowVolumes.clear();
    Cradle.Balls.clear(); // bodies stay with the world
    BallShadowVolumes.clear();
    BallCubeMaps.clear();
    SkyCubeFaces.reset();
    Cradle.Ropes.clear();
    RopeShadowVolumes.clear();
    TextureManager.reset();
    // The models hold display lists and textures: free them while the context
    // is still current rather than after it is gone.
    BallModel.reset();
    ChassisModel.reset();
    RopeModel.reset();
    ToyFormDestroy();
    StopFrameQuality();
    FreeViewOverlay();
    if (RenderingContext) {
        DeactivateRenderingContext(DeviceContext);
        DeleteRenderingContext(RenderingContext);
        RenderingContext = nullptr;
    }
    DeviceContext = nullptr; // the window itself goes with the form
    PrimitiveManager.reset();
    if (Cradle.World) {
        NewtonDestroy(Cradle.World); // with all bodies and joints
    }
    Cradle = TCradle{};
}

void TForm1::FormKeyPress(char key) {
    switch (key) {
    case 27:
        Close();
        break;
    case 'd':
        ShowShadowVolumes = !ShowShadowVolumes;
        break;
    case 'a':
        AnimateLight = !AnimateLight;
        break;
    case 's':
        UseShadows = !UseShadows && ShadowsPossible();
        break;
    case 'r':
        AutoRotate = true;
        break;
    case 'g':
        if (ShaderManager) { // only when the programs were built at start
            UseGLSL = !UseGLSL;
        }
        break;
    case 'c':
        UseReflections = !UseReflections && ReflectionsPossible();
        break;
    case 'm':
        ToggleSoundMute();
        break;
    default:
        if (!ViewKeyPress(key)) { // pause and time scale
            ToyKeyPress(key, {&Cradle, Window, RenderingContext, &DriverCapabilities});
        }
        break;
    }
    AnswerKey(key);
    ReportState(ViewStateFacts(Window));
}

void TForm1::TurnCamera(TShiftState shift) {
    if (shift.Right) {
        const TPoint cursor = GetCursorScreenPos();
        CameraRotation.x += float(cursor.Y - LastCursorPos.Y) * 0.25f;
        CameraRotation.y += float(cursor.X - LastCursorPos.X) * 0.25f;
        LastCursorPos = cursor;
        int left = 0, top = 0, width = 0, height = 0;
        GetWindowOuterPosition(Window, left, top);
        GetClientSize(Window, width, height);
        // Keep the cursor inside the window: past an edge it jumps to the
        // opposite side; the corners take the vertical jump last.
        if (cursor.X < left + 15) {
            SetCursorScreenPos(left + width - 17, cursor.Y);
        }
        if (cursor.X > left + width - 15) {
            SetCursorScreenPos(left + 17, cursor.Y);
        }
        if (cursor.Y < top + 35) {
            SetCursorScreenPos(cursor.X, top + height - 17);
        }
        if (cursor.Y > top + height - 15) {
            SetCursorScreenPos(cursor.X, top + 37);
        }
    }
    // Wherever the cursor is now, so a jump above never turns the view.
    LastCursorPos = GetCursorScreenPos();
}

void TForm1::FormMouseDown(TMouseButton button, TShiftState, int X, int Y) {
    Grabbing = false;
    if (button != TMouseButton::Left) {
        return;
    }
    int width = 0, height = 0;
    GetClientSize(Window, width, height);
    const TVector3f nearPoint = ScreenToWorld(X, Y, 0, width, height);
    const TVector3f farPoint = ScreenToWorld(X, Y, 1, width, height);
    GrabBodyOnRay(Cradle.World, nearPoint, farPoint);
}

void TForm1::FormMouseMove(TShiftState shift, int X, int Y) {
    ShowMouseCursor(true);
    IdleSeconds = 0;
    AutoRotate = false;
    TurnCamera(shift);
    if (Grabbing && GrabbedBody) {
        int width = 0, height = 0;
        GetClientSize(Window, width, height);
        DragTowardsRay(ScreenToWorld(X, Y, 0, width, height),
                       ScreenToWorld(X, Y, 1, width, height));
    }
}

void TForm1::FormMouseUp(TMouseButton button, TShiftState, int, int) {
    if (button == TMouseButton::Left && GrabbedBody) {
        ReleaseGrabbedBody(Cradle.World);
    }
}

void TForm1::FormMouseWheel(TShiftState, int delta, int, int) {
    CameraDistance += float(delta) * 0.01f;
}

TSceneInputs TForm1::SceneInputs() const {
    TSceneInputs scene;
    scene.Cradle = &Cradle;
    scene.ChassisModel = ChassisModel.get();
    scene.TextureManager = TextureManager.get();
    scene.ShaderManager = ShaderManager.get();
    scene.NoiseTexture = NoiseTexture;
    scene.CubeMaps = BallCubeMaps;
    scene.BallShadowVolumes = BallShadowVolumes;
    scene.RopeShadowVolumes = RopeShadowVolumes;
    scene.ChassisShadowVolumes = ShadowVolumes;
    scene.UseReflections = UseReflections;
    scene.ShowShadowVolumes = ShowShadowVolumes;
    scene.LightPosition = LightPosition;
    scene.PolygonOffsetFactor = PolygonOffsetFactor;
    scene.PolygonOffsetUnits = PolygonOffsetUnits;
    scene.SkyList = SkyList;
    scene.SkyStateList = SkyStateList;
    scene.BallList = BallList;
    scene.MirrorTexture = MirrorTarget.Texture;
    scene.CameraRotation = CameraRotation;
    scene.CameraDistance = CameraDistance;
    scene.UseGLSL = UseGLSL;
    scene.WaterTime = WaterTime;
    scene.HasNoiseUnit = HasNoiseUnit(DriverCapabilities);
    scene.TextureUnits = DriverCapabilities.TextureUnits;
    scene.SeparateStencil = DriverCapabilities.SeparateStencil;
    GetClientSize(Window, scene.WindowWidth, scene.WindowHeight);
    UpdateDrawnPoses(Cradle, PhysicsAccumulator, DrawnPoses);
    if (DrawnPoses.Balls.size() == Cradle.Balls.size()) {
        scene.BallPoses = DrawnPoses.Balls;
    }
    if (DrawnPoses.Ropes.size() == Cradle.Ropes.size()) {
        scene.RopePoses = DrawnPoses.Ropes;
    }
    return scene;
}

// The unlit pass and the volumes are each flushed as they end: a software
// rasteriser starts on what it was sent only then, so it draws them while the
// volumes are built and the lit pass sent, instead of after the whole view
// (measured at 800 x 600, all on: 10 % shorter on 15 CPUs; on two the same
// until the hand-over let the second raster thread in).
void TForm1::DrawShadowedScene(const TSceneInputs& scene) {
    TimedPass("shadows_unlit", [&] { DrawShadowAmbientPass(scene); });
    HandOverToRasteriser();
    TShadowReach counted;
    TimedPass("shadows_volumes", [&] { counted = RenderShadowVolumes(scene); });
    HandOverToRasteriser();
    TimedPass("shadows_lit", [&] { DrawShadowLitPass(scene, counted); });
    TimedPass("sky", [&] { DrawSkyBehindScene(scene); });
    DrawShadowVolumeDisplay(scene);
}

bool TForm1::DrawFrame() {
    int width = 0, height = 0;
    GetClientSize(Window, width, height);
    if (width <= 0 || height <= 0 || IsWindowMinimized(Window) ||
        (Shown && !IsWindowShown(Window))) {
        return false; // nothing on screen until the window is back with an area
    }
    FitMirrorToWindow(MirrorTarget, MirrorTextureSizeFor(height), width, height);
    // The level: the view's size (scaled into its own target), the cube faces
    // and the mirror's size.
    const TQualityLevel& level = CurrentQualityLevel();
    int viewWidth = width, viewHeight = height;
    const bool scaled = ChooseViewSize(width, height, viewWidth, viewHeight);
    if (level.Shadows != LevelShadows) {
        AnswerLevelShadows(level.Shadows);
        LevelShadows = level.Shadows;
    }
    TSceneInputs scene = SceneInputs();
    scene.RopeLines = FrameQuality.Level > 0; // below full, thin ropes stay whole lines
    FrameScene = &scene;                      // forgotten when the frame ends, however it ends
    const TClearOnExit forgetScene{FrameScene};
    ApplyQualityToTargets(scene, viewHeight);
    // At rest, with no input since the last frame, what the cube maps and the
    // mirror show does not move (only the water does): both are kept.
    const bool keepStill = Resting && !InputSinceFrame;
    // 1. The mirror, from the view's viewport and identity matrices; kept at
    //    rest but for a change of size, level or camera. It comes before the
    //    cube faces: llvmpipe holds the first draw that samples a texture
    //    still being drawn into until that is done, so the mirror is rastered
    //    while the faces are sent and the view's floor no longer waits for
    //    it. Its balls show the cube maps of the frame before.
    const TMirrorStamp mirrorStamp{
        MirrorTarget.Size,    viewWidth,        viewHeight,       FrameQuality.Level,
        MirrorTarget.Texture, CameraRotation.x, CameraRotation.y, CameraRotation.z,
        CameraDistance};
    const double nowMs = FrameTimer.Source.TickCount();
    glViewport(0, 0, viewWidth, viewHeight);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (MirrorDue(MirrorDrawn, MirrorDrawnAtMs, mirrorStamp, keepStill, nowMs)) {
        TimedPass("mirror", [&] { RenderMirror(scene, MirrorTarget, viewWidth, viewHeight); });
        MirrorDrawn = mirrorStamp;
        MirrorDrawnAtMs = nowMs;
    } else {
        KeepMirror(MirrorTarget);
    }
    // 2. Cube maps: one ball's faces while UseReflections; the turn advances
    //    anyway.
    if (!keepStill) {
        TCubeFaceTurn turn{CubeMapTurn, FrameQuality.CubeFaceStart};
        const int faces = CubeFacesThisFrame(turn, level.CubeFacesPerFrame);
        TimedPass("cubemaps", [&] { UpdateCubeMaps(scene, turn.Turn, turn.FirstFace, faces); });
        AdvanceCubeFaceTurn(turn, level.CubeFacesPerFrame, int(Cradle.Balls.size()));
        CubeMapTurn = turn.Turn;
        FrameQuality.CubeFaceStart = turn.FirstFace;
    }
    if (scaled) {
        BindViewTarget(FrameQuality.ViewTarget);
    }
    // 3.-4. The main view; its sky is drawn behind the scene, after it.
    TimedPass("view", [&] { DrawMainViewSky(scene, viewWidth, viewHeight); });
    // 5.-6. The camera, then the scene: lit once, or with shadows the unlit
    //    pass, the stencil volumes and the additive lit pass; then the sky.
    TimedPass("scene", [&] {
        ApplySceneTransform(scene);
        if (UseShadows && level.Shadows) {
            TimedPass("shadows", [&] { DrawShadowedScene(scene); });
        } else {
            TimedPass("lit", [&] { DrawScene(scene, true); });
            TimedPass("sky", [&] { DrawSkyBehindScene(scene); });
        }
    });
    // The view is sent on before the overlay: softpipe otherwise blended the
    // logo from stale texels once the cube faces came after the mirror (seen
    // on the still frame); on llvmpipe it only starts the view's raster early.
    HandOverToRasteriser();
    if (scaled) {
        TimedPass("present", [&] { PresentViewTarget(FrameQuality.ViewTarget, width, height); });
    }
    // 7. The logo, and the panel, at the window's own resolution.
    TimedPass("overlay", [&] { DrawOverlay(*TextureManager); });
    if (ToyPanelOpen()) {
        TimedPass("panel", [] { DrawToyPanel(Cradle); });
    }
    if (ViewOverlayWanted()) { // the corner line, the key list, the frame rate
        TimedPass("view_overlay",
                  [this] { DrawViewOverlay(Window, RenderingContext, DriverCapabilities); });
    }
    return true;
}

void TForm1::ApplicationEvents1Idle() {
    float wallMilliseconds = 0; // slowed down or held back by the time scale
    FrameTimer.BeginFrame(LastTickCount, wallMilliseconds);
    PhysicsAccumulator += ScaledPhysicsMilliseconds(wallMilliseconds, GrabbedBody != nullptr);
    // The physics first: what is left in the accumulator is then less than one
    // iteration, and the frame draws the bodies that share of the way between
    // the last two states.
    TimedPass("physics",
              [] { RunPhysicsWithPoses(PhysicsAccumulator, StepPhysics, DrawnPoses.Physics); });
    const bool drawn = DrawFrame();
    uint64_t swapCounts = 0;
    if (drawn) {
        const uint64_t swapStart = FrameTimer.Source.Counter();
        TimedPass("swap", [this] { SwapWindowBuffers(Window); });
        swapCounts = FrameTimer.Source.Counter() - swapStart;
    }
    // The frame's own work, without the frame limit's wait before it.
    const uint64_t workEnd = FrameTimer.Source.Counter();
    const double frequency = double(FrameTimer.Source.CounterFrequency);
    const double workMilliseconds = double(workEnd - FrameTimer.FrameStart) * 1000.0 / frequency;
    const float dt = FrameTimer.EndFrame();
    if (AdvanceFrameClocks(dt, drawn)) {
        ShowMouseCursor(false);
    }
    LastFrameDrawn = drawn;
    ToyAfterFrame(Cradle, dt);
    const double now = double(workEnd) * 1000.0 / frequency;
    FrameWait =
        FrameQualityAfterFrame(now, workMilliseconds, double(swapCounts) * 1000.0 / frequency);
    Resting = drawn && UpdateRestPace(RestPace, MotionFacts(), dt);
    if (Resting) {
        const double frameStart = double(FrameTimer.FrameStart) * 1000.0 / frequency;
        FrameWait = std::max(FrameWait, RestWaitMilliseconds(frameStart, now));
    }
    ViewAfterFrame(Window, dt, drawn);
}

TMotionFacts TForm1::MotionFacts() {
    TMotionFacts facts;
    facts.Paused = PhysicsTimeScale().Paused;
    facts.Holding = GrabbedBody != nullptr;
    facts.BallsSlow = CradleSlowerThan(Cradle, RestSpeed);
    facts.ViewTurning = AutoRotate;
    facts.LightCircling = AnimateLight;
    facts.PanelOpen = ToyPanelOpen();
    // The demo's lift leaves the balls at rest for an instant: as an input.
    facts.Input = InputSinceFrame || DemoLifts() != DemoLiftsSeen;
    InputSinceFrame = false;
    DemoLiftsSeen = DemoLifts();
    return facts;
}

void TForm1::UseTimeSource(const TTimeSource& source) {
    FrameTimer = TFrameTimer{source};
    PerformanceFrequency = int64_t(source.CounterFrequency);
    LastTickCount = TimerStart = source.TickCount();
}

void TForm1::Timer1Timer() {
    SetWindowCaption(Window, TitleText() + " [" + std::to_string(FrameCounter) + " FPS]");
    FrameCounter = 0;
    ReportState(ViewStateFacts(Window));
}

bool TForm1::RunOnce() {
    // The panel's ImGui host sees the events first, then the form.
    InputSinceFrame = DispatchWindowEvents(Window, Events, ToyEventLayer()) || InputSinceFrame;
    if (Closed) {
        return false;
    }
    ApplicationEvents1Idle();
    if (Resting) {
        // The rest rate's deadline, or the first event before it: an input
        // is answered at once, at the full rate.
        WaitForEvents(int(std::ceil(FrameWait)));
    } else if (LastFrameDrawn) {
        SleepMilliseconds(FrameWait); // the frame limit's deadline
    } else {
        // Nothing on screen (minimised, hidden or no area): wait for an event
        // a short while instead of spinning a core. The wait counts as time
        // for the physics and the frame clocks alike, so both go on at this
        // pace.
        WaitForEvents(IdleWaitMilliseconds);
    }
    const uint32_t now = FrameTimer.Source.TickCount();
    if (TickDifference(now, TimerStart) >= 1000) {
        TimerStart = now;
        Timer1Timer();
    }
    return !Closed;
}

void TForm1::Run() {
    while (RunOnce()) {
    }
}
