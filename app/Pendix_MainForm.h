// The main window: owns the rendering context, builds the scene and the
// physics world when created (FormCreate), then draws and simulates one frame
// whenever the event queue is empty (ApplicationEvents1Idle), writes the frame
// rate into its caption once a second (Timer1Timer) and frees everything in a
// fixed order (FormDestroy). The window's state lives at unit level below, one
// instance each, shared by the frame, the input handlers and the callbacks.
#pragma once

#include "frame/DrawnPoses.h"
#include "frame/FrameClocks.h"
#include "frame/RestPace.h"
#include "math/VectorMath.h"
#include "models/gl3ds.h"
#include "physics/Cradle.h"
#include "physics/glPrimitives.h"
#include "platform/Cursor.h"
#include "platform/Events.h"
#include "platform/Window.h"
#include "render/Capabilities.h"
#include "render/Scene.h"
#include "render/WaterFloor.h"
#include "render/glCubeMapRenderer.h"
#include "render/glShadowVolumes.h"
#include "shaders/glSlangShaderManager.h"
#include "textures/glTextureManager.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// ---- unit-level state ----------------------------------------------------
extern TWindowHandle DeviceContext;       // the window
extern TGLContextHandle RenderingContext; // its GL context
extern int32_t FrameCounter;
extern int64_t PerformanceFrequency;
extern float PhysicsAccumulator; // milliseconds not yet simulated
extern uint32_t LastTickCount;
extern int MirrorTextureSize;
extern float PolygonOffsetFactor;
extern float PolygonOffsetUnits;
extern bool UseGLSL;
extern bool UseReflections;
extern bool UseShadows;
extern bool ShowShadowVolumes;
extern bool AnimateLight;
extern bool AutoRotate;
extern int CubeMapTurn;
extern float LightAngle; // radians
extern TVector4f LightPosition;
extern float IdleSeconds;
extern float WaterTime;
extern TVector3f CameraRotation; // degrees
extern float CameraDistance;
extern TPoint LastCursorPos;
// The three models; freed while the rendering context is still current,
// since they hold display lists and textures.
extern std::unique_ptr<TAll3dsMesh> BallModel;
extern std::unique_ptr<TAll3dsMesh> ChassisModel;
extern std::unique_ptr<TAll3dsMesh> RopeModel;
extern std::unique_ptr<TNewtonPrimitiveManager> PrimitiveManager;
// The physics world (Cradle.World) with the five balls and ten ropes.
extern TCradle Cradle;
extern std::unique_ptr<TTextureManager> TextureManager;
// Sky and ball display lists, the mirror texture and its off-screen target,
// the noise volume; they end with the rendering context.
extern GLuint SkyList;
extern GLuint SkyStateList;
extern GLuint BallList;
extern TMirrorTarget MirrorTarget;
extern GLuint NoiseTexture; // 0 unless the GLSL programs were built
// Only while the GLSL programs are in use.
extern std::unique_ptr<TGLSLShaderManager> ShaderManager;
// Shadow volumes of the chassis meshes that cast shadows.
extern std::vector<std::unique_ptr<TShadowVolume>> ShadowVolumes;
// What each ball and rope carries beside its body (same order as Cradle.Balls
// and Cradle.Ropes): shadow volumes, and the balls' cube maps.
extern std::vector<std::unique_ptr<TShadowVolume>> BallShadowVolumes;
extern std::vector<std::unique_ptr<TShadowVolume>> RopeShadowVolumes;
extern std::vector<std::unique_ptr<TCubemapRenderer>> BallCubeMaps;
// The sky every cube-map face starts from (null without frame buffer objects).
extern std::unique_ptr<TCubemapRenderer> SkyCubeFaces;

// What the driver of the rendering context offers, read right after it is
// made; and whether shadows and reflections can run on it at all (the keys
// cannot switch on what the driver lacks).
extern TDriverCapabilities DriverCapabilities;
// The balls' and ropes' last two physics poses and where this frame draws them.
extern TDrawnPoses DrawnPoses;
bool ShadowsPossible();
bool ReflectionsPossible();

// Puts every unit-level value back to its initial value (used before creation).
void ResetMainFormState();

// The frame clocks (frame/FrameClocks) on the unit-level values above; dt in
// seconds. Returns true when the cursor is to be hidden.
bool AdvanceFrameClocks(float dt, bool drawn = true);

// ---- optional per-pass timing (the benchmark switches it on) ---------------
// When set, every pass of a frame finishes the GL work (glFinish) and reports
// its duration; nothing is timed otherwise.
using TPassTimer = std::function<void(const char* pass, double milliseconds)>;
extern TPassTimer PassTimer;

// ---- the main window ---------------------------------------------------------
class TForm1 {
  public:
    // Creates the (hidden) window and runs FormCreate; a failing step raises
    // and leaves nothing behind. The program's window has an 800 x 600 client
    // area; the benchmark and the tests may ask for another. Given an X window
    // id, draws into that window (a screensaver's host) instead of its own.
    explicit TForm1(int clientWidth = 800, int clientHeight = 600, unsigned long hostWindowId = 0);
    ~TForm1(); // FormDestroy, then the window
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    void Show();
    // Runs the message loop until the window is closed: events, then one
    // frame whenever the queue is empty, and the one-second timer.
    void Run();
    // Runs exactly one pass of the loop (events, frame, timer); false once closed.
    bool RunOnce();
    // The last frame found everything still: the next waits for the rest rate.
    bool IsResting() const { return Resting; }
    void Close() { Closed = true; }
    bool IsClosed() const { return Closed; }

    void FormCreate();
    void FormDestroy();
    void FormKeyPress(char key);
    void FormMouseDown(TMouseButton button, TShiftState shift, int X, int Y);
    void FormMouseMove(TShiftState shift, int X, int Y);
    void FormMouseUp(TMouseButton button, TShiftState shift, int X, int Y);
    void FormMouseWheel(TShiftState shift, int delta, int X, int Y);
    // One frame; the loop calls it again as soon as the queue is empty.
    void ApplicationEvents1Idle();
    void Timer1Timer();
    // The frame drawing sequence into the back buffer, without the swap; false
    // (nothing drawn) while the client area is empty, as when minimised, or
    // the shown window has been unmapped.
    bool DrawFrame();
    // What the passes read, from the unit-level state.
    TSceneInputs SceneInputs() const;

    // The loop's time from `source` from now on, counted from its present
    // reading (tests drive the frames with a clock of their own).
    void UseTimeSource(const TTimeSource& source);

    TWindowHandle Handle() const { return Window; }
    std::string TitleText() const;

  private:
    TWindowHandle Window = nullptr;
    TFormEvents Events;
    bool Closed = false;
    bool LastFrameDrawn = true;
    bool LevelShadows = true; // the level drawn last draws shadows (corner line on a change)
    double FrameWait = 0;     // ms to the frame limit's next deadline
    // At rest: the frames come at the rest rate, and the wait before the next
    // ends early on an event.
    TRestPace RestPace;
    bool Resting = false;
    TMirrorStamp MirrorDrawn; // what the mirror texture holds, and when it was drawn
    double MirrorDrawnAtMs = -1;
    bool InputSinceFrame = false; // an event came since the last frame
    int DemoLiftsSeen = 0;
    bool Shown = false; // Show was called: from then on an unmapped window draws nothing
    uint32_t TimerStart = 0;
    TFrameTimer FrameTimer{PlatformTimeSource()};
    // The frame's scene while it is drawn: the cube-map faces draw from it
    // instead of gathering (and interpolating) the scene again for each face.
    const TSceneInputs* FrameScene = nullptr;
    void ReportEffects(const std::string& glslMissing) const;
    // The shadow section of the frame, each pass timed for the benchmark.
    void DrawShadowedScene(const TSceneInputs& scene);
    // Right-button turning and the cursor's wrap-around at the window's edges.
    void TurnCamera(TShiftState shift);
    // What moves on screen after this frame, for the rest pace.
    TMotionFacts MotionFacts();
};
