// Joint separation of a cradle through the engine interface only.
#include "bench/JointProbe.h"

#include "physics/BodyState.h"

#include <algorithm>
#include <cmath>

namespace {

// A joint is held as one point stored twice, once in each body's own coordinates. Local makes
// those copies from the pose at recording time and World carries them back through the current
// pose, so a joint that holds gives two equal points, apart from rounding, and any gap is its
// separation.
TVector3f Local(const NewtonBody* body, const TVector3f& p) {
    TMatrix4f m;
    NewtonBodyGetMatrix(body, m);
    return MatrixInverseTransformPoint(m, p);
}

TVector3f World(const NewtonBody* body, const TVector3f& p) {
    TMatrix4f m;
    NewtonBodyGetMatrix(body, m);
    return MatrixTransformPoint(m, p);
}

} // namespace

std::vector<TJointPivot> RecordCradleJoints(const TCradle& cradle) {
    std::vector<TJointPivot> pivots;
    // Ball i owns ropes 2i and 2i + 1; the second condition stops before a ball whose pair is
    // incomplete.
    for (std::size_t i = 0; i < cradle.Balls.size() && 2 * i + 1 < cradle.Ropes.size(); ++i) {
        const NewtonBody* ball = cradle.Balls[i]->Body;
        const TVector3f centre = BodyPosition(ball);
        for (std::size_t r = 0; r < 2; ++r) {
            const NewtonBody* rope = cradle.Ropes[2 * i + r]->Body;
            const TVector3f top = Vector3f(centre.x, centre.y + 12, r == 0 ? 3.0f : -3.0f);
            pivots.push_back({rope, nullptr, Local(rope, top), top});
            pivots.push_back({ball, rope, Local(ball, centre), Local(rope, centre)});
        }
    }
    return pivots;
}

float LargestJointSeparation(const std::vector<TJointPivot>& pivots) {
    float largest = 0;
    for (const TJointPivot& p : pivots) {
        const TVector3f a = World(p.Child, p.InChild);
        // Without a parent, InParent is already a world point and must not be transformed.
        const TVector3f b = p.Parent ? World(p.Parent, p.InParent) : p.InParent;
        const TVector3f d = Vector3f(a.x - b.x, a.y - b.y, a.z - b.z);
        largest = std::max(largest, std::sqrt(VectorDot(d, d)));
    }
    return largest;
}
