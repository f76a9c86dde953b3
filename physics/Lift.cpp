// Resting and lifting the cradle's balls through the engine interface: poses
// from the rest record the cradle keeps of each element, velocities set to zero.
#include "physics/Lift.h"

#include "physics/Cradle.h"
#include "physics/Grabbing.h"
#include "physics/Newton.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

void PlaceAtRest(const NewtonBody* body, const TMatrix4f& matrix) {
    NewtonBodySetMatrix(body, matrix);
    NewtonBodySetVelocity(body, Vector3f(0, 0, 0));
    NewtonBodySetOmega(body, Vector3f(0, 0, 0));
}

// The matrix turned by the angle (cosine c, sine s) in the x-y plane about the
// line through pivot parallel to z: its position always, its axes when asked.
TMatrix4f TurnedAboutPivot(TMatrix4f m, const TVector3f& pivot, float c, float s, bool turnAxes) {
    if (turnAxes) {
        for (int column = 0; column < 3; ++column) {
            const float x = m[4 * column], y = m[4 * column + 1];
            m[4 * column] = c * x - s * y;
            m[4 * column + 1] = s * x + c * y;
        }
    }
    const float x = m[12] - pivot.x, y = m[13] - pivot.y;
    m[12] = pivot.x + c * x - s * y;
    m[13] = pivot.y + s * x + c * y;
    return m;
}

// Indices of the elements from the lowest x of the swing axes upwards.
std::vector<std::size_t> ElementsAlongTheRow(const TCradle& cradle) {
    std::vector<std::size_t> order(cradle.Rest.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return cradle.Rest[a].Pivot.x < cradle.Rest[b].Pivot.x;
    });
    return order;
}

// Element i's ball and ropes at their rest poses turned by the angle.
void PoseElement(const TCradle& cradle, std::size_t i, float c, float s) {
    const TElementRest& rest = cradle.Rest[i];
    PlaceAtRest(cradle.Balls[i]->Body, TurnedAboutPivot(rest.Ball, rest.Pivot, c, s, false));
    PlaceAtRest(cradle.Ropes[2 * i]->Body,
                TurnedAboutPivot(rest.FrontRope, rest.Pivot, c, s, true));
    PlaceAtRest(cradle.Ropes[2 * i + 1]->Body,
                TurnedAboutPivot(rest.BackRope, rest.Pivot, c, s, true));
}

void CheckRestRecord(const TCradle& cradle, const char* call) {
    if (!cradle.World || cradle.Rest.size() != cradle.Balls.size() ||
        cradle.Ropes.size() != 2 * cradle.Balls.size())
        throw std::invalid_argument(std::string(call) + ": the cradle is not fully built");
}

void ReleaseAnyGrab(const TCradle& cradle) {
    if (GrabbedBody)
        ReleaseGrabbedBody(cradle.World);
}

} // namespace

void RestCradle(const TCradle& cradle) {
    CheckRestRecord(cradle, "RestCradle");
    ReleaseAnyGrab(cradle);
    for (std::size_t i = 0; i < cradle.Rest.size(); ++i)
        PoseElement(cradle, i, 1, 0);
}

void LiftBalls(const TCradle& cradle, int count, float degrees) {
    CheckRestRecord(cradle, "LiftBalls");
    if (count < 0 || std::size_t(count) > cradle.Balls.size())
        throw std::invalid_argument("LiftBalls: cannot lift " + std::to_string(count) + " of " +
                                    std::to_string(cradle.Balls.size()) + " balls");
    if (!std::isfinite(degrees))
        throw std::invalid_argument("LiftBalls: the angle is not a number");
    RestCradle(cradle);
    // Outward from the first end is towards -x: a negative turn in the x-y plane.
    const float angle = -degrees * 3.14159265358979f / 180.0f;
    const float c = std::cos(angle), s = std::sin(angle);
    const std::vector<std::size_t> order = ElementsAlongTheRow(cradle);
    for (int k = 0; k < count; ++k)
        PoseElement(cradle, order[std::size_t(k)], c, s);
}
