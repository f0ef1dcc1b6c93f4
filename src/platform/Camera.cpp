/*
 * Converts between screen pixels and world points with a single scale, the world units per pixel
 * at a given distance, so the two directions undo each other.
 */
#include "Camera.h"

namespace mz {

float Camera::shownHalfHeight() const {
    // On a 540 by 960 screen a minHalfWidth of 3 needs 3 * 960 / 540 = 5.33, which beats a
    // halfHeight of 5.
    const float fit = screenWidth > 0 ? minHalfWidth * screenHeight / screenWidth : 0;
    return fit > halfHeight ? fit : halfHeight;
}

float Camera::unitsPerPixel(float d) const {
    const float shown = shownHalfHeight();
    const float h = perspective ? shown * d / focus : shown;
    return 2 * h / screenHeight;
}

Vec3 Camera::screenToWorld(Vec3 s) const {
    const float upp = unitsPerPixel(s.z);
    return {position.x + (s.x - screenWidth / 2) * upp, position.y + (s.y - screenHeight / 2) * upp,
            position.z + s.z};
}

Vec3 Camera::worldToScreen(Vec3 w) const {
    const float d = w.z - position.z;
    const float upp = unitsPerPixel(d);
    return {(w.x - position.x) / upp + screenWidth / 2, (w.y - position.y) / upp + screenHeight / 2,
            d};
}

}  // namespace mz
