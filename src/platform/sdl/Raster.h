#pragma once
#include <SDL.h>

#include <cstddef>
#include <cstdint>

namespace mz {

// A picture or a text as the renderer keeps it: a texture of the size it was painted at, and
// what is known of its pixels, which decides how it may be drawn.
struct Raster {
    SDL_Texture* texture;
    int w, h;  // the size it was painted at
    std::uint64_t lastUsed;
    bool opaque;            // every pixel fully opaque: copied without blending when shown opaque
    bool lockable = false;  // its pixels can be read (a streaming texture)
    // Every pixel the same colour (a cover, a backdrop): kept as a 1 x 1 texture and filled.
    bool uniform = false;
    SDL_Color fill{};
    size_t bytes() const { return uniform ? 4 : static_cast<size_t>(w) * h * 4; }
};

}  // namespace mz
