#pragma once
#include <SDL.h>
#include <cairo.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/Pictures.h"

namespace mz {

// Which raster of a picture: by picture first, so that the sizes of one picture are neighbours.
struct PictureKey {
    std::string name;
    int generation;
    bool painted;  // false: the placeholder of a name with no art
    int w, h;
};
// The same, looked up without making a string.
struct PictureKeyRef {
    std::string_view name;
    int generation;
    bool painted;
    int w, h;
};
struct PictureLess {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        return std::make_tuple(std::string_view(a.name), a.generation, a.painted, a.w, a.h) <
               std::make_tuple(std::string_view(b.name), b.generation, b.painted, b.w, b.h);
    }
};
inline bool sameKey(const PictureKey& a, const PictureKey& b) {
    return !PictureLess{}(a, b) && !PictureLess{}(b, a);
}

// One picture being painted with cairo into a surface of its own, in bands of rows from the top:
// each band is the whole painting clipped to its rows, so the pixels are those of one painting
// however it is cut. The bands of several pictures are painted side by side on worker threads
// (paintAll), or one after another until a deadline (paintWithin), a picture begun in one call
// going on in the next. It paints into a surface of its own, or straight into the pixels of a
// streaming texture it makes (SDL's software renderer), so that a large picture is not held
// twice while it becomes a texture; either is the painting's own until it is let go or taken.
class Painting {
  public:
    // A large picture is cut into bands of about this many pixels to be painted side by side.
    static constexpr long long kBandPixels = 128 * 1024;
    static constexpr int kMostBands = 8;
    // Painted in slices between frames, it is cut finer, so that one band fits in a slice.
    static constexpr int kMostSlicedBands = 32;
    // Painted ahead, in the few milliseconds a frame leaves, a card face is cut into several bands.
    static constexpr long long kAheadBandPixels = 32 * 1024;

    Painting() = default;
    // `painter` null: the placeholder of a name with no art.
    Painting(PictureKey key, const PictureLibrary::Painter* painter)
        : key_(std::move(key)), painter_(painter) {}
    ~Painting() { drop(); }
    Painting(Painting&& o) noexcept { *this = std::move(o); }
    Painting& operator=(Painting&& o) noexcept;
    Painting(const Painting&) = delete;
    Painting& operator=(const Painting&) = delete;

    const PictureKey& key() const { return key_; }
    const PictureLibrary::Painter* painter() const { return painter_; }
    // A surface for it, cut into at most `mostBands` bands of about `bandPixels` each; with
    // `streaming`, the locked pixels of a streaming texture made on that renderer. False when
    // none can be made.
    bool start(int mostBands, long long bandPixels, SDL_Renderer* streaming = nullptr);
    bool started() const { return surface_ != nullptr; }
    bool done() const { return surface_ && bandsDone_ == bands_; }
    int bands() const { return bands_; }
    int bandsDone() const { return bandsDone_; }
    // Paints the next band on this thread, timed.
    void paintNextBand();
    // What the painted pixels turned out to be.
    bool opaque() const { return opaque_; }
    bool uniform() const { return uniform_; }
    // How long its painting took on this thread so far, in ms (0 when painted on several).
    double ms() const { return ms_; }
    // The painted pixels, straight alpha, while started.
    cairo_surface_t* surface() const { return surface_; }
    // The texture painted into, unlocked, now the caller's; null when it painted into a surface
    // of its own. The painting is let go.
    SDL_Texture* takeTexture();
    // Lets the surface (and the texture) go.
    void drop();

    // Paints every job whole (on worker threads when there is more than a band of work); a job
    // whose surface cannot be made is left without one. On a painter's exception every job is
    // dropped and the exception goes on. `streaming`: as for start().
    static void paintAll(std::vector<Painting>& jobs, SDL_Renderer* streaming);
    // Paints the jobs in order, band by band, until the deadline; true when all are done. Every
    // call paints a band at least, so that a frame held for its pictures always goes on.
    static bool paintWithin(std::vector<Painting>& jobs,
                            std::chrono::steady_clock::time_point deadline,
                            SDL_Renderer* streaming);

  private:
    // What one band of rows turned out to be.
    struct Band {
        bool opaque = true, uniform = true;
        std::uint32_t first = 0;  // its first pixel
    };
    Band paintBand(int band) const;
    void add(int band, const Band& b);

    PictureKey key_;
    const PictureLibrary::Painter* painter_ = nullptr;
    cairo_surface_t* surface_ = nullptr;
    SDL_Texture* texture_ = nullptr;  // locked while painted into
    bool opaque_ = false, uniform_ = false;
    int bands_ = 0, bandsDone_ = 0;  // -1: cannot be painted
    std::uint32_t first_ = 0;        // the first pixel of its first band
    double ms_ = 0;
};

}  // namespace mz
