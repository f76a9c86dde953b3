// The impact finder on the real cradle (real world, built-in models): the
// rhythm of a released ball, silence while the row rests, loudness with the
// release; and the merging of contacts that fall within one short window.
#include "sound/ImpactFinder.h"

#include "physics/BodyState.h"
#include "physics/Newton.h"
#include "tests/helpers/CradleScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr float Step = 0.012f;      // one engine step, simulated
constexpr float HeardStep = 0.006f; // as the frame loop plays it: two steps per 12 ms
constexpr float Pi = 3.14159265f;

struct TFound {
    TImpact Impact;
    float SimTime; // seconds of simulated time since the watch began
};

// Steps the cradle for the given simulated time, feeding the finder after
// every step as the main window does, and returns what it reports.
std::vector<TFound> Watch(TCradleScene& scene, TImpactFinder& finder, float seconds) {
    std::vector<TFound> found;
    const int steps = int(std::lround(seconds / Step));
    for (int n = 1; n <= steps; ++n) {
        NewtonUpdate(scene.Cradle.World, Step);
        std::vector<TBallSample> balls;
        for (int i = 0; i < 5; ++i)
            balls.push_back({BodyPosition(scene.Ball(i)), BodyVelocity(scene.Ball(i))});
        if (const auto impact = finder.Step(balls, HeardStep))
            found.push_back({*impact, float(n) * Step});
    }
    return found;
}

// Speed at the bottom of a swing from `degrees` on a 12 long pendulum.
float SwingSpeed(float degrees) {
    return std::sqrt(2 * 10 * 12 * (1 - std::cos(degrees * Pi / 180)));
}

TEST(ImpactFinderTest, ARestingRowNeverClicks) {
    TCradleScene scene;
    TImpactFinder finder;
    EXPECT_TRUE(Watch(scene, finder, 10.0f).empty());
}

TEST(ImpactFinderTest, AReleasedBallClicksOncePerSwingAtAlternatingEnds) {
    TCradleScene scene;
    TImpactFinder finder;
    Watch(scene, finder, 1.0f);
    SwingOut(scene, 0, -30);
    const std::vector<TFound> found = Watch(scene, finder, 20.0f);
    // Half a period of the 12 long pendulum, with the 30-degree amplitude's
    // lengthening (1 + a^2/16); the first impact comes a quarter period in.
    const float a = 30 * Pi / 180;
    const float halfPeriod = Pi * std::sqrt(12.0f / 10.0f) * (1 + a * a / 16);
    ASSERT_EQ(found.size(), 6u) << "one click per swing in 20 s";
    EXPECT_NEAR(found[0].SimTime, halfPeriod / 2, 0.05f * halfPeriod);
    for (size_t k = 0; k < found.size(); ++k) {
        SCOPED_TRACE("impact " + std::to_string(k));
        const TImpact& impact = found[k].Impact;
        // Ball 0 strikes at x = -6 first, then ball 4 comes back at x = 6.
        EXPECT_NEAR(impact.X, k % 2 == 0 ? -6.0f : 6.0f, 0.3f);
        EXPECT_NEAR(impact.Speed, SwingSpeed(30), 0.05f * SwingSpeed(30));
        if (k > 0) {
            EXPECT_NEAR(found[k].SimTime - found[k - 1].SimTime, halfPeriod, 0.05f * halfPeriod);
            EXPECT_NEAR(impact.Time - found[k - 1].Impact.Time,
                        (found[k].SimTime - found[k - 1].SimTime) * HeardStep / Step, 1e-3f)
                << "the finder's clock runs on the heard time it is given";
        }
    }
}

TEST(ImpactFinderTest, ALargerReleaseStrikesFaster) {
    float first[2] = {};
    const float degrees[2] = {30, 60};
    for (int k = 0; k < 2; ++k) {
        TCradleScene scene;
        TImpactFinder finder;
        Watch(scene, finder, 1.0f);
        SwingOut(scene, 0, -degrees[k]);
        const std::vector<TFound> found = Watch(scene, finder, 2.5f);
        ASSERT_EQ(found.size(), 1u) << degrees[k] << " degrees";
        first[k] = found[0].Impact.Speed;
        EXPECT_NEAR(first[k], SwingSpeed(degrees[k]), 0.05f * SwingSpeed(degrees[k]));
    }
    EXPECT_GT(first[1], 1.5f * first[0]);
}

// Two balls in a row along x, the left one moving right at `speed` and the
// right one resting `gap` beyond touching.
std::vector<TBallSample> Pair(float speed, float gap, float x = 0) {
    return {{Vector3f(x - 2, 0, 0), Vector3f(speed, 0, 0)},
            {Vector3f(x + 2 + gap, 0, 0), Vector3f(0, 0, 0)}};
}

TEST(ImpactFinderTest, ContactsWithinTenMillisecondsAreOneClick) {
    // Each case: the approach speed before each strike and the heard time
    // between the strikes; whether the second one is a click of its own.
    struct {
        float Between;
        bool SecondClicks;
    } cases[] = {{0.006f, false}, {0.009f, false}, {0.012f, true}, {0.5f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("strikes " + std::to_string(c.Between) + " s apart");
        TImpactFinder finder;
        EXPECT_FALSE(finder.Step(Pair(3, 0.5f), 0.001f)) << "the first look only records";
        const auto first = finder.Step(Pair(0, 0), 0.001f); // stopped in contact
        ASSERT_TRUE(first);
        EXPECT_FLOAT_EQ(first->Speed, 3);
        EXPECT_FLOAT_EQ(first->X, 0);
        EXPECT_FLOAT_EQ(first->Time, 0.002f);
        // Moving apart, then a second, harder strike c.Between after the first.
        const float approach = c.Between - 0.002f;
        EXPECT_FALSE(finder.Step(Pair(-1, 0.2f), 0.001f));
        EXPECT_FALSE(finder.Step(Pair(5, 0.1f, 1), approach - 0.001f));
        const auto second = finder.Step(Pair(0, 0, 1), 0.002f);
        EXPECT_EQ(second.has_value(), c.SecondClicks);
        if (second) {
            EXPECT_FLOAT_EQ(second->Speed, 5);
            EXPECT_FLOAT_EQ(second->X, 1);
        }
    }
}

TEST(ImpactFinderTest, TheStrongestContactOfAStepIsReported) {
    TImpactFinder finder;
    // Three balls: 0 closes on 1 at 2, 1 closes on 2 at 4; both stop in contact.
    std::vector<TBallSample> before = {{Vector3f(-4, 0, 0), Vector3f(6, 0, 0)},
                                       {Vector3f(0, 0, 0), Vector3f(4, 0, 0)},
                                       {Vector3f(4.1f, 0, 0), Vector3f(0, 0, 0)}};
    std::vector<TBallSample> after = {{Vector3f(-4, 0, 0), Vector3f(0, 0, 0)},
                                      {Vector3f(0, 0, 0), Vector3f(0, 0, 0)},
                                      {Vector3f(4, 0, 0), Vector3f(0, 0, 0)}};
    finder.Step(before, 0.006f);
    const auto impact = finder.Step(after, 0.006f);
    ASSERT_TRUE(impact);
    EXPECT_FLOAT_EQ(impact->Speed, 4);
    EXPECT_FLOAT_EQ(impact->X, 2);
}

TEST(ImpactFinderTest, SlowOrDistantApproachesAreNoImpact) {
    struct {
        const char* What;
        float Speed, Gap, SpeedAfter;
    } cases[] = {
        {"resting contact creeping together", 0.1f, 0, 0},
        {"a stop well short of touching", 3, 0.5f, 0},
        {"touching but barely slowed", 3, 0, 2.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TImpactFinder finder;
        finder.Step(Pair(c.Speed, c.Gap), 0.006f);
        EXPECT_FALSE(finder.Step(Pair(c.SpeedAfter, c.Gap), 0.006f));
    }
}

} // namespace
