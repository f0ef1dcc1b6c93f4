/*
 * Turns pictures into SDL textures and keeps them in one ordered map, keyed by name, art
 * generation and size. A lookup in find() is answered from that map, by stretching a near raster,
 * by noting a job while planning, or by painting on the spot. Paintings finished for a frame and
 * those finished ahead both enter the map through upload(). Between calls a half-painted picture
 * waits in unfinished_ or ahead_, and a later frame that wants it takes it over in paintPlanned().
 */
#include "PictureCache.h"

#include <algorithm>
#include <cmath>

namespace mz {

namespace {

// Which picture at which size was asked for: a collision only paints a raster a frame early.
std::uint64_t askKey(const std::string& name, int w, int h) {
    std::uint64_t k = std::hash<std::string>{}(name);
    // The inner 32-bit casts keep a negative height from spilling into the width's half: 2 x 3
    // packs as 0x200000003.
    k ^= (static_cast<std::uint64_t>(static_cast<std::uint32_t>(w)) << 32 |
          static_cast<std::uint32_t>(h)) +
         0x9e3779b97f4a7c15ull + (k << 6) + (k >> 2);
    return k;
}

double msSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

PictureCache::~PictureCache() {
    // A Raster holds a bare pointer, so the map frees no texture by itself. SDL frees a renderer's
    // textures along with it, so the renderer must still exist here.
    for (auto& [k, c] : pictures_) SDL_DestroyTexture(c.texture);
}

void PictureCache::setRenderer(SDL_Renderer* renderer, bool streaming) {
    for (auto& [k, c] : pictures_) SDL_DestroyTexture(c.texture);
    pictures_.clear();
    // Paintings under way may hold textures of the old renderer too, so they go before renderer_
    // changes.
    toPaint_.clear();
    unfinished_.clear();
    ahead_.drop();
    nextWish_ = 0;
    asked_.clear();
    askedBefore_.clear();
    borrowed_ = false;
    renderer_ = renderer;
    streaming_ = streaming;
}

void PictureCache::beginFrame(std::uint64_t now, bool again) {
    now_ = now;
    // On a retry askedBefore_ stays as it was; swapped, it would hold the first try's own sizes,
    // and a size seen in one frame only would be painted instead of borrowed.
    if (!again) askedBefore_.swap(asked_);
    asked_.clear();
}

const Raster* PictureCache::find(const PictureLibrary& library, const std::string& name, int w,
                                 int h, bool count) {
    const PictureLibrary::Painter* painter = library.find(name);
    const int generation = library.generation();
    const bool painted = painter != nullptr;
    if (auto it = pictures_.find(PictureKeyRef{name, generation, painted, w, h});
        it != pictures_.end()) {
        it->second.lastUsed = now_;
        return planning_ ? nullptr : &it->second;
    }
    const std::uint64_t ask = askKey(name, w, h);
    // Noted on every miss, even one that ends in borrowing, so that the same size asked for in the
    // next drawn frame gets past the test below and is painted.
    asked_.insert(ask);
    if (!askedBefore_.count(ask)) {
        const Raster* nearest = nullptr;
        float best = 0;
        // 0 x 0 sorts before the real sizes of this picture, so the walk starts at its first
        // raster and stops at the first key of another picture.
        for (auto it = pictures_.lower_bound(PictureKeyRef{name, generation, painted, 0, 0});
             it != pictures_.end() && it->first.name == name &&
             it->first.generation == generation && it->first.painted == painted;
             ++it) {
            // A raster 100 wide asked for at 120 gives 1.2 and may be borrowed; at 140 it gives
            // 1.4 and is passed over.
            const float rw = static_cast<float>(w) / it->second.w;
            const float rh = static_cast<float>(h) / it->second.h;
            if (rw < kBorrowRange[0] || rw > kBorrowRange[1] || rh < kBorrowRange[0] ||
                rh > kBorrowRange[1])
                continue;
            // Logarithms weigh shrinking and stretching alike: ratios of 0.8 and 1.25 are both
            // 0.22 off.
            const float off = std::fabs(std::log(rw)) + std::fabs(std::log(rh));
            if (!nearest || off < best) {
                nearest = &it->second;
                best = off;
            }
        }
        // Not listed for painting, as the drawing pass will borrow it; borrowed_ is left for that
        // pass to set.
        if (nearest && planning_) return nullptr;
        if (nearest) {
            // Stamped as used, so that evict() does not drop a raster that is only being borrowed.
            const_cast<Raster*>(nearest)->lastUsed = now_;
            borrowed_ = true;
            if (count) ++borrowings_;
            return nearest;
        }
    }
    if (planning_) {
        const PictureKey key{name, generation, painted, w, h};
        const bool listed = std::any_of(toPaint_.begin(), toPaint_.end(),
                                        [&](const Painting& q) { return sameKey(q.key(), key); });
        if (!listed) toPaint_.emplace_back(key, painter);
        return nullptr;
    }
    // Outside planning a miss is painted whole at once, whatever the paint budget. If no surface
    // could be made, upload() returns null.
    std::vector<Painting> one;
    one.emplace_back(PictureKey{name, generation, painted, w, h}, painter);
    Painting::paintAll(one, streaming());
    return upload(one.front());
}

void PictureCache::plan() {
    planning_ = true;
    toPaint_.clear();
}

bool PictureCache::paintPlanned(std::chrono::steady_clock::time_point started) {
    planning_ = false;
    if (paintBudgetMs_ <= 0) {
        if (toPaint_.empty()) return true;
        Painting::paintAll(toPaint_, streaming());
        for (Painting& job : toPaint_) upload(job);
        toPaint_.clear();
        return true;
    }
    // Within the budget: a picture begun in an earlier frame goes on where it stopped; one no
    // longer wanted is let go. So does one begun ahead.
    for (Painting& job : toPaint_)
        for (Painting& old : unfinished_)
            if (old.started() && sameKey(job.key(), old.key())) std::swap(job, old);
    // Holds by now the unstarted jobs swapped in and the pictures no longer wanted.
    unfinished_.clear();
    // The swap leaves an unstarted job in ahead_, so paintAhead() looks at that wish again and
    // passes over it if it is cached or unfinished.
    for (Painting& job : toPaint_)
        if (!job.started() && ahead_.started() && sameKey(job.key(), ahead_.key()))
            std::swap(job, ahead_);
    const auto deadline =
        started + std::chrono::microseconds(static_cast<long long>(paintBudgetMs_ * 1000));
    const bool all = Painting::paintWithin(toPaint_, deadline, streaming());
    for (Painting& job : toPaint_) {
        if (job.done())
            upload(job);
        else if (job.started())
            unfinished_.push_back(std::move(job));
    }
    // Jobs that were never started are forgotten here; the next plan() and its lookups list them
    // again if they are still wanted.
    toPaint_.clear();
    return all;
}

const Raster* PictureCache::upload(Painting& job, bool ahead) {
    if (!job.started()) return nullptr;
    const int w = job.key().w, h = job.key().h;
    const auto* pixels = cairo_image_surface_get_data(job.surface());
    // Read now, because takeTexture() unlocks the texture and the pixels can no longer be relied
    // on.
    const std::uint32_t first = *reinterpret_cast<const std::uint32_t*>(pixels);
    // Painted straight into its texture, or copied into one; one colour all over needs one
    // pixel, however large it is shown.
    SDL_Texture* tex = job.uniform() ? nullptr : job.takeTexture();
    if (!tex) {
        const int tw = job.uniform() ? 1 : w, th = job.uniform() ? 1 : h;
        tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                streaming_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC,
                                tw, th);
        if (tex)
            SDL_UpdateTexture(tex, nullptr, pixels, cairo_image_surface_get_stride(job.surface()));
    }
    if (tex) {
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    }
    job.drop();
    if (!tex) return nullptr;
    ++rasterised_;
    // w and h stay the painted size even for a 1 x 1 texture, since find() works out its stretch
    // ratios from them.
    Raster c{tex, w, h, now_, job.opaque()};
    c.lockable = streaming_;
    c.uniform = job.uniform();
    // The pixel is ARGB from the high byte down: 0x80FF4000 becomes red 255, green 64, blue 0,
    // alpha 128.
    c.fill = {static_cast<Uint8>(first >> 16), static_cast<Uint8>(first >> 8),
              static_cast<Uint8>(first), static_cast<Uint8>(first >> 24)};
    auto [it, inserted] = pictures_.emplace(job.key(), c);
    // emplace() never replaces, so a raster already under this key stays, along with pointers to
    // it, and the new texture goes.
    if (!inserted) {
        SDL_DestroyTexture(tex);
        return &it->second;
    }
    if (ahead)
        ++paintedAhead_;
    else if (onPainted_)
        onPainted_(job.key().name, job.key().generation, w, h, job.ms(), c.bytes());
    return &it->second;
}

void PictureCache::wish(std::vector<Wish> wishes) {
    wishes_ = std::move(wishes);
    nextWish_ = 0;
}

bool PictureCache::wished(const PictureKey& key) const {
    return std::any_of(wishes_.begin(), wishes_.end(), [&](const Wish& w) {
        return w.w == key.w && w.h == key.h && w.name == key.name;
    });
}

bool PictureCache::paintAhead(const PictureLibrary& library, double milliseconds) {
    const auto started = std::chrono::steady_clock::now();
    bool painted = false;
    for (;;) {
        // Begun in art that has changed since.
        if (ahead_.started() && ahead_.key().generation != library.generation()) ahead_.drop();
        if (!ahead_.started()) {
            // The next wish not cached yet.
            const int generation = library.generation();
            for (; nextWish_ < wishes_.size(); ++nextWish_) {
                const Wish& w = wishes_[nextWish_];
                const PictureLibrary::Painter* painter = library.find(w.name);
                // Painted is plainly true here: a name without art is turned away below, so no
                // placeholder is painted ahead.
                const PictureKey key{w.name, generation, true, w.w, w.h};
                // What a frame has painted or is painting is not painted again.
                if (!painter || w.w <= 0 || w.h <= 0 || pictures_.count(key) ||
                    std::any_of(unfinished_.begin(), unfinished_.end(),
                                [&](const Painting& p) { return sameKey(p.key(), key); }))
                    continue;
                ahead_ = Painting{key, painter};
                // When no surface can be made the loop moves on, so one failing wish does not hold
                // up those after it.
                if (ahead_.start(Painting::kMostSlicedBands, Painting::kAheadBandPixels,
                                 streaming()))
                    break;
            }
            if (!ahead_.started()) return false;
        }
        // A band that would not fit waits for the next call; one that fits no call is painted
        // every other call.
        if (msSince(started) + aheadBandMs_ > milliseconds && (painted || !aheadSkipped_)) {
            // The last band's time is the guess for the next. With 4 ms and bands of 6 ms, one
            // call paints nothing and sets the flag, the next paints one band and clears it, and
            // so on by turns.
            aheadSkipped_ = !painted;
            return true;
        }
        aheadSkipped_ = false;
        const auto band = std::chrono::steady_clock::now();
        try {
            ahead_.paintNextBand();
        } catch (...) {
            // Let go, so that the next call does not go on with a painting whose band failed.
            ahead_.drop();
            throw;
        }
        aheadBandMs_ = msSince(band);
        painted = true;
        if (ahead_.done()) {
            // A frame may have painted it meanwhile.
            if (pictures_.count(ahead_.key()))
                ahead_.drop();
            else
                upload(ahead_, true);
            ++nextWish_;
        }
    }
}

size_t PictureCache::bytes() const {
    size_t n = 0;
    for (const auto& [k, c] : pictures_) n += c.bytes();
    return n;
}

void PictureCache::evict() {
    // With a sweep at 10000, a raster last used at 7500 is 2500 ms old and stays; at 11000 it is
    // 3500 ms old and goes.
    if (now_ - lastSweep_ < 1000) return;
    lastSweep_ = now_;
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        // A picture painted ahead waits, however long, for as long as it is wished for.
        if (now_ - it->second.lastUsed > kEvictAfterMs &&
            !(!wishes_.empty() && wished(it->first))) {
            SDL_DestroyTexture(it->second.texture);
            it = pictures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace mz
