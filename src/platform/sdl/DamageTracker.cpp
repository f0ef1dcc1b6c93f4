#include "DamageTracker.h"

#include <algorithm>
#include <cmath>

namespace mz {

namespace {

// FNV-1a, for the digests of what is drawn.
constexpr std::uint64_t kFnvBasis = 1469598103934665603ull;

void fnv(std::uint64_t& h, const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
}

bool sameBox(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

}  // namespace

void DamageTracker::mergeRegions(std::vector<SDL_Rect>& rects) {
    // A moving card's old and new places become one box, and a few boxes cost fewer passes over
    // the scene than many.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < rects.size() && !merged; ++i)
            for (size_t j = i + 1; j < rects.size() && !merged; ++j) {
                const SDL_Rect grown{rects[i].x - kNear, rects[i].y - kNear, rects[i].w + 2 * kNear,
                                     rects[i].h + 2 * kNear};
                if (!SDL_HasIntersection(&grown, &rects[j])) continue;
                SDL_UnionRect(&rects[i], &rects[j], &rects[i]);
                rects.erase(rects.begin() + static_cast<long>(j));
                merged = true;
            }
    }
    if (rects.size() > kMostRegions) {
        for (size_t i = 1; i < rects.size(); ++i) SDL_UnionRect(&rects[0], &rects[i], &rects[0]);
        rects.resize(1);
    }
}

void DamageTracker::beginMeasuring(int outW, int outH) {
    outW_ = outW;
    outH_ = outH;
    lastDrawn_.swap(drawn_);
    drawn_.clear();
    measuring_ = true;
}

void DamageTracker::beginThing() {
    current_ = Footprint{};
}

void DamageTracker::mix(const void* bytes, size_t n) {
    if (current_.digest == 0) current_.digest = kFnvBasis;
    fnv(current_.digest, bytes, n);
}

void DamageTracker::cover(const SDL_FRect& box) {
    // Whole pixels, a pixel wider all round for the filtering of a scaled copy.
    const int x0 = static_cast<int>(std::floor(box.x)) - 1;
    const int y0 = static_cast<int>(std::floor(box.y)) - 1;
    const int x1 = static_cast<int>(std::ceil(box.x + box.w)) + 1;
    const int y1 = static_cast<int>(std::ceil(box.y + box.h)) + 1;
    SDL_Rect r{std::max(x0, 0), std::max(y0, 0), 0, 0};
    r.w = std::min(x1, outW_) - r.x;
    r.h = std::min(y1, outH_) - r.y;
    if (r.w <= 0 || r.h <= 0) return;
    if (SDL_RectEmpty(&current_.box))
        current_.box = r;
    else
        SDL_UnionRect(&current_.box, &r, &current_.box);
}

void DamageTracker::endThing(const void* key) {
    drawn_.push_back({key, current_});
}

bool DamageTracker::meets(size_t index, const SDL_Rect& region) const {
    return SDL_HasIntersection(&drawn_[index].second.box, &region);
}

bool DamageTracker::endMeasuring(bool whole, const SDL_Rect* view) {
    measuring_ = false;
    damage_.clear();
    if (whole) return false;
    // A thing that changed in any way damages where it was and where it is; a thing gone, where
    // it was.
    before_.clear();
    for (const auto& [key, f] : lastDrawn_) before_[key] = f;
    auto add = [&](const SDL_Rect& r) {
        if (!SDL_RectEmpty(&r)) damage_.push_back(r);
    };
    for (const auto& [key, f] : drawn_) {
        auto it = before_.find(key);
        if (it == before_.end()) {
            add(f.box);
            continue;
        }
        if (it->second.digest != f.digest || !sameBox(it->second.box, f.box)) {
            add(f.box);
            add(it->second.box);
        }
        before_.erase(it);
    }
    for (const auto& [key, f] : before_) add(f.box);
    if (view) {
        for (SDL_Rect& r : damage_)
            if (!SDL_IntersectRect(&r, view, &r)) r = SDL_Rect{0, 0, 0, 0};
        damage_.erase(std::remove_if(damage_.begin(), damage_.end(),
                                     [](const SDL_Rect& r) { return SDL_RectEmpty(&r); }),
                      damage_.end());
    }
    mergeRegions(damage_);
    // Most of the output changed: one whole pass is cheaper than several in part.
    long long area = 0;
    for (const SDL_Rect& r : damage_) area += static_cast<long long>(r.w) * r.h;
    if (area * 10 > static_cast<long long>(outW_) * outH_ * 6) {
        damage_.clear();
        return false;
    }
    return true;
}

}  // namespace mz
