// The cradle test scene: world, five elements, stepping and the swing-out.
#include "tests/helpers/CradleScene.h"

#include "physics/Newton.h"

#include <cmath>

// Builds a five-element cradle in its own Newton world, steps it in fixed 0.012 s slices and poses
// single elements for release. The order of creation matters: element i sits at x = -8 + 4i, and
// SwingOut finds its pivot, ball and ropes from that index alone.
TCradleScene::TCradleScene() {
    Cradle.World = NewtonCreate(nullptr, nullptr);
    NewtonSetMinimumFrameRate(Cradle.World, 120);
    Cradle.BallModel = BallMeshes.get();
    Cradle.RopeModel = RopeMeshes.get();
    Cradle.PrimitiveManager = &Primitives;
    for (float x : {-8.0f, -4.0f, 0.0f, 4.0f, 8.0f})
        CreateCradleElement(Cradle, Vector3f(x, 4, 0));
    int id = NewtonMaterialGetDefaultGroupID(Cradle.World);
    NewtonMaterialSetDefaultElasticity(Cradle.World, id, id, 1.0f);
}

TCradleScene::~TCradleScene() {
    NewtonDestroy(Cradle.World);
}

void TCradleScene::Run(float seconds) {
    // Rounds to the nearest whole step: 1 s / 0.012 is 83.3, so 83 steps.
    for (int n = int(std::lround(seconds / 0.012f)); n > 0; --n)
        NewtonUpdate(Cradle.World, 0.012f);
}

const NewtonBody* TCradleScene::Ball(int i) const {
    return Cradle.Balls[size_t(i)]->Body;
}

void SwingOut(TCradleScene& scene, int element, float degrees) {
    float a = degrees * 3.14159265f / 180, c = std::cos(a), s = std::sin(a);
    float px = -8.0f + 4.0f * float(element), py = 4;
    auto turn = [&](const NewtonBody* body, bool rotate) {
        TMatrix4f m;
        NewtonBodyGetMatrix(body, m);
        // The ball skips this turn of the axes, so only its position moves. With 90 degrees, a
        // point 4 below the pivot ends 4 towards +x.
        for (int col = 0; col < (rotate ? 3 : 0); ++col) {
            float x = m[4 * col], y = m[4 * col + 1];
            m[4 * col] = c * x - s * y;
            m[4 * col + 1] = s * x + c * y;
        }
        float x = m[12] - px, y = m[13] - py;
        m[12] = px + c * x - s * y;
        m[13] = py + s * x + c * y;
        NewtonBodySetMatrix(body, m);
    };
    turn(scene.Cradle.Ropes[size_t(2 * element)]->Body, true);
    turn(scene.Cradle.Ropes[size_t(2 * element + 1)]->Body, true);
    turn(scene.Ball(element), false);
}
