// pendix-bench --physics: runs the cradle built by the real code, without a
// window or GL, through the release scenarios and prints their figures as one
// JSON object (how much of an impact crosses the row, what the middle balls
// and the released ball keep, energy kept, joint separation, cost of one
// update). Measures only; asserts nothing.
#include "app/Pendix_MainForm.h"
#include "bench/JointProbe.h"
#include "frame/TimeScale.h"
#include "math/VectorMath.h"
#include "models/gl3ds.h"
#include "physics/BodyState.h"
#include "physics/BuiltInModels.h"
#include "physics/Cradle.h"
#include "physics/Grabbing.h"
#include "physics/Lift.h"
#include "physics/Newton.h"
#include "physics/glPrimitives.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <memory>
#include <string>
#include <vector>

int RunPhysicsBench(int argc, char** argv);

namespace {

constexpr float Step = 0.012f;   // one NewtonUpdate, as the frame loop calls it
constexpr float Gravity = 10.0f; // as ApplyGravity applies it
constexpr float Pi = 3.14159265358979f;

// The ball and rope models: the program's own files when they are found (beside
// the executable or in the current folder), else the built-in ones.
struct TModels {
    std::unique_ptr<TAll3dsMesh> Ball, Rope;
    std::string Source;
};

std::unique_ptr<TAll3dsMesh> ReadModel(const std::filesystem::path& file) {
    auto model = std::make_unique<TAll3dsMesh>();
    model->NoTextures = true; // no GL here
    model->LoadFromFile(file.string());
    if (model->Meshes.empty())
        throw std::runtime_error(file.string() + " holds no mesh");
    return model;
}

TModels LoadModels(const char* program) {
    std::vector<std::filesystem::path> folders = {"data/3ds"};
    if (program && *program)
        folders.insert(folders.begin(), std::filesystem::path(program).parent_path() / "data/3ds");
    for (const auto& folder : folders) {
        if (!std::filesystem::exists(folder / "sphere.3ds") ||
            !std::filesystem::exists(folder / "rope.3ds"))
            continue;
        try {
            return {ReadModel(folder / "sphere.3ds"), ReadModel(folder / "rope.3ds"),
                    folder.string()};
        } catch (const std::exception& e) {
            std::fprintf(stderr, "pendix-bench: %s; using built-in models\n", e.what());
        }
    }
    return {BuiltInBallModel(12, 24), BuiltInRopeModel(), "built in"};
}

const TModels* Models = nullptr; // set by RunPhysicsBench

// ---- a cradle in its own world ------------------------------------------------------

struct TScene {
    TNewtonPrimitiveManager Primitives;
    TCradle Cradle;
    std::vector<TJointPivot> Pivots;
    std::vector<const NewtonBody*> Bodies; // balls and ropes
    std::vector<float> RestY;
    float Time = 0;

    explicit TScene(float spacing) {
        Cradle.World = NewtonCreate(nullptr, nullptr);
        NewtonSetMinimumFrameRate(Cradle.World, 120);
        Cradle.BallModel = Models->Ball.get();
        Cradle.RopeModel = Models->Rope.get();
        Cradle.PrimitiveManager = &Primitives;
        for (int i = 0; i < 5; ++i)
            CreateCradleElement(Cradle, Vector3f(spacing * float(i - 2), 4, 0));
        int id = NewtonMaterialGetDefaultGroupID(Cradle.World);
        NewtonMaterialSetDefaultElasticity(Cradle.World, id, id, 1.0f);
        Pivots = RecordCradleJoints(Cradle);
        for (std::size_t i = 0; i < Cradle.Balls.size(); ++i) {
            Bodies.push_back(Cradle.Ropes[2 * i]->Body);
            Bodies.push_back(Cradle.Ropes[2 * i + 1]->Body);
            Bodies.push_back(Cradle.Balls[i]->Body);
        }
    }
    ~TScene() { NewtonDestroy(Cradle.World); }
    TScene(const TScene&) = delete;
    TScene& operator=(const TScene&) = delete;

    const NewtonBody* BallBody(int i) const { return Cradle.Balls[size_t(i)]->Body; }
};

float Length(const TVector3f& v) {
    return std::sqrt(VectorDot(v, v));
}

TVector3f Minus(const TVector3f& a, const TVector3f& b) {
    return Vector3f(a.x - b.x, a.y - b.y, a.z - b.z);
}

float Energy(const TScene& scene) {
    float e = 0;
    for (size_t i = 0; i < scene.Bodies.size(); ++i) {
        const NewtonBody* body = scene.Bodies[i];
        float m, ixx, iyy, izz;
        NewtonBodyGetMassMatrix(body, &m, &ixx, &iyy, &izz);
        TVector3f v = BodyVelocity(body), w;
        NewtonBodyGetOmega(body, w);
        e += 0.5f * m * VectorDot(v, v) +
             0.5f * (ixx * w.x * w.x + iyy * w.y * w.y + izz * w.z * w.z) +
             m * Gravity * (BodyPosition(body).y - scene.RestY[i]);
    }
    return e;
}

// ---- measuring ------------------------------------------------------------------------

// The frame loop's own arithmetic on a fake wall clock: frames of 1 ms each
// add their scaled time to the accumulator, and the physics iterations it
// holds (two steps each) are the steps the meter then runs one by one.
struct TFakeFrameClock {
    static constexpr float FrameMilliseconds = 1.0f;
    TTimeScale Scale;
    double WallMilliseconds = 0;
    float Accumulator = 0;
    int PendingSteps = 0;

    // Advances the clock to the frame whose physics runs the next step.
    void WaitForStep() {
        while (PendingSteps == 0) {
            WallMilliseconds += FrameMilliseconds;
            Accumulator += ScaledMilliseconds(Scale, FrameMilliseconds);
            RunPhysicsIterations(Accumulator, [this](float) { ++PendingSteps; });
        }
        --PendingSteps;
    }
};

struct TMeter {
    std::vector<double> UpdateMicroseconds;
    float JointDrift = 0;
    TFakeFrameClock Clock;

    void Update(TScene& scene) {
        Clock.WaitForStep();
        auto start = std::chrono::steady_clock::now();
        NewtonUpdate(scene.Cradle.World, Step);
        auto end = std::chrono::steady_clock::now();
        UpdateMicroseconds.push_back(
            std::chrono::duration<double, std::micro>(end - start).count());
        scene.Time += Step;
        JointDrift = std::max(JointDrift, LargestJointSeparation(scene.Pivots));
    }

    void Run(TScene& scene, float seconds) {
        for (int n = int(std::lround(seconds / Step)); n > 0; --n)
            Update(scene);
    }

    double MedianMicroseconds() {
        std::vector<double> t = UpdateMicroseconds;
        if (t.empty())
            return 0;
        std::nth_element(t.begin(), t.begin() + long(t.size() / 2), t.end());
        return t[t.size() / 2];
    }
};

// Turns the ball and its two ropes about the line through the rope tops
// (parallel to z through the anchor), keeping the ball upright.
void SwingOut(TScene& scene, int element, float degrees) {
    float a = degrees * Pi / 180, c = std::cos(a), s = std::sin(a);
    TVector3f axisPoint = BodyPosition(scene.BallBody(element));
    axisPoint.y += 12;
    auto turn = [&](const NewtonBody* body, bool rotate) {
        TMatrix4f m;
        NewtonBodyGetMatrix(body, m);
        if (rotate)
            for (int col = 0; col < 3; ++col) {
                float x = m[4 * col], y = m[4 * col + 1];
                m[4 * col] = c * x - s * y;
                m[4 * col + 1] = s * x + c * y;
            }
        float x = m[12] - axisPoint.x, y = m[13] - axisPoint.y;
        m[12] = axisPoint.x + c * x - s * y;
        m[13] = axisPoint.y + s * x + c * y;
        NewtonBodySetMatrix(body, m);
    };
    turn(scene.Cradle.Ropes[size_t(2 * element)]->Body, true);
    turn(scene.Cradle.Ropes[size_t(2 * element + 1)]->Body, true);
    turn(scene.BallBody(element), false);
}

// Settles the cradle for 1 s and records the rest heights.
void Settle(TScene& scene, TMeter& meter) {
    meter.Run(scene, 1.0f);
    scene.RestY.clear();
    for (const NewtonBody* body : scene.Bodies)
        scene.RestY.push_back(BodyPosition(body).y);
}

struct TImpact {
    float VIn = 0, T = 0, S = 0, R = 0;
    float TimeOfContact = -1;
    double WallOfContact = -1; // on the fake frame clock, milliseconds
    float FirstSpeeds[5] = {}; // v_x of largest size per ball, up to the end of the window
    float LateSpeeds[5] = {};  // largest speed per ball from 0.1 s after the contact, / VIn
};

// Runs until the first impact of `striker` on its neighbour `struck`, then
// `window` seconds more, and measures the transfer to ball `far`: T within the
// whole window, S and R from 0.1 s after the contact on.
TImpact MeasureImpact(TScene& scene, TMeter& meter, int striker, int struck, int far,
                      float window = 0.5f) {
    TImpact r;
    const NewtonBody* a = scene.BallBody(striker);
    const NewtonBody* b = scene.BallBody(struck);
    float vMax = 0;
    for (int n = 0; n < 2000 && r.TimeOfContact < 0; ++n) {
        meter.Update(scene);
        float v = Length(BodyVelocity(a));
        vMax = std::max(vMax, v);
        bool near = Length(Minus(BodyPosition(a), BodyPosition(b))) < 4.1f;
        if (near && vMax > 0.1f && v < 0.5f * vMax) {
            r.TimeOfContact = scene.Time;
            r.WallOfContact = meter.Clock.WallMilliseconds;
        } else
            r.VIn = vMax;
    }
    if (r.TimeOfContact < 0 || r.VIn <= 0)
        return r;
    while (scene.Time < r.TimeOfContact + window) {
        meter.Update(scene);
        r.T = std::max(r.T, std::fabs(BodyVelocity(scene.BallBody(far)).x) / r.VIn);
        for (int i = 0; i < 5; ++i) {
            float vx = BodyVelocity(scene.BallBody(i)).x;
            if (std::fabs(vx) > std::fabs(r.FirstSpeeds[i]))
                r.FirstSpeeds[i] = vx;
        }
        if (scene.Time < r.TimeOfContact + 0.1f)
            continue;
        for (int i = 0; i < 5; ++i) {
            float v = Length(BodyVelocity(scene.BallBody(i))) / r.VIn;
            r.LateSpeeds[i] = std::max(r.LateSpeeds[i], v);
            if (i == striker)
                r.R = std::max(r.R, v);
            else if (i != far)
                r.S = std::max(r.S, v);
        }
    }
    return r;
}

struct TOneBall {
    TImpact Impact;
    float E10 = 0, E60 = 0;
};

TOneBall OneBall(float spacing, TMeter& meter) {
    TScene scene(spacing);
    Settle(scene, meter);
    SwingOut(scene, 0, -30);
    float e0 = Energy(scene);
    float released = scene.Time;
    TOneBall r;
    if (spacing <= 4.0f)
        r.Impact = MeasureImpact(scene, meter, 0, 1, 4);
    meter.Run(scene, released + 10 - scene.Time);
    r.E10 = Energy(scene) / e0;
    meter.Run(scene, released + 60 - scene.Time);
    r.E60 = Energy(scene) / e0;
    return r;
}

// The balls moving away on the far side of their rest places, faster than
// half the speed that came in.
std::vector<int> LeavingBalls(const TScene& scene, float vIn) {
    std::vector<int> leaving;
    for (int i = 0; i < 5; ++i)
        if (BodyVelocity(scene.BallBody(i)).x > 0.5f * vIn &&
            BodyPosition(scene.BallBody(i)).x > 4.0f * float(i - 2))
            leaving.push_back(i);
    return leaving;
}

struct TTwoBalls {
    std::vector<int> Leaving;
    float Speeds[5] = {};
};

// Balls 0 and 1 released together. Speeds: each ball's v_x of largest size
// within 0.3 s after the first contact; leaving: the balls then moving away on
// the far side of their rest places.
TTwoBalls TwoBalls(TMeter& meter) {
    TScene scene(4);
    Settle(scene, meter);
    SwingOut(scene, 0, -30);
    SwingOut(scene, 1, -30);
    TImpact impact = MeasureImpact(scene, meter, 1, 2, 4, 0.3f);
    TTwoBalls r;
    if (impact.VIn <= 0)
        return r;
    for (int i = 0; i < 5; ++i)
        r.Speeds[i] = impact.FirstSpeeds[i] / impact.VIn;
    r.Leaving = LeavingBalls(scene, impact.VIn);
    return r;
}

struct TLift {
    int Count = 0;
    TImpact Impact;
    std::vector<int> Leaving;
    float S = -1; // none: every ball either was lifted or is to leave
    float R = 0;
    double ContactWallMilliseconds = -1; // from the lift to the first contact
};

// The lift of the keys (LiftBalls) on a settled cradle: balls 0..count-1 swing
// in together. The impact is found by ball 0, which is lifted and stops in
// every case (the innermost lifted ball goes on through when three or more
// are lifted). T as for one ball (ball 4 against the speed that came in); from
// 0.1 s after the contact on, S is the largest speed of the middle balls
// (neither lifted nor among the `count` far ones) and R that of the lifted
// balls that should stop, both against that speed.
TLift Lift(int count, TMeter& meter) {
    TScene scene(4);
    Settle(scene, meter);
    LiftBalls(scene.Cradle, count);
    TLift r;
    r.Count = count;
    const double liftedAt = meter.Clock.WallMilliseconds;
    r.Impact = MeasureImpact(scene, meter, 0, 1, 4, 0.3f);
    if (r.Impact.TimeOfContact >= 0)
        r.ContactWallMilliseconds = r.Impact.WallOfContact - liftedAt;
    if (r.Impact.VIn <= 0)
        return r;
    r.Leaving = LeavingBalls(scene, r.Impact.VIn);
    const int firstOut = 5 - count;
    for (int i = 0; i < firstOut; ++i) {
        float& figure = i < count ? r.R : r.S;
        figure = std::max(figure, r.Impact.LateSpeeds[i]);
    }
    return r;
}

struct TDrag {
    float Drift = 0, T = 0;
};

// Pulls ball 0 towards x = -16 as a mouse held there would, for 2 s, then lets go.
TDrag Drag(TMeter& meter) {
    TScene scene(4);
    Settle(scene, meter);
    const NewtonBody* ball = scene.BallBody(0);
    GrabBody(scene.Cradle.World, ball);
    TMeter dragMeter;
    while (scene.Time < 3.0f) {
        DragVector = Vector3f(0.1f * (-16 - BodyPosition(ball).x), 0, 0);
        dragMeter.Update(scene);
    }
    ReleaseGrabbedBody(scene.Cradle.World);
    TDrag r;
    r.Drift = dragMeter.JointDrift;
    r.T = MeasureImpact(scene, meter, 0, 1, 4).T;
    meter.JointDrift = std::max(meter.JointDrift, dragMeter.JointDrift);
    meter.UpdateMicroseconds.insert(meter.UpdateMicroseconds.end(),
                                    dragMeter.UpdateMicroseconds.begin(),
                                    dragMeter.UpdateMicroseconds.end());
    return r;
}

} // namespace

namespace {

std::string JoinIndices(const std::vector<int>& indices) {
    std::string text;
    for (size_t i = 0; i < indices.size(); ++i)
        text += (i ? ", " : "") + std::to_string(indices[i]);
    return text;
}

// --time-scale 1/K (K = 1, 2, 4, 8 or 16): the wall-clock time the lift's
// frames take, as with the program's slow motion.
int TimeScaleExponent(const std::string& text) {
    for (int exponent = 0; exponent >= TTimeScale::SlowestExponent; --exponent) {
        TTimeScale scale;
        scale.Exponent = exponent;
        if (text == TimeScaleText(scale))
            return exponent;
    }
    throw std::invalid_argument("--time-scale needs 1, 1/2, 1/4, 1/8 or 1/16, not '" + text + "'");
}

// --lift N (1 to 4), or 0 when not given, and --time-scale; anything else
// among the physics options is refused.
int LiftOption(int argc, char** argv, TTimeScale& scale) {
    int lift = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--physics")
            continue;
        if (arg == "--time-scale" && i + 1 < argc) {
            scale.Exponent = TimeScaleExponent(argv[++i]);
            continue;
        }
        if (arg == "--lift" && i + 1 < argc) {
            const std::string count = argv[++i];
            if (count.size() != 1 || count[0] < '1' || count[0] > '4')
                throw std::invalid_argument("--lift needs a count from 1 to 4, not '" + count +
                                            "'");
            lift = count[0] - '0';
            continue;
        }
        throw std::invalid_argument("unknown or incomplete physics option '" + arg + "'");
    }
    return lift;
}

int PrintLift(int count, const TModels& models, const TTimeScale& scale) {
    TMeter meter;
    meter.Clock.Scale = scale;
    const TLift lift = Lift(count, meter);
    const TImpact& impact = lift.Impact;
    char s[32] = "null";
    if (lift.S >= 0)
        std::snprintf(s, sizeof s, "%.4f", lift.S);
    std::string speeds;
    for (int i = 0; i < 5; ++i) {
        char one[32];
        std::snprintf(one, sizeof one, "%s%.4f", i ? ", " : "",
                      impact.VIn > 0 ? impact.FirstSpeeds[i] / impact.VIn : 0.0f);
        speeds += one;
    }
    std::printf("{\"lift\": %d, \"leaving\": [%s], \"v_in\": %.4f, \"T\": %.4f, \"S\": %s, "
                "\"R\": %.4f,\n \"speeds\": [%s], \"joint_drift\": %.5f, \"models\": \"%s\",\n"
                " \"time_scale\": \"%s\", \"impact_wall_ms\": %.0f}\n",
                count, JoinIndices(lift.Leaving).c_str(), impact.VIn, impact.T, s, lift.R,
                speeds.c_str(), meter.JointDrift, models.Source.c_str(),
                TimeScaleText(scale).c_str(), lift.ContactWallMilliseconds);
    return 0;
}

} // namespace

int RunPhysicsBench(int argc, char** argv) {
    TTimeScale scale;
    const int lift = LiftOption(argc, argv, scale);
    if (scale.Exponent != 0 && lift == 0)
        throw std::invalid_argument("--time-scale goes with --lift N");
    TModels models = LoadModels(argc > 0 ? argv[0] : nullptr);
    Models = &models;
    if (lift > 0)
        return PrintLift(lift, models, scale);
    TMeter meter;
    TOneBall one = OneBall(4, meter);
    TOneBall reference = OneBall(12, meter);
    TTwoBalls two = TwoBalls(meter);
    TDrag drag = Drag(meter);
    const std::string leaving = JoinIndices(two.Leaving);
    std::printf("{\"one_ball\": {\"v_in\": %.4f, \"T\": %.4f, \"S\": %.4f, \"R\": %.4f, "
                "\"E10\": %.4f, \"E60\": %.4f, \"E60_ref\": %.4f},\n",
                one.Impact.VIn, one.Impact.T, one.Impact.S, one.Impact.R, one.E10, one.E60,
                reference.E60);
    std::printf(
        " \"two_balls\": {\"leaving\": [%s], \"speeds\": [%.4f, %.4f, %.4f, %.4f, %.4f]},\n",
        leaving.c_str(), two.Speeds[0], two.Speeds[1], two.Speeds[2], two.Speeds[3], two.Speeds[4]);
    std::printf(" \"drag\": {\"drift\": %.5f, \"T\": %.4f},\n", drag.Drift, drag.T);
    std::printf(" \"joint_drift\": %.5f,\n \"us_per_update\": %.1f,\n \"models\": \"%s\"}\n",
                meter.JointDrift, meter.MedianMicroseconds(), models.Source.c_str());
    return 0;
}
