// The physics panel's sliders on the real cradle in a real world (no window
// needed): the elasticity reaches the next impact, the air damping every ball
// and rope, both within their ranges; a closed panel draws nothing.
#include "toy/PhysicsPanel.h"

#include "physics/BodyState.h"
#include "physics/CradleMeter.h"
#include "physics/Lift.h"
#include "tests/helpers/CradleScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct PhysicsPanel : ::testing::Test {
    void TearDown() override { FreePhysicsPanel(); }
};

// Ball 4's speed just after the impact of ball 0, against ball 0's speed before.
float Transfer(TCradleScene& scene) {
    LiftBalls(scene.Cradle, 1);
    scene.Run(1.7f); // just before the impact
    const float in = BodyVelocity(scene.Ball(0)).x;
    scene.Run(0.2f);
    return BodyVelocity(scene.Ball(4)).x / in;
}

TEST_F(PhysicsPanel, ElasticityTakesEffectAtTheNextImpact) {
    EXPECT_EQ(PanelElasticity(), PanelStartElasticity);
    TCradleScene full, softer;
    SetPanelElasticity(softer.Cradle, 0.8f);
    EXPECT_FLOAT_EQ(PanelElasticity(), 0.8f);
    const float kept = Transfer(full), lost = Transfer(softer);
    EXPECT_GT(kept, 0.97f);
    EXPECT_LT(lost, 0.9f) << "four impacts at 0.8 along the row";
    EXPECT_GT(lost, 0.3f);

    for (const auto& [asked, kept] : {std::pair{0.1f, 0.5f}, std::pair{1.5f, 1.0f}}) {
        SetPanelElasticity(softer.Cradle, asked);
        EXPECT_FLOAT_EQ(PanelElasticity(), kept) << asked;
    }
    SetPanelElasticity(softer.Cradle, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(PanelElasticity(), 1.0f) << "a NaN changes nothing";
}

// The energy kept 8 s after a lift, without damping, at the start's value and
// at the most the slider allows.
TEST_F(PhysicsPanel, AirDampingReachesEveryBodyAndZeroIsAllowed) {
    EXPECT_EQ(PanelAirDamping(), PanelStartAirDamping);
    float kept[3] = {};
    const float dampings[3] = {0.0f, PanelStartAirDamping, 1.0f};
    for (int i = 0; i < 3; ++i) {
        TCradleScene scene;
        SetPanelAirDamping(scene.Cradle, dampings[i]);
        LiftBalls(scene.Cradle, 2);
        TCradleReading reading;
        ReadCradle(scene.Cradle, reading);
        const float start = reading.TotalEnergy;
        scene.Run(8);
        ReadCradle(scene.Cradle, reading);
        kept[i] = reading.TotalEnergy / start;
    }
    EXPECT_FLOAT_EQ(PanelAirDamping(), 0.1f) << "1.0 is beyond the slider";
    EXPECT_GT(kept[0], kept[1]);
    EXPECT_GT(kept[1], kept[2] + 0.2f);
}

TEST_F(PhysicsPanel, ClosedAtStartItDrawsNothing) {
    EXPECT_FALSE(PhysicsPanelOpen());
    TCradleScene scene;
    DrawPhysicsPanel(scene.Cradle, {}); // needs no window while closed
    EXPECT_EQ(PhysicsPanelRect().Width, 0);
}

} // namespace
