#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Blitter.h"
#include "DamageTracker.h"
#include "DrawList.h"
#include "Letterbox.h"
#include "PictureCache.h"
#include "TextCache.h"
#include "platform/Renderer.h"

namespace mz {

class PictureLibrary;

// Draws the engine's world and user interface with an SDL_Renderer (which it does not own; it
// must outlive this object). World sprites are textured quads projected through the engine's
// camera, so perspective shows; pictures are painted with cairo at their on-screen size in whole
// pixels and kept as textures until unused for a few seconds.
//
// It coordinates the parts that do the work, each owning its own state:
// - DrawList: what the scene draws this frame, in order, placed on the output;
// - PictureCache and TextCache: the rasters, painted side by side when a frame lacks them (or
//   ahead, or within a budget), borrowed for sizes shown in passing, dropped when unused;
// - DamageTracker: whether anything changed since the last drawn frame, and where;
// - Blitter: each raster put on the output in the cheapest way its shape allows;
// - Letterbox: a scene laid out for another size, fitted to the output between bars.
//
// A frame in which nothing it would draw has changed is not drawn. On an output that keeps its
// pixels from frame to frame (SDL's software renderer), only the regions where something changed
// are drawn again, and damage() lists them for the window to show just those.
class SdlRenderer final : public Renderer {
  public:
    // `target`: the surface a software renderer draws into, for one made on a surface rather
    // than a window (a window's is found from the window). `backBufferKept`: a GPU renderer
    // whose back buffer keeps its pixels from one present to the next (see SdlApp), so that a
    // frame may be drawn in part there too.
    explicit SdlRenderer(SDL_Renderer* renderer, SDL_Surface* target = nullptr,
                         bool backBufferKept = false);
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Draws from now on with another SDL renderer (the old one's output was lost or resized),
    // dropping every texture made with the old one while it is still there: call before the old
    // renderer goes, with null for none until the new one is made. The next draw() draws all.
    void setOutput(SDL_Renderer* renderer, SDL_Surface* target = nullptr,
                   bool backBufferKept = false);

    // Draws the engine's scene letterboxed into the renderer's output (see Letterbox) — unless
    // nothing that it would draw has changed since the last frame it drew: then it leaves the
    // picture as it is, and drewLastFrame() says so (the window need not be presented again).
    void draw(Engine& engine) override;
    bool drewLastFrame() const { return drew_; }
    bool settled() const override { return valid_ && !holding_ && !borrowed_ && !animated_; }
    // The next draw() draws whatever it finds (the window was uncovered, a screenshot is due).
    void invalidate() { valid_ = false; }
    // At most this long painting new pictures in one draw() (0, the default: no limit), for a
    // program with one thread, whose frames must stay short. A frame whose pictures are not all
    // painted in time is not drawn: the last one stays, holding() says so, and the next draw()
    // goes on painting where this one stopped, then draws it.
    void setPaintBudget(double milliseconds) { pictures_.setPaintBudget(milliseconds); }
    bool holding() const { return holding_; }

    // Painting ahead, for a program with one thread: pictures it will likely show soon, painted
    // in the time its frames leave, so that the frame that first shows one need not paint it.
    using Wish = PictureCache::Wish;
    // What to have painted, first things first, in place of the last list. A picture painted
    // ahead is kept, shown or not, for as long as it stays on the list.
    void wish(std::vector<Wish> wishes) { pictures_.wish(std::move(wishes)); }
    // Paints wished-for pictures that are not cached yet, band by band (finer than a frame's),
    // for at most about `milliseconds`: no band expected to end past it, judged by the last band
    // painted ahead, except that a call after one that painted nothing paints a band. False once
    // every wish is painted.
    bool paintAhead(const PictureLibrary& library, double milliseconds) {
        return pictures_.paintAhead(library, milliseconds);
    }
    // Told of each picture painted for a frame (not ahead), with its library's generation, how
    // long its painting took on this thread (0 when painted on several) and the bytes it holds.
    using PaintedHook = PictureCache::PaintedHook;
    void onPainted(PaintedHook hook) { pictures_.onPainted(std::move(hook)); }
    // How the last frame was fitted to the output.
    const Letterbox& letterbox() const { return view_; }
    // Whether the output keeps its pixels between frames, so that a frame may draw only what
    // changed (true for SDL's software renderer, and a back buffer said to be kept).
    bool retained() const { return retained_; }
    // The regions of output pixels the last drawn frame drew; empty when it drew the whole output.
    const std::vector<SDL_Rect>& damage() const { return tracker_.damage(); }

    // The size in screen pixels that a text on this object takes when drawn on a screen of the
    // scene's own size, laid out by the same call that draws it (long text wraps at its box's
    // width); zero when it cannot be laid out. For checking that every text fits its box.
    Vec2 textExtent(const GameObject& o, const UiText& t);

    // The renderer's current pixels (call before presenting), written as a PNG.
    bool saveScreenshot(const std::string& pngPath);
    // The current pixels as 0xAARRGGBB, row by row from the top; false if they cannot be read.
    bool readPixels(std::vector<std::uint32_t>& out, int& width, int& height);

    // What the caches did, for tests and benchmarks.
    struct Stats {
        long long picturesRasterised = 0;
        long long textsRendered = 0;
        long long quadsDrawn = 0;         // sprites, particles and user-interface elements
        long long picturesBorrowed = 0;   // drawn from a raster of another size
        long long framesDrawnInPart = 0;  // drawn again only where something changed
        long long picturesSwung = 0;      // turned in the output's plane, drawn into the surface
        long long picturesPaintedAhead =
            0;  // of picturesRasterised, painted before any frame asked
    };
    const Stats& stats() const;
    // The pixels the cached pictures and texts hold, in bytes.
    size_t cachedBytes() const { return pictures_.bytes() + texts_.bytes(); }

  private:
    SDL_Renderer* renderer_;
    bool software_;  // SDL's software renderer
    bool retained_;
    // Declared in the order they are made: the draw list refers to those before it.
    TextCache texts_;
    PictureCache pictures_;
    DamageTracker tracker_;
    Blitter out_;
    DrawList items_;
    Letterbox view_;
    bool drew_ = false;
    bool valid_ = false;
    bool holding_ = false;
    bool borrowed_ = false;  // the last drawn frame drew a raster of another size
    bool animated_ = false;  // particles in flight: drawn every frame
    long long framesDrawnInPart_ = 0;
    mutable Stats stats_;
};

}  // namespace mz
