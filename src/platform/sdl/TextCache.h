#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include "Raster.h"
#include "platform/Ui.h"

namespace mz {

// The user interface's texts, written with SDL_ttf in the game's sans face at the pixel size
// they are shown at, white (the colour tints them as they are drawn, so a fading text keeps its
// texture), and kept as textures until unused for a few seconds.
class TextCache {
  public:
    explicit TextCache(SDL_Renderer* renderer);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    static constexpr std::uint64_t kEvictAfterMs = 3000;

    // The text at `px` pixels, wrapped at `wrap`, written now if it is not kept yet; null when it
    // cannot be written (no font). `now`: the frame's time, in ms.
    const Raster* find(const UiText& t, int px, int wrap, std::uint64_t now);
    // Writes with another renderer from now on, dropping every text made with the old one (call
    // while it is still there).
    void setRenderer(SDL_Renderer* renderer);
    // Drops the texts unused for long enough (looked at once a second at most).
    void evict(std::uint64_t now);
    size_t bytes() const;
    long long rendered() const { return rendered_; }

  private:
    struct Key {
        std::string text;
        int px, wrap, align;
        bool bold;
    };
    struct KeyRef {
        std::string_view text;
        int px, wrap, align;
        bool bold;
    };
    struct Less {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return std::make_tuple(a.px, a.wrap, a.align, a.bold, std::string_view(a.text)) <
                   std::make_tuple(b.px, b.wrap, b.align, b.bold, std::string_view(b.text));
        }
    };
    TTF_Font* font(bool bold);

    SDL_Renderer* renderer_;
    bool started_ = false;
    TTF_Font* fonts_[2] = {nullptr, nullptr};
    bool fontFailed_[2] = {false, false};
    std::map<Key, Raster, Less> texts_;
    std::uint64_t lastSweep_ = 0;
    long long rendered_ = 0;
};

}  // namespace mz
