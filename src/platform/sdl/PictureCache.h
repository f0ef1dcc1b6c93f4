#pragma once
#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "Painting.h"
#include "Raster.h"
#include "platform/Pictures.h"

namespace mz {

// The renderer's pictures, painted with cairo at the sizes they are shown at and kept as
// textures until unused for a few seconds (kEvictAfterMs), or for as long as they are wished for.
//
// - A size asked for only in passing (a card being lifted, a pulsing button) borrows the nearest
//   raster of the picture, within kBorrowRange; a size asked for in two drawn frames running is
//   painted. borrowed() says that the frame drew from a raster of another size, so that it is
//   drawn again.
// - A frame first lists what it lacks (plan(), then the frame's lookups), then has it painted
//   side by side (paintPlanned()); with a paint budget only as much as fits, the rest going on
//   in the next frame's try.
// - Painting ahead (wish(), paintAhead()), for a program with one thread: pictures it will likely
//   show soon, painted band by band in the time its frames leave.
class PictureCache {
  public:
    // `streaming`: textures whose pixels can be read back (SDL's software renderer, at no cost).
    PictureCache(SDL_Renderer* renderer, bool streaming)
        : renderer_(renderer), streaming_(streaming) {}
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // How long an unused texture is kept.
    static constexpr std::uint64_t kEvictAfterMs = 3000;
    // How far (as a ratio of sizes) a raster is stretched for a size shown only in passing.
    static constexpr float kBorrowRange[2] = {0.75f, 1.34f};

    // The time of the frame being drawn, in ms; `again`: the same frame tried again after a hold,
    // which asks for its sizes as the first try did.
    void beginFrame(std::uint64_t now, bool again);
    // The raster to draw the picture from at w x h pixels: cached, borrowed or painted now. While
    // planning, only notes what it would paint, and returns null. `count`: a borrowing counts in
    // the statistics (once a frame, on the lookups of one pass).
    const Raster* find(const PictureLibrary& library, const std::string& name, int w, int h,
                       bool count);
    // The lookups that follow list what the frame lacks, until paintPlanned(), which paints it:
    // all of it, or with a paint budget as much as fits in it from `started`; false when some is
    // left for the next try.
    void plan();
    bool paintPlanned(std::chrono::steady_clock::time_point started);
    // Some raster of another size was drawn from since the frame began.
    bool borrowed() const { return borrowed_; }
    void clearBorrowed() { borrowed_ = false; }

    // At most this long painting in one frame (0: no limit).
    void setPaintBudget(double milliseconds) { paintBudgetMs_ = milliseconds; }
    double paintBudget() const { return paintBudgetMs_; }

    struct Wish {
        std::string name;
        int w, h;
    };
    // What to have painted ahead, first things first, in place of the last list.
    void wish(std::vector<Wish> wishes);
    // Paints wished-for pictures not cached yet, band by band, for at most about `milliseconds`;
    // false once every wish is painted.
    bool paintAhead(const PictureLibrary& library, double milliseconds);
    // Told of each picture painted for a frame (not ahead).
    using PaintedHook = std::function<void(const std::string& name, int generation, int w, int h,
                                           double ms, size_t bytes)>;
    void onPainted(PaintedHook hook) { onPainted_ = std::move(hook); }

    // Paints with another renderer from now on, dropping every texture made with the old one
    // and every painting under way (call while it is still there); wishes stay.
    void setRenderer(SDL_Renderer* renderer, bool streaming);
    // Drops the textures unused for long enough (looked at once a second at most).
    void evict();
    size_t bytes() const;
    long long rasterised() const { return rasterised_; }
    long long borrowings() const { return borrowings_; }
    long long paintedAhead() const { return paintedAhead_; }

  private:
    // Makes the painted job a texture; `ahead`: painted before any frame asked for it.
    const Raster* upload(Painting& job, bool ahead = false);
    bool wished(const PictureKey& key) const;
    // Where pictures are painted straight into their textures, the renderer that makes them.
    SDL_Renderer* streaming() const { return streaming_ ? renderer_ : nullptr; }

    SDL_Renderer* renderer_;
    bool streaming_;
    std::map<PictureKey, Raster, PictureLess> pictures_;
    std::uint64_t now_ = 0;
    std::uint64_t lastSweep_ = 0;
    // Picture sizes asked for and not cached, in this drawn frame and the one before.
    std::unordered_set<std::uint64_t> asked_, askedBefore_;
    bool borrowed_ = false;
    bool planning_ = false;
    std::vector<Painting> toPaint_;
    std::vector<Painting> unfinished_;  // begun within the budget of an earlier try
    double paintBudgetMs_ = 0;
    std::vector<Wish> wishes_;
    size_t nextWish_ = 0;        // wishes before it are painted or cannot be
    Painting ahead_;             // the wish being painted, when it has a surface
    double aheadBandMs_ = 0;     // how long the last band painted ahead took
    bool aheadSkipped_ = false;  // the last call painted nothing: the next paints a band
    PaintedHook onPainted_;
    long long rasterised_ = 0, borrowings_ = 0, paintedAhead_ = 0;
};

}  // namespace mz
