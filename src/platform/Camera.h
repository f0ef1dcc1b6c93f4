#pragma once
#include "Maths.h"

namespace mz {

// The camera looks from `position` along +z at the table plane z = 0, y up. A screen point is in
// pixels with the origin at the bottom left. `halfHeight` is the half-height of the view, in
// world units, at distance `focus` from the camera (for the orthographic camera, everywhere).
struct Camera {
    Vec3 position{0, 0, -10};
    bool perspective = true;
    float halfHeight = 5;
    float focus = 10;  // the distance at which halfHeight is measured
    // The view is widened (its half-height raised) until at least this half-width shows at the
    // focus distance: a tall, narrow phone still sees the whole table. 0: no minimum.
    float minHalfWidth = 0;
    float screenWidth = 540;
    float screenHeight = 960;

    // The world point at `screen.z` units in front of the camera under screen point (x, y).
    Vec3 screenToWorld(Vec3 screen) const;
    // The screen point (pixels) of a world point; z of the result is the distance from the camera.
    Vec3 worldToScreen(Vec3 world) const;
    // World units per pixel at distance d from the camera.
    float unitsPerPixel(float d) const;
    // The half-height actually shown at the focus distance, minHalfWidth taken into account.
    float shownHalfHeight() const;
};

}  // namespace mz
