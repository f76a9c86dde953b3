// Drawn poses between physics states: linear for positions, spherical linear
// (through unit quaternions) for rotations. See PoseInterpolation.h.
#include "physics/PoseInterpolation.h"

#include "physics/Newton.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Kept at unit length by the functions below. q and -q stand for the same rotation, which is why
// Slerp may flip a sign freely.
struct TQuaternion {
    float w, x, y, z;
};

// The rotation part of a rigid column-major matrix as a unit quaternion.
TQuaternion RotationOf(const TMatrix4f& m) {
    // Element (row r, column c) is m[4c + r].
    const float r00 = m[0], r11 = m[5], r22 = m[10];
    const float r10 = m[1], r01 = m[4], r20 = m[2], r02 = m[8], r21 = m[6], r12 = m[9];
    TQuaternion q;
    const float trace = r00 + r11 + r22;
    // s is four times the component taken from the diagonal, and the other three are divided by
    // it. Each branch picks a component that is well away from zero, so the division stays
    // accurate. A half turn about x has diagonal (1, -1, -1) and trace -1: the second branch gives
    // s = 4, x = 1 and w = 0.
    if (trace > 0) {
        const float s = std::sqrt(trace + 1.0f) * 2;
        q = {0.25f * s, (r21 - r12) / s, (r02 - r20) / s, (r10 - r01) / s};
    } else if (r00 > r11 && r00 > r22) {
        const float s = std::sqrt(1.0f + r00 - r11 - r22) * 2;
        q = {(r21 - r12) / s, 0.25f * s, (r01 + r10) / s, (r02 + r20) / s};
    } else if (r11 > r22) {
        const float s = std::sqrt(1.0f + r11 - r00 - r22) * 2;
        q = {(r02 - r20) / s, (r01 + r10) / s, 0.25f * s, (r12 + r21) / s};
    } else {
        const float s = std::sqrt(1.0f + r22 - r00 - r11) * 2;
        q = {(r10 - r01) / s, (r02 + r20) / s, (r12 + r21) / s, 0.25f * s};
    }
    const float n = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    return {q.w / n, q.x / n, q.y / n, q.z / n};
}

// The shorter arc from a to b, a fraction t along.
TQuaternion Slerp(TQuaternion a, const TQuaternion& b, float t) {
    float dot = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
    // A negative dot means the long way round; negating a keeps its rotation but makes the arc the
    // shorter one.
    if (dot < 0) {
        a = {-a.w, -a.x, -a.y, -a.z};
        dot = -dot;
    }
    float wa = 1 - t, wb = t;
    // Close to dot = 1 the sine nears zero and rounding could push dot past acos's range, so the
    // linear weights stay. For a quarter turn at t = 0.5, angle is 45 degrees, half the turn, and
    // both weights are about 0.541.
    if (dot < 0.9995f) {
        const float angle = std::acos(dot);
        const float s = std::sin(angle);
        wa = std::sin((1 - t) * angle) / s;
        wb = std::sin(t * angle) / s;
    }
    TQuaternion q = {wa * a.w + wb * b.w, wa * a.x + wb * b.x, wa * a.y + wb * b.y,
                     wa * a.z + wb * b.z};
    const float n = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    return {q.w / n, q.x / n, q.y / n, q.z / n};
}

// Writes the rotation of q into the nine rotation elements of m.
void SetRotation(TMatrix4f& m, const TQuaternion& q) {
    const float w = q.w, x = q.x, y = q.y, z = q.z;
    m[0] = 1 - 2 * (y * y + z * z);
    m[1] = 2 * (x * y + w * z);
    m[2] = 2 * (x * z - w * y);
    m[4] = 2 * (x * y - w * z);
    m[5] = 1 - 2 * (x * x + z * z);
    m[6] = 2 * (y * z + w * x);
    m[8] = 2 * (x * z + w * y);
    m[9] = 2 * (y * z - w * x);
    m[10] = 1 - 2 * (x * x + y * y);
}

} // namespace

TMatrix4f InterpolatePose(const TMatrix4f& a, const TMatrix4f& b, float t) {
    // The bitwise test skips the quaternion round trip, whose rounding would alter a resting
    // body's matrix.
    if (t >= 1.0f || std::memcmp(a.m, b.m, sizeof a.m) == 0) {
        return b;
    }
    t = std::max(t, 0.0f);
    // Starting from b supplies the elements that neither SetRotation nor the translation loop
    // writes.
    TMatrix4f m = b;
    SetRotation(m, Slerp(RotationOf(a), RotationOf(b), t));
    for (int i = 12; i < 15; ++i) {
        m[i] = a[i] + (b[i] - a[i]) * t;
    }
    return m;
}

void TrackBodies(TBodyPoses& poses, std::vector<const NewtonBody*> bodies) {
    poses.Bodies = std::move(bodies);
    poses.Previous.resize(poses.Bodies.size());
    poses.Current.resize(poses.Bodies.size());
    // Reading writes by index, so Current must already have one slot per body.
    SnapPoses(poses);
}

void RememberPosesBeforeIteration(TBodyPoses& poses) {
    // Read from the engine, not copied from Current: with several iterations in a frame, Current
    // is stale until they end.
    for (std::size_t i = 0; i < poses.Bodies.size(); ++i) {
        NewtonBodyGetMatrix(poses.Bodies[i], poses.Previous[i]);
    }
}

void ReadPosesAfterIterations(TBodyPoses& poses) {
    for (std::size_t i = 0; i < poses.Bodies.size(); ++i) {
        NewtonBodyGetMatrix(poses.Bodies[i], poses.Current[i]);
    }
}

void SnapPoses(TBodyPoses& poses) {
    ReadPosesAfterIterations(poses);
    poses.Previous = poses.Current;
}

void SnapMovedBodies(TBodyPoses& poses) {
    for (std::size_t i = 0; i < poses.Bodies.size(); ++i) {
        TMatrix4f now;
        NewtonBodyGetMatrix(poses.Bodies[i], now);
        // Exact comparison works because Current came from the same getter. Call this before
        // iterating or after ReadPosesAfterIterations; in between, bodies moved by physics would
        // snap too.
        if (std::memcmp(now.m, poses.Current[i].m, sizeof now.m) != 0) {
            poses.Previous[i] = poses.Current[i] = now;
        }
    }
}

TMatrix4f DrawnPose(const TBodyPoses& poses, std::size_t i, float t) {
    return InterpolatePose(poses.Previous[i], poses.Current[i], t);
}
