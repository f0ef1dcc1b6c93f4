#pragma once
#include <SDL.h>

#include <vector>

#include "Placed.h"
#include "Raster.h"
#include "platform/Maths.h"

namespace mz {

class DamageTracker;

// Puts rasters on the output of an SDL_Renderer (which it does not own), each in the cheapest
// way its shape allows, or, while measuring, only tells a DamageTracker what it would draw.
//
// A software renderer fills triangles a pixel at a time but copies rectangles a row at a time,
// so a picture is copied as a rectangle wherever it can be:
// - lying flat: one copy, unscaled when shown at the size it was painted, scaled ones cut to the
//   output first;
// - turning about its upright axis: upright strips of whole source columns;
// - turned in the plane of the output (a card swaying as it is dragged), on a software renderer
//   whose surface it can reach: drawn straight into that surface, as SDL's triangles would
//   sample and blend it;
// - any other lean: triangles, in a grid so that the texture keeps its perspective.
// A picture of one colour is a fill, and an opaque picture shown opaque is copied unblended.
class Blitter {
  public:
    // `software`: SDL's software renderer, whose surface can be drawn into; `target`: that
    // surface, for a renderer made on a surface rather than a window (a window's is found from
    // the window).
    Blitter(SDL_Renderer* renderer, SDL_Surface* target, bool software)
        : renderer_(renderer), target_(target), software_(software) {}

    // Draws with another renderer from now on (as the constructor's).
    void setRenderer(SDL_Renderer* renderer, SDL_Surface* target, bool software) {
        renderer_ = renderer;
        target_ = target;
        software_ = software;
        clipped_ = false;
    }
    // The size of the output the frame is drawn on.
    void beginFrame(int outW, int outH) {
        outW_ = outW;
        outH_ = outH;
    }
    int width() const { return outW_; }
    int height() const { return outH_; }
    // Non-null: what the calls below would draw is measured into it instead.
    void measureInto(DamageTracker* tracker) { measure_ = tracker; }
    bool measuring() const { return measure_ != nullptr; }

    // Draws within this region of output pixels only (null: everywhere).
    void setClip(const SDL_Rect* r);
    // The region (null: the whole output) in one colour, replacing what was there.
    void fill(const SDL_Rect* r, SDL_Color colour);
    // Whether a box of output pixels lies wholly outside the output.
    bool offOutput(float left, float top, float right, float bottom) const;

    void drawPlaced(const Placed& p);
    // One picture (or a part of it) copied into an upright rectangle of output pixels.
    void copy(const Raster& picture, const SDL_Rect* src, SDL_FRect dst, SDL_Color colour);
    // The same, a whole picture counted as a quad drawn.
    void copyQuad(const Raster& picture, SDL_FRect dst, SDL_Color colour);
    // Queues a screen-aligned or rotated rectangle (centre in output pixels, y down), then
    // flush() draws the queue from one texture.
    void pushQuad(Vec2 centre, Vec2 size, float degrees, SDL_Color colour);
    void flush(SDL_Texture* texture);

    long long quadsDrawn() const { return quads_; }
    long long picturesSwung() const { return swung_; }

  private:
    // A sprite turned in the plane of the output, drawn straight into the software renderer's
    // surface; false where that cannot be done.
    bool drawSwung(const Placed& p);
    // A sprite whose left and right sides are upright, as strips.
    void drawTurned(const Placed& p);
    SDL_Surface* targetSurface();

    SDL_Renderer* renderer_;
    SDL_Surface* target_;
    bool software_;
    int outW_ = 0, outH_ = 0;
    DamageTracker* measure_ = nullptr;
    bool clipped_ = false;
    SDL_Rect clip_{0, 0, 0, 0};
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    long long quads_ = 0, swung_ = 0;
};

}  // namespace mz
