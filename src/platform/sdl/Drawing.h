#pragma once
#include <cairo.h>

#include <cstdint>
#include <string_view>

#include "platform/Maths.h"

namespace mz {

// The arithmetic of the SDL renderer, kept apart so it can be checked without a window.

// Pictures are rasterised at their on-screen size in whole pixels (at least 1, at most `most`:
// 2048 fits every GPU's textures), so that most are copied unscaled.
int rasterSize(float pixels, int most = 2048);

// One particle of a burst: its offset from the emitter (world units, in the table plane), its
// size factor, alpha factor and spin in degrees, `age` seconds after play. A fixed function of
// (burst, index, age): nothing is kept from frame to frame.
struct ParticleState {
    Vec2 offset;
    float scale;
    float alpha;
    float spinDegrees;
};
ParticleState particleAt(std::uint32_t burst, int index, float age, float lifetime, float speed);

// The colour a missing picture is shown in, from its name (r, g, b in [0, 1]).
Vec3 placeholderColour(std::string_view name);
// Paints the stand-in for a picture nobody drew: a rounded plate with the name written on it.
void paintPlaceholder(cairo_t* cr, double w, double h, std::string_view name);

// Text is rendered at its font size times its scale rounded to a quarter (at least a quarter),
// and the texture stretched by the rest: a pulsing button does not re-render its caption.
float textScaleStep(float scale);

// Cairo's premultiplied ARGB32 pixels to straight alpha, in place (SDL's blending wants straight).
void unpremultiply(unsigned char* data, int width, int height, int stride);

}  // namespace mz
