#pragma once
#include <SDL.h>

#include "Letterbox.h"
#include "Raster.h"
#include "platform/Camera.h"
#include "platform/Maths.h"

namespace mz {

// A world sprite as it lands on the output this frame: where its corners fall in output pixels,
// whether it leans toward the camera, and the raster and colour to draw it with. Its shape says
// how it can be drawn cheaply (see Blitter).
struct Placed {
    const Raster* pic = nullptr;
    SDL_Color colour{};
    glm::mat4 m{1};
    float lx = 0, ty = 0;  // the local top left corner
    Vec2 size{};
    bool leaning = false;  // not parallel to the screen
    Vec2 tl, tr, bl, br;   // corners in output pixels
    const Camera* camera = nullptr;
    const Letterbox* view = nullptr;

    // The point at (u, v) of the picture (0..1 from the top left), in output pixels.
    Vec2 at(float u, float v) const;
    bool upright() const;      // left and right sides upright on the output
    bool flat() const;         // an upright rectangle
    bool rectangle() const;    // a rectangle, upright or turned in the plane of the output
    SDL_FRect bounds() const;  // the box of its corners
};

}  // namespace mz
