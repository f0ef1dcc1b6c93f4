#pragma once
#include <cairo.h>

#include <functional>
#include <map>
#include <string>

namespace mz {

// The art of every picture name: a painter that draws it with cairo into a w x h pixel surface
// (the surface is cleared to transparent first). Backends that draw rasterise each picture at the
// size it is shown on screen and cache the result; the headless backend never paints. Painters
// must be safe to call side by side on worker threads (each into its own surface): a frame
// that needs several new pictures paints them in parallel.
class PictureLibrary {
  public:
    using Painter = std::function<void(cairo_t*, double w, double h)>;

    void add(const std::string& name, Painter painter) { painters_[name] = std::move(painter); }
    const Painter* find(const std::string& name) const {
        auto it = painters_.find(name);
        return it == painters_.end() ? nullptr : &it->second;
    }
    bool contains(const std::string& name) const { return painters_.count(name) != 0; }
    // Bumped whenever the art changes (a new style, a new pixel density): caches drop old pixels.
    int generation() const { return generation_; }
    void touch() { ++generation_; }

  private:
    std::map<std::string, Painter> painters_;
    int generation_ = 0;
};

}  // namespace mz
