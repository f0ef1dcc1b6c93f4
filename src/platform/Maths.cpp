#include "Maths.h"

#include <algorithm>
#include <cmath>

namespace mz {

namespace {
float wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    // fmod of a tiny negative angle can round up to exactly 360.
    if (d >= 360.0f) d = 0.0f;
    return d;
}
}  // namespace

Quat angleAxis(float degrees, Vec3 axis) {
    return glm::angleAxis(glm::radians(degrees), axis);
}

Quat quatFromEuler(Vec3 d) {
    const Quat qx = angleAxis(d.x, {1, 0, 0});
    const Quat qy = angleAxis(d.y, {0, 1, 0});
    const Quat qz = angleAxis(d.z, {0, 0, 1});
    return qy * qx * qz;
}

Vec3 eulerFromQuat(Quat q) {
    // With M = Ry * Rx * Rz: M[1][2] = -sin x, M[0][2]/M[2][2] give y, M[1][0]/M[1][1] give z
    // (row, column). glm stores matrices by column, hence the swapped indices.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    auto at = [&](int row, int col) { return m[col][row]; };
    const float sx = std::clamp(-at(1, 2), -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    } else {
        // Looking straight up or down: z and y turn about the same axis; give it all to y.
        y = std::atan2(-at(2, 0), at(0, 0));
        z = 0;
    }
    return {wrap360(glm::degrees(x)), wrap360(glm::degrees(y)), wrap360(glm::degrees(z))};
}

Vec3 lerp(Vec3 from, Vec3 to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return from + (to - from) * t;
}

Vec2 lerp(Vec2 from, Vec2 to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return from + (to - from) * t;
}

namespace {
constexpr float kUnseen = 1e-3f;
}  // namespace

bool nearlyThere(Vec2 at, Vec2 goal) {
    return std::abs(at.x - goal.x) <= kUnseen && std::abs(at.y - goal.y) <= kUnseen;
}

bool nearlyThere(Vec3 at, Vec3 goal) {
    return nearlyThere(Vec2{at.x, at.y}, Vec2{goal.x, goal.y}) &&
           std::abs(at.z - goal.z) <= kUnseen;
}

Vec3 moveTowards(Vec3 from, Vec3 to, float maxStep) {
    const Vec3 d = to - from;
    const float len = glm::length(d);
    if (len <= maxStep || len == 0.0f) return to;
    return from + d / len * maxStep;
}

}  // namespace mz
