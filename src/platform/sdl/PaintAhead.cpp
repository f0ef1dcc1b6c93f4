#include "PaintAhead.h"

#include <algorithm>
#include <set>

namespace mz {

void PaintAhead::addSet(const std::vector<std::string>& names) {
    for (const std::string& n : names) setOf_[n] = sets_.size();
    sets_.push_back(names);
    changed_ = true;
}

void PaintAhead::scene(const std::string& name) {
    if (name == scene_) return;
    // A scene left is likely to come back (a way back, a game over), after those that did.
    auto link = [this](const std::string& from, const std::string& to) {
        std::vector<std::string>& next = after_[from];
        if (std::find(next.begin(), next.end(), to) == next.end()) next.push_back(to);
    };
    if (!scene_.empty()) {
        link(scene_, name);
        link(name, scene_);
    }
    scene_ = name;
    changed_ = true;
}

void PaintAhead::painted(const std::string& name, int generation, int w, int h, double ms,
                         size_t bytes) {
    // A set's picture stands for the others, which are seldom cheap together.
    if (ms < options_.worthMs && !setOf_.count(name)) return;
    std::vector<Seen>& seen = seen_[scene_];
    const bool known = std::any_of(seen.begin(), seen.end(), [&](const Seen& s) {
        return s.name == name && s.generation == generation && s.w == w && s.h == h;
    });
    if (known) return;
    seen.push_back({name, generation, w, h, bytes});
    changed_ = true;
}

std::vector<SdlRenderer::Wish> PaintAhead::wishes(int generation) {
    changed_ = false;
    // The scenes from the one on screen outwards, each once.
    std::vector<std::string> order{scene_};
    for (size_t from = 0, step = 0; step < static_cast<size_t>(options_.reach); ++step) {
        const size_t to = order.size();
        for (; from < to; ++from)
            if (auto it = after_.find(order[from]); it != after_.end())
                for (const std::string& s : it->second)
                    if (std::find(order.begin(), order.end(), s) == order.end()) order.push_back(s);
    }
    std::vector<SdlRenderer::Wish> out;
    std::set<std::tuple<std::string, int, int>> listed;
    size_t bytes = 0;
    auto add = [&](const std::string& name, int w, int h, size_t b) {
        if (bytes + b > options_.mostBytes || !listed.insert({name, w, h}).second) return;
        bytes += b;
        out.push_back({name, w, h});
    };
    // The pictures of their own first: a scene comes with its backdrop, while a deck's sizes
    // are wanted one card at a time.
    for (const std::string& scene : order)
        if (auto it = seen_.find(scene); it != seen_.end())
            for (const Seen& s : it->second)
                if (s.generation == generation && !setOf_.count(s.name))
                    add(s.name, s.w, s.h, s.bytes);
    for (const std::string& scene : order) {
        auto it = seen_.find(scene);
        if (it == seen_.end()) continue;
        // A set's sizes as first shown, with how many of its pictures were shown at each; a size
        // only one of them was shown at (the deck's pile) is that picture's own.
        std::vector<std::pair<std::tuple<size_t, int, int>, int>> sizes;
        for (const Seen& s : it->second) {
            auto set = setOf_.find(s.name);
            if (s.generation != generation || set == setOf_.end()) continue;
            const std::tuple<size_t, int, int> size{set->second, s.w, s.h};
            auto at = std::find_if(sizes.begin(), sizes.end(),
                                   [&](const auto& z) { return z.first == size; });
            if (at == sizes.end())
                sizes.push_back({size, 1});
            else
                ++at->second;
        }
        for (const auto& [size, n] : sizes)
            if (n >= 2)
                for (const std::string& name : sets_[std::get<0>(size)])
                    add(name, std::get<1>(size), std::get<2>(size),
                        static_cast<size_t>(std::get<1>(size)) * std::get<2>(size) * 4);
    }
    return out;
}

}  // namespace mz
