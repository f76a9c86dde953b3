// A toy at rest rests: when the balls are still (at rest, or paused and not
// held) and nothing else on screen moves (the view not turning, the light not
// circling, the panel's plot closed, no input), the main window draws only as
// often as the water's ripples need and waits for the next deadline, or for an
// event, in between. Anything that moves again, or any input, brings the full
// rate back on the next frame. Plain functions on facts the window gathers.
#pragma once

// The rest rate: enough for the ripples to flow (their slowest swell takes
// about 3 s to pass), and a rest frame costs about 50 ms of CPU at 800 x 600.
constexpr int RestFramesPerSecond = 6;
// How long everything must have been still before the frames slow down: a
// swing's turning point, or a pause between keys, is not rest.
constexpr float RestHoldSeconds = 0.5f;
// Below this speed (units or radians a second) a ball or rope counts as still.
constexpr float RestSpeed = 0.02f;

// What moves on screen this frame.
struct TMotionFacts {
    bool Paused = false;        // the physics is paused: the balls are frozen
    bool Holding = false;       // the hand holds a ball (it moves even while paused)
    bool BallsSlow = false;     // every ball and rope is slower than RestSpeed
    bool ViewTurning = false;   // the view turns by itself
    bool LightCircling = false; // the light circles
    bool PanelOpen = false;     // the physics panel's plot runs
    bool Input = false;         // an event came since the last frame
};

struct TRestPace {
    float StillSeconds = 0; // how long everything has been still
};

// After a frame of dt seconds: true when the next frame may wait for the rest
// rate's deadline.
bool UpdateRestPace(TRestPace& pace, const TMotionFacts& facts, float dt);

// How long to wait after a frame that started at frameStart (ms) for the rest
// rate's next frame, at time now (ms); 0 when that time has passed.
double RestWaitMilliseconds(double frameStart, double now);

// What the mirror was last drawn for. At rest nothing it shows moves (the
// water is not in it), so it is drawn again only when any of this changes, or
// every RestMirrorRefreshMs for balls that creep below the rest speed.
struct TMirrorStamp {
    int Size = 0, ViewWidth = 0, ViewHeight = 0, Level = 0;
    unsigned Texture = 0;
    float CameraX = 0, CameraY = 0, CameraZ = 0; // the camera's turns, degrees
    float CameraDistance = 0;
    bool operator==(const TMirrorStamp&) const = default;
};
constexpr double RestMirrorRefreshMs = 1000;

// Whether the mirror pass runs this frame: always unless resting (and no
// input since the last frame); at rest when the stamp differs from the last
// one drawn, or when that was drawn RestMirrorRefreshMs or more before nowMs.
// drawnAtMs < 0: never drawn.
bool MirrorDue(const TMirrorStamp& last, double drawnAtMs, const TMirrorStamp& now, bool resting,
               double nowMs);
