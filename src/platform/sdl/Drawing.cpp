#include "Drawing.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Fonts.h"

namespace mz {

int rasterSize(float pixels, int most) {
    if (!(pixels > 1)) return 1;  // also catches NaN
    // Tested before rounding, so a huge or infinite size never reaches lround.
    if (pixels >= static_cast<float>(most)) return most;
    return static_cast<int>(std::lround(pixels));
}

namespace {
// A small integer hash (lowbias32): well mixed, the same on every platform.
std::uint32_t mix(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}
// A float holds the 24 bits kept here exactly, so the quotient cannot round up to 1.
float unit(std::uint32_t h) {
    return static_cast<float>(h >> 8) / 16777216.0f;
}  // [0, 1)
constexpr float kPi = 3.14159265358979f;
}  // namespace

ParticleState particleAt(std::uint32_t burst, int index, float age, float lifetime, float speed) {
    const std::uint32_t base = mix(burst * 0x9e3779b9U + static_cast<std::uint32_t>(index));
    const float angle = unit(base) * 2 * kPi;
    const float pace = 0.35f + 0.65f * unit(mix(base + 1));
    const float turn = (unit(mix(base + 2)) - 0.5f) * 720.0f;  // degrees per second
    const float life = lifetime > 0 ? lifetime : 1;
    // Past its life a particle stays at u = 1, fully transparent. With pace 1, speed 100 and life
    // 2 it has gone 75 at half its life and 100 at the end.
    const float u = std::clamp(age / life, 0.0f, 1.0f);
    // Starts at `speed` and slows evenly to rest at the end of the life.
    const float distance = speed * pace * life * (u - u * u / 2);
    ParticleState p;
    p.offset = {std::cos(angle) * distance, std::sin(angle) * distance};
    p.scale = 1.0f - 0.5f * u;
    p.alpha = 1.0f - u;
    p.spinDegrees = unit(mix(base + 3)) * 360.0f + turn * age;
    return p;
}

Vec3 placeholderColour(std::string_view name) {
    std::uint32_t h = 2166136261U;  // FNV-1a
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619U;
    const float hue = unit(mix(h)) * 6.0f;
    const float s = 0.55f, v = 0.8f;
    const float c = v * s;
    const float x = c * (1 - std::fabs(std::fmod(hue, 2.0f) - 1));
    Vec3 rgb;
    switch (static_cast<int>(hue)) {
        case 0:
            rgb = {c, x, 0};
            break;
        case 1:
            rgb = {x, c, 0};
            break;
        case 2:
            rgb = {0, c, x};
            break;
        case 3:
            rgb = {0, x, c};
            break;
        case 4:
            rgb = {x, 0, c};
            break;
        default:
            rgb = {c, 0, x};
            break;
    }
    // Lifts the darkest channel to 0.36 and the brightest to 0.8: hue 0.5 gives x = 0.22 and the
    // colour (0.8, 0.58, 0.36).
    return rgb + Vec3(v - c);
}

void paintPlaceholder(cairo_t* cr, double w, double h, std::string_view name) {
    const Vec3 col = placeholderColour(name);
    const double r = std::min(w, h) * 0.12, inset = std::max(1.0, std::min(w, h) * 0.03);
    const double x0 = inset, y0 = inset, x1 = w - inset, y1 = h - inset;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x1 - r, y0 + r, r, -kPi / 2, 0);
    cairo_arc(cr, x1 - r, y1 - r, r, 0, kPi / 2);
    cairo_arc(cr, x0 + r, y1 - r, r, kPi / 2, kPi);
    cairo_arc(cr, x0 + r, y0 + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, col.r, col.g, col.b);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, col.r * 0.5, col.g * 0.5, col.b * 0.5);
    cairo_set_line_width(cr, inset);
    cairo_stroke(cr);

    const std::string text(name.empty() ? "?" : name);
    selectFontFace(cr, FontFamily::Sans, true);
    // A trial size, from which the fitting one follows by proportion: a name 352 wide here, on a
    // plate 200 by 300 with inset 6, gets size 50.
    cairo_set_font_size(cr, 100);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    // A name without ink, such as one of spaces, leaves the plate bare and must not become a
    // divisor.
    if (ext.width <= 0) return;
    // As large as fits the plate's width, and no taller than a third of it.
    const double size = std::min(100 * (w - 4 * inset) / ext.width, h / 3);
    cairo_set_font_size(cr, size);
    cairo_text_extents(cr, text.c_str(), &ext);
    // Taking off the bearings centres the ink itself rather than the pen position.
    cairo_move_to(cr, (w - ext.width) / 2 - ext.x_bearing, (h - ext.height) / 2 - ext.y_bearing);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_show_text(cr, text.c_str());
}

float textScaleStep(float scale) {
    const float s = std::fabs(scale);
    return std::max(0.25f, std::round(s * 4) / 4);
}

void unpremultiply(unsigned char* data, int width, int height, int stride) {
    for (int y = 0; y < height; ++y) {
        auto* row =
            reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = row[x];
            const std::uint32_t a = p >> 24;
            // Alpha 0 would divide by zero, and at 255 both forms are the same.
            if (a == 0 || a == 255) continue;
            auto chan = [&](int shift) {
                const std::uint32_t c = (p >> shift) & 0xff;
                // Rounded to nearest: channel 64 under alpha 128 becomes 128. The cap keeps a
                // channel larger than its alpha from spilling into its neighbour's bits.
                return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a) << shift;
            };
            row[x] = (a << 24) | chan(16) | chan(8) | chan(0);
        }
    }
}

}  // namespace mz
