#pragma once
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "SdlRenderer.h"

namespace mz {

// What a program with one thread paints ahead (SdlRenderer::wish), learnt as it is played: the
// pictures each scene had to paint that were worth painting ahead, which scenes led to which,
// and sets of pictures always shown at one size (a deck's faces and back), so that one of them
// shown at a size stands for the whole set at that size.
class PaintAhead {
  public:
    struct Options {
        // A picture cheaper than this to paint is not worth keeping for later.
        double worthMs = 2;
        // At most this many bytes of pictures wished for at once.
        size_t mostBytes = 48u << 20;
        // How many scene changes ahead to look.
        int reach = 2;
    };
    PaintAhead() = default;
    explicit PaintAhead(const Options& options) : options_(options) {}

    // Picture names shown at one size, each of them in one set at most.
    void addSet(const std::vector<std::string>& names);
    // The scene on screen, told every frame.
    void scene(const std::string& name);
    // A picture the scene on screen painted for a frame, what it cost and the bytes it holds.
    void painted(const std::string& name, int generation, int w, int h, double ms, size_t bytes);
    // Whether wishes() would answer differently than when it was last asked.
    bool changed() const { return changed_; }
    // What to paint ahead now, first things first, within mostBytes: the pictures of the scene
    // on screen and of the scenes that have followed it or led to it, nearest first; then, in the
    // same order, whole sets at each size that two or more of a set's pictures were shown at, in
    // the order the sizes were first shown (so that what the bytes leave out stays the same as the
    // list grows). Only pictures of the art's current generation are wished for.
    std::vector<SdlRenderer::Wish> wishes(int generation);

  private:
    struct Seen {
        std::string name;
        int generation, w, h;
        size_t bytes;
    };
    Options options_;
    std::vector<std::vector<std::string>> sets_;
    std::map<std::string, size_t> setOf_;
    std::map<std::string, std::vector<Seen>> seen_;  // by scene
    // The scenes that followed a scene, then those it followed.
    std::map<std::string, std::vector<std::string>> after_;
    std::string scene_;
    bool changed_ = false;
};

}  // namespace mz
