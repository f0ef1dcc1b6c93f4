#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace mz {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;  // components x, y, z, w

// Euler angles in degrees, in the convention of mainstream game engines: the rotation turns
// about z first, then about x, then about y (q = qy * qx * qz).
Quat quatFromEuler(Vec3 degrees);
// The inverse of quatFromEuler, each angle read back in [0, 360).
Vec3 eulerFromQuat(Quat q);
// A rotation of `degrees` about `axis` (unit length).
Quat angleAxis(float degrees, Vec3 axis);

// Linear interpolation with t clamped to [0, 1], as game engines' Lerp.
Vec3 lerp(Vec3 from, Vec3 to, float t);
Vec2 lerp(Vec2 from, Vec2 to, float t);
// A straight move from `from` toward `to` by at most `maxStep`; lands exactly on `to` when nearer.
Vec3 moveTowards(Vec3 from, Vec3 to, float maxStep);
// Whether a motion that closes a share of the remaining way each frame (lerp), which never lands
// by itself, has come so near its goal that what it still does cannot be seen: within a
// thousandth of a unit on each axis, for the interface a thousandth of a pixel.
bool nearlyThere(Vec2 at, Vec2 goal);
bool nearlyThere(Vec3 at, Vec3 goal);

}  // namespace mz
