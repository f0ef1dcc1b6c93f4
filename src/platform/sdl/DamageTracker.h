#pragma once
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace mz {

// What changed on the output since the last drawn frame, as a whole and where.
//
// As a whole: a record of everything the frame is drawn from (each object's own place, turn and
// scale, what it draws), compared with the last drawn frame's: a still frame is not drawn.
//
// Where, on an output that keeps its pixels: a measuring pass over the frame leaves, for every
// drawn thing in drawing order, a footprint (the box of output pixels it covers and a digest of
// the commands that draw it). A thing whose footprint differs from the last drawn frame's
// damages its old and new boxes; a thing gone, its old one; a thing new, its new one. The boxes
// that meet or nearly meet are drawn as one, and many become their union.
class DamageTracker {
  public:
    // ---- the record
    // Appends the bytes of plain values, and strings with their lengths.
    class Record {
      public:
        explicit Record(std::vector<unsigned char>& v) : v_(v) {}
        template <class T>
        void add(const T& x) {
            const auto* b = reinterpret_cast<const unsigned char*>(&x);
            v_.insert(v_.end(), b, b + sizeof x);
        }
        void add(const std::string& s) {
            add(s.size());
            v_.insert(v_.end(), s.begin(), s.end());
        }

      private:
        std::vector<unsigned char>& v_;
    };
    // This frame's record, emptied.
    std::vector<unsigned char>& newRecord() {
        record_.clear();
        return record_;
    }
    // Whether this frame's record differs from the last drawn frame's.
    bool recordChanged() const { return record_ != lastRecord_; }
    // This frame is drawn: its record is the one the next frames are compared with.
    void recordDrawn() { lastRecord_.swap(record_); }

    // ---- footprints
    // Starts the measuring pass of a frame on an output of this size.
    void beginMeasuring(int outW, int outH);
    bool measuring() const { return measuring_; }
    // While measuring: a thing starts, its drawing commands are mixed into its digest, the boxes
    // it draws cover output pixels, and it ends, keyed by its component.
    void beginThing();
    void mix(const void* bytes, size_t n);
    void cover(const SDL_FRect& box);
    void endThing(const void* key);
    // Ends the pass and lists the damaged regions, clipped to `view` (null: the whole output);
    // false when the whole output is to be drawn: `whole`, or most of it changed.
    bool endMeasuring(bool whole, const SDL_Rect* view);
    // Whether the index-th thing of the measured frame meets the region.
    bool meets(size_t index, const SDL_Rect& region) const;

    // The regions to draw; empty when the frame is drawn whole.
    const std::vector<SDL_Rect>& damage() const { return damage_; }
    void clearDamage() { damage_.clear(); }

    // Regions that meet or come within kNear pixels are drawn as one; more than kMostRegions
    // are drawn as their union.
    static constexpr int kNear = 16;
    static constexpr size_t kMostRegions = 8;
    static void mergeRegions(std::vector<SDL_Rect>& rects);

  private:
    struct Footprint {
        SDL_Rect box{0, 0, 0, 0};
        std::uint64_t digest = 0;
    };

    std::vector<unsigned char> record_, lastRecord_;
    bool measuring_ = false;
    int outW_ = 0, outH_ = 0;
    Footprint current_;
    // Each thing's footprint, in drawing order: this frame's and the last drawn frame's.
    std::vector<std::pair<const void*, Footprint>> drawn_, lastDrawn_;
    std::unordered_map<const void*, Footprint> before_;  // scratch: lastDrawn_ by key
    std::vector<SDL_Rect> damage_;
};

}  // namespace mz
