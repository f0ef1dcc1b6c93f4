/*
 * Turns a text into a white texture once per distinct wording, pixel size, wrap width, alignment
 * and weight, and hands that texture back on later requests. A miss in find() gets its font from
 * font(), renders to a surface and uploads it. The map's entries own the textures, so a pointer
 * from find() holds only until evict(), setRenderer() or the destructor drops the entry.
 */
#include "TextCache.h"

#include <algorithm>
#include <iostream>

#include "platform/Fonts.h"

namespace mz {

TextCache::TextCache(SDL_Renderer* renderer) : renderer_(renderer) {
    if (TTF_Init() == 0)
        started_ = true;
    else
        std::cerr << "mazzetti: no text (" << TTF_GetError() << ")\n";
}

TextCache::~TextCache() {
    for (auto& [k, c] : texts_) SDL_DestroyTexture(c.texture);
    for (TTF_Font* f : fonts_)
        if (f) TTF_CloseFont(f);
    // Fonts are closed first, as they need the library still running.
    if (started_) TTF_Quit();
}

void TextCache::setRenderer(SDL_Renderer* renderer) {
    for (auto& [k, c] : texts_) SDL_DestroyTexture(c.texture);
    texts_.clear();
    renderer_ = renderer;
}

TTF_Font* TextCache::font(bool bold) {
    const int i = bold ? 1 : 0;
    // A failed open is remembered, so a missing font is reported once instead of being tried again
    // for each text.
    if (fonts_[i] || fontFailed_[i] || !started_) return fonts_[i];
    const std::string file = fontFile(FontFamily::Sans, bold);
    fonts_[i] = TTF_OpenFont(file.c_str(), 32);
    if (!fonts_[i]) {
        fontFailed_[i] = true;
        std::cerr << "mazzetti: cannot open font " << file << " (" << TTF_GetError() << ")\n";
    }
    return fonts_[i];
}

const Raster* TextCache::find(const UiText& t, int px, int wrap, std::uint64_t now) {
    const int align = static_cast<int>(t.align);
    // The key only views the text, so a hit copies no string.
    const KeyRef ref{t.text, px, wrap, align, t.bold};
    if (auto it = texts_.find(ref); it != texts_.end()) {
        it->second.lastUsed = now;
        return &it->second;
    }
    TTF_Font* f = font(t.bold);
    if (!f) return nullptr;
    // One font object per weight serves every size, so size and alignment are set again before
    // each rendering.
    TTF_SetFontSize(f, px);
    TTF_SetFontWrappedAlign(f, t.align == UiText::Align::Left    ? TTF_WRAPPED_ALIGN_LEFT
                               : t.align == UiText::Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                 : TTF_WRAPPED_ALIGN_CENTER);
    // The box was measured at the size asked for, the text is drawn at whole pixels: a word that
    // ends up wider than the box would be cut in two by the wrapping, so the box widens to the
    // widest word instead (wrapped text may run a little past its box).
    int wrapAt = wrap;
    for (size_t start = 0; start < t.text.size();) {
        // Without a further separator the minimum turns npos into the text's length, which ends
        // the loop. With wrap 100 and words 60 and 112 wide, wrapAt becomes 112.
        const size_t end = std::min(t.text.find_first_of(" \n", start), t.text.size());
        int ww = 0, wh = 0;
        if (end > start &&
            TTF_SizeUTF8(f, t.text.substr(start, end - start).c_str(), &ww, &wh) == 0)
            wrapAt = std::max(wrapAt, ww);
        start = end + 1;
    }
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(
        f, t.text.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(wrapAt));
    if (!surface) return nullptr;
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, surface);
    const int w = surface->w, h = surface->h;
    SDL_FreeSurface(surface);
    if (!tex) return nullptr;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    ++rendered_;
    // Stored under the wrap asked for, not the widened one, or the next lookup would miss.
    auto [it, inserted] =
        texts_.emplace(Key{t.text, px, wrap, align, t.bold}, Raster{tex, w, h, now, false});
    return &it->second;
}

size_t TextCache::bytes() const {
    size_t n = 0;
    for (const auto& [k, c] : texts_) n += c.bytes();
    return n;
}

void TextCache::evict(std::uint64_t now) {
    if (now - lastSweep_ < 1000) return;
    lastSweep_ = now;
    for (auto it = texts_.begin(); it != texts_.end();) {
        // A text last used at 5000 survives a sweep at 8000 and goes in one at 9000.
        if (now - it->second.lastUsed > kEvictAfterMs) {
            SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace mz
