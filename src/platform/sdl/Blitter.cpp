#include "Blitter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "DamageTracker.h"

namespace mz {

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
}

void Blitter::setClip(const SDL_Rect* r) {
    SDL_RenderSetClipRect(renderer_, r);
    clipped_ = r != nullptr;
    if (r) clip_ = *r;
}

void Blitter::fill(const SDL_Rect* r, SDL_Color c) {
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    if (!r) {
        SDL_RenderClear(renderer_);
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderFillRect(renderer_, r);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

bool Blitter::offOutput(float left, float top, float right, float bottom) const {
    return right <= 0 || bottom <= 0 || left >= static_cast<float>(outW_) ||
           top >= static_cast<float>(outH_);
}

void Blitter::drawPlaced(const Placed& p) {
    if (p.flat()) {
        copyQuad(*p.pic, SDL_FRect{p.tl.x, p.tl.y, p.tr.x - p.tl.x, p.bl.y - p.tl.y}, p.colour);
        return;
    }
    if (measure_) {
        // The shapes below take many commands (a strip per column of a turning card): their
        // footprint is the quad's, digested once.
        const void* raster = p.pic->texture;
        measure_->mix(&raster, sizeof raster);
        const Vec2 corners[4] = {p.tl, p.tr, p.bl, p.br};
        measure_->mix(corners, sizeof corners);
        measure_->mix(&p.colour, sizeof p.colour);
        measure_->cover(p.bounds());
        return;
    }
    if (p.upright() && !p.pic->uniform) {
        drawTurned(p);
        ++quads_;
        return;
    }
    if (software_ && !p.leaning && !p.pic->uniform && p.pic->lockable && p.rectangle()) {
        if (drawSwung(p)) {
            ++quads_;
            ++swung_;
            return;
        }
    }
    // Any other lean is split into a grid: SDL maps textures affinely per triangle, which would
    // bend a turning card along its diagonal.
    const int n = p.leaning && !p.pic->uniform ? 6 : 1;
    vertices_.clear();
    indices_.clear();
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const float u = static_cast<float>(i) / n, v = static_cast<float>(j) / n;
            const Vec2 q = p.at(u, v);
            vertices_.push_back({{q.x, q.y}, p.colour, {u, v}});
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int a = j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
            indices_.insert(indices_.end(), {a, b, d, a, d, c});
        }
    flush(p.pic->texture);
}

void Blitter::copyQuad(const Raster& picture, SDL_FRect dst, SDL_Color colour) {
    copy(picture, nullptr, dst, colour);
    if (!measure_) ++quads_;
}

void Blitter::copy(const Raster& picture, const SDL_Rect* src, SDL_FRect dst, SDL_Color colour) {
    SDL_Texture* tex = picture.texture;
    SDL_Rect from = src ? *src : SDL_Rect{0, 0, picture.w, picture.h};
    if (std::fabs(dst.w - from.w) < 1 && std::fabs(dst.h - from.h) < 1) {
        // Shown at its own size: placed on whole pixels and copied unscaled, row by row.
        dst = {std::round(dst.x + (dst.w - from.w) / 2), std::round(dst.y + (dst.h - from.h) / 2),
               static_cast<float>(from.w), static_cast<float>(from.h)};
    } else {
        // Scaled: cut to the output first (the software renderer would otherwise scale the
        // whole picture into a scratch surface), keeping whole source pixels.
        const float sx = dst.w / from.w, sy = dst.h / from.h;
        const float x0 = std::max(dst.x, 0.0f), y0 = std::max(dst.y, 0.0f);
        const float x1 = std::min(dst.x + dst.w, static_cast<float>(outW_));
        const float y1 = std::min(dst.y + dst.h, static_cast<float>(outH_));
        if (x1 <= x0 || y1 <= y0) return;
        if (x0 > dst.x || y0 > dst.y || x1 < dst.x + dst.w || y1 < dst.y + dst.h) {
            const int c0 = from.x + static_cast<int>(std::floor((x0 - dst.x) / sx));
            const int c1 = from.x + static_cast<int>(std::ceil((x1 - dst.x) / sx));
            const int r0 = from.y + static_cast<int>(std::floor((y0 - dst.y) / sy));
            const int r1 = from.y + static_cast<int>(std::ceil((y1 - dst.y) / sy));
            const float nx0 = dst.x + (c0 - from.x) * sx, ny0 = dst.y + (r0 - from.y) * sy;
            const float nx1 = dst.x + (c1 - from.x) * sx, ny1 = dst.y + (r1 - from.y) * sy;
            from = {c0, r0, c1 - c0, r1 - r0};
            // Within a source pixel of the edge: squeezed onto the output rather than spilled.
            dst.x = std::max(nx0, 0.0f);
            dst.y = std::max(ny0, 0.0f);
            dst.w = std::min(nx1, static_cast<float>(outW_)) - dst.x;
            dst.h = std::min(ny1, static_cast<float>(outH_)) - dst.y;
        }
    }
    if (measure_) {
        const void* raster = picture.texture;
        measure_->mix(&raster, sizeof raster);
        measure_->mix(&from, sizeof from);
        measure_->mix(&dst, sizeof dst);
        measure_->mix(&colour, sizeof colour);
        measure_->cover(dst);
        return;
    }
    if (picture.uniform) {
        // Any part of it is its colour: a fill, which needs neither the pixels nor a scaler.
        auto times = [](Uint8 a, Uint8 b) { return static_cast<Uint8>((a * b + 127) / 255); };
        const SDL_Color c{times(picture.fill.r, colour.r), times(picture.fill.g, colour.g),
                          times(picture.fill.b, colour.b), times(picture.fill.a, colour.a)};
        SDL_SetRenderDrawBlendMode(renderer_,
                                   c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(renderer_, &dst);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        return;
    }
    SDL_SetTextureColorMod(tex, colour.r, colour.g, colour.b);
    SDL_SetTextureAlphaMod(tex, colour.a);
    // An opaque picture shown opaque needs no blending (SDL reads these at the call).
    SDL_SetTextureBlendMode(
        tex, picture.opaque && colour.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderCopyF(renderer_, tex, &from, &dst);
}

SDL_Surface* Blitter::targetSurface() {
    if (target_) return target_;
    SDL_Window* window = SDL_RenderGetWindow(renderer_);
    return window ? SDL_GetWindowSurface(window) : nullptr;
}

namespace {

// x / 255 rounded down, for x up to 255 * 255 + 127, in each 16-bit lane of a word.
constexpr std::uint64_t kLanes = 0x00ff00ff00ff00ffull;
inline std::uint64_t div255(std::uint64_t x) {
    return (x + 0x0001000100010001ull + ((x >> 8) & kLanes)) >> 8 & kLanes;
}
// A pixel 0xAARRGGBB spread into 16-bit lanes, and back.
inline std::uint64_t spread(std::uint32_t p) {
    const std::uint64_t q = p;
    return (q & 0xff) | (q & 0xff00) << 8 | (q & 0xff0000) << 16 | (q & 0xff000000) << 24;
}
inline std::uint32_t gather(std::uint64_t q) {
    return static_cast<std::uint32_t>((q & 0xff) | (q >> 8 & 0xff00) | (q >> 16 & 0xff0000) |
                                      (q >> 24 & 0xff000000));
}

// One texel of colour `s` (its alpha `a`, colour and alpha modulation applied) over the pixel
// `o`, as SDL_BLENDMODE_BLEND: each channel (s * a + o * (255 - a) + 127) / 255, and alpha
// a + (o.a * (255 - a) + 127) / 255.
inline std::uint32_t over(std::uint32_t s, std::uint32_t a, std::uint32_t o) {
    // Alpha taken as 255 in the source makes its lane come out as a + o.a * (255 - a) / 255.
    const std::uint64_t src = spread((s & 0x00ffffff) | 0xff000000u);
    return gather(div255(src * a + spread(o) * (255 - a) + 0x007f007f007f007full));
}

// How many steps of `step` from `fraction` (both in 32.32 fixed point, fraction in [0, 1)) stay
// within the same whole unit, the first included.
inline std::int64_t run(std::int64_t fraction, std::int64_t step) {
    constexpr std::int64_t kOne = std::int64_t{1} << 32;
    if (step == 0) return std::numeric_limits<std::int64_t>::max();
    if (step < 0) return fraction / -step + 1;
    return (kOne - 1 - fraction) / step + 1;
}

#if defined(__SSE2__)
// Four texels over four pixels, unmodulated: the same arithmetic as over(), in 16-bit lanes.
inline __m128i over4(__m128i s, __m128i o) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lanes = _mm_set1_epi16(255);
    const __m128i alphaLane = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i round = _mm_set1_epi16(127), one = _mm_set1_epi16(1);
    auto half = [&](__m128i sh, __m128i oh) {
        __m128i a = _mm_shufflelo_epi16(sh, _MM_SHUFFLE(3, 3, 3, 3));
        a = _mm_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
        sh = _mm_or_si128(sh, alphaLane);
        __m128i x =
            _mm_add_epi16(_mm_mullo_epi16(sh, a), _mm_mullo_epi16(oh, _mm_sub_epi16(lanes, a)));
        x = _mm_add_epi16(x, round);
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
    };
    const __m128i lo = half(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(o, zero));
    const __m128i hi = half(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(o, zero));
    return _mm_packus_epi16(lo, hi);
}
#endif

// n texels over n pixels, as SDL_BLENDMODE_BLEND with the colour and alpha modulation.
void blendRun(const std::uint32_t* s, std::uint32_t* d, int n, SDL_Color c) {
    if (c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255) {
        int k = 0;
#if defined(__SSE2__)
        const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
        for (; k + 4 <= n; k += 4) {
            const __m128i s4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + k));
            auto* at = reinterpret_cast<__m128i*>(d + k);
            // All four opaque: the texels themselves.
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s4, opaque), opaque)) == 0xffff)
                _mm_storeu_si128(at, s4);
            else
                _mm_storeu_si128(at, over4(s4, _mm_loadu_si128(at)));
        }
#endif
        for (; k < n; ++k) {
            const std::uint32_t a = s[k] >> 24;
            if (a == 255)
                d[k] = s[k];
            else if (a != 0)
                d[k] = over(s[k], a, d[k]);
        }
        return;
    }
    const std::uint32_t cr = c.r, cg = c.g, cb = c.b, ca = c.a;
    for (int k = 0; k < n; ++k) {
        const std::uint32_t t = s[k];
        const std::uint32_t a = ((t >> 24) * ca + 127) / 255;
        if (a == 0) continue;
        const std::uint32_t r = ((t >> 16 & 0xff) * cr + 127) / 255;
        const std::uint32_t g = ((t >> 8 & 0xff) * cg + 127) / 255;
        const std::uint32_t b = ((t & 0xff) * cb + 127) / 255;
        d[k] = over(r << 16 | g << 8 | b, a, d[k]);
    }
}

}  // namespace

bool Blitter::drawSwung(const Placed& p) {
    SDL_Surface* out = targetSurface();
    if (!out || (out->format->format != SDL_PIXELFORMAT_ARGB8888 &&
                 out->format->format != SDL_PIXELFORMAT_RGB888))
        return false;
    if (SDL_MUSTLOCK(out)) return false;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(p.pic->texture, nullptr, &pixels, &pitch) != 0) return false;
    // What SDL has queued lands first, so that the order of drawing holds.
    SDL_RenderFlush(renderer_);
    const int tw = p.pic->w, th = p.pic->h;
    // Each output pixel's centre, taken back into the picture: nearest texel, as SDL's
    // triangles sample; blended as SDL_BLENDMODE_BLEND with the colour and alpha modulation.
    const Vec2 across = p.tr - p.tl, down = p.bl - p.tl;
    const Vec2 du = across * (static_cast<float>(tw) / glm::dot(across, across));
    const Vec2 dv = down * (static_cast<float>(th) / glm::dot(down, down));
    SDL_Rect box{0, 0, out->w, out->h};
    if (clipped_ && !SDL_IntersectRect(&box, &clip_, &box)) {
        SDL_UnlockTexture(p.pic->texture);
        return true;
    }
    const SDL_FRect b = p.bounds();
    const int bx0 = std::max(box.x, static_cast<int>(std::floor(b.x)));
    const int by0 = std::max(box.y, static_cast<int>(std::floor(b.y)));
    const int bx1 = std::min(box.x + box.w, static_cast<int>(std::ceil(b.x + b.w)));
    const int by1 = std::min(box.y + box.h, static_cast<int>(std::ceil(b.y + b.h)));
    const auto* src = static_cast<const unsigned char*>(pixels);
    auto* dst = static_cast<unsigned char*>(out->pixels);
    // Texel coordinates in fixed point, 32 bits of fraction: stepped along a row without
    // rounding drift, and the same at both ends of the row's span as inside it.
    constexpr double kOne = 4294967296.0;
    const auto fixed = [](double v) { return static_cast<std::int64_t>(std::llround(v * kOne)); };
    const std::int64_t stepU = fixed(du.x), stepV = fixed(dv.x);
    const std::int64_t endU = static_cast<std::int64_t>(tw) << 32;
    const std::int64_t endV = static_cast<std::int64_t>(th) << 32;
    auto inside = [&](std::int64_t u, std::int64_t v) {
        return u >= 0 && v >= 0 && u < endU && v < endV;
    };
    for (int y = by0; y < by1; ++y) {
        const double rx = bx0 + 0.5 - p.tl.x, ry = y + 0.5 - p.tl.y;
        const std::int64_t u0 = fixed(rx * du.x + ry * du.y), v0 = fixed(rx * dv.x + ry * dv.y);
        // The row's span inside the picture: the ends solved for, then moved to the first and
        // last pixels whose centres sample it.
        double lo = 0, hi = bx1 - bx0;
        auto limit = [&](std::int64_t f0, std::int64_t step, std::int64_t end) {
            if (step == 0) {
                if (f0 < 0 || f0 >= end) hi = lo;
                return;
            }
            const double a = -static_cast<double>(f0) / static_cast<double>(step);
            const double c = static_cast<double>(end - f0) / static_cast<double>(step);
            lo = std::max(lo, std::min(a, c) - 1);
            hi = std::min(hi, std::max(a, c) + 1);
        };
        limit(u0, stepU, endU);
        limit(v0, stepV, endV);
        if (hi <= lo) continue;
        int i0 = static_cast<int>(std::max(0.0, std::floor(lo)));
        int i1 = static_cast<int>(std::min<double>(bx1 - bx0, std::ceil(hi)));
        while (i0 < i1 && !inside(u0 + stepU * i0, v0 + stepV * i0)) ++i0;
        while (i1 > i0 && !inside(u0 + stepU * (i1 - 1), v0 + stepV * (i1 - 1))) --i1;
        auto* d = reinterpret_cast<std::uint32_t*>(dst + static_cast<size_t>(y) * out->pitch) + bx0;
        std::int64_t u = u0 + stepU * i0, v = v0 + stepV * i0;
        // In runs of pixels whose texels lie side by side in one row of the picture (a card
        // turned by a few degrees has runs of tens of pixels): each run is read from one place.
        for (int i = i0; i < i1;) {
            const std::int64_t tu = u >> 32, tv = v >> 32;
            const int n = static_cast<int>(std::min<std::int64_t>(
                {i1 - i, run(u - (tu << 32), stepU - (std::int64_t{1} << 32)),
                 run(v - (tv << 32), stepV)}));
            const auto* s =
                reinterpret_cast<const std::uint32_t*>(src + static_cast<size_t>(tv) * pitch) + tu;
            blendRun(s, d + i, n, p.colour);
            i += n;
            u += stepU * n;
            v += stepV * n;
        }
    }
    SDL_UnlockTexture(p.pic->texture);
    return true;
}

void Blitter::drawTurned(const Placed& p) {
    // Vertical strips of whole source columns, each a copy between the slanting top and bottom
    // edges. A strip is at most about a pixel of slant high, and each strip's left edge is
    // projected, so the picture is spaced out along the card as the perspective spaces it.
    const int tw = p.pic->w, th = p.pic->h;
    const float slant = std::max(std::fabs(p.tl.y - p.tr.y), std::fabs(p.bl.y - p.br.y));
    const int strips = std::clamp(static_cast<int>(std::ceil(slant)), std::min(8, tw), tw);
    const float width = p.tr.x - p.tl.x;
    auto lerpY = [&](float a, float b, float x) { return a + (b - a) * (x - p.tl.x) / width; };
    int c0 = 0;
    float x0 = p.tl.x;
    for (int i = 1; i <= strips; ++i) {
        const int c1 = static_cast<int>(static_cast<long long>(i) * tw / strips);
        if (c1 == c0) continue;
        const float x1 = i == strips ? p.tr.x : p.at(static_cast<float>(c1) / tw, 0).x;
        // Whole-pixel edges, so neighbouring strips neither overlap nor leave a gap.
        const float left = std::round(x0), right = std::round(x1);
        if (right > left) {
            const float mid = (x0 + x1) / 2;
            const float top = std::round(lerpY(p.tl.y, p.tr.y, mid));
            const float bottom = std::round(lerpY(p.bl.y, p.br.y, mid));
            if (bottom > top) {
                const SDL_Rect src{c0, 0, c1 - c0, th};
                copy(*p.pic, &src, SDL_FRect{left, top, right - left, bottom - top}, p.colour);
            }
        }
        c0 = c1;
        x0 = x1;
    }
}

void Blitter::pushQuad(Vec2 centre, Vec2 size, float degrees, SDL_Color colour) {
    const float c = std::cos(degrees * kDegToRad), s = std::sin(degrees * kDegToRad);
    const Vec2 ax = Vec2(c, -s) * (size.x / 2);  // y down on screen: a positive angle turns left
    const Vec2 ay = Vec2(s, c) * (size.y / 2);
    const int base = static_cast<int>(vertices_.size());
    const Vec2 corner[4] = {centre - ax - ay, centre + ax - ay, centre + ax + ay, centre - ax + ay};
    const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int k = 0; k < 4; ++k) vertices_.push_back({{corner[k].x, corner[k].y}, colour, uv[k]});
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void Blitter::flush(SDL_Texture* texture) {
    if (indices_.empty()) return;
    if (measure_) {
        const void* raster = texture;
        measure_->mix(&raster, sizeof raster);
        measure_->mix(vertices_.data(), vertices_.size() * sizeof(SDL_Vertex));
        measure_->mix(indices_.data(), indices_.size() * sizeof(int));
        float x0 = vertices_[0].position.x, y0 = vertices_[0].position.y, x1 = x0, y1 = y0;
        for (const SDL_Vertex& v : vertices_) {
            x0 = std::min(x0, v.position.x);
            y0 = std::min(y0, v.position.y);
            x1 = std::max(x1, v.position.x);
            y1 = std::max(y1, v.position.y);
        }
        measure_->cover(SDL_FRect{x0, y0, x1 - x0, y1 - y0});
        vertices_.clear();
        indices_.clear();
        return;
    }
    SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
    quads_ += static_cast<long long>(indices_.size() / 6);
    vertices_.clear();
    indices_.clear();
}

}  // namespace mz
