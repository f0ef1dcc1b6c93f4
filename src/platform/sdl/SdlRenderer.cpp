#include "SdlRenderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <iostream>

#include "../Engine.h"
#include "Drawing.h"

#ifndef MZ_FONT_DIR
#define MZ_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace mz {

namespace {
constexpr SDL_Color kTable{12, 58, 34, 255};  // the dark green under everything
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

SDL_Color toColour(Vec4 c) {
    auto b = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}
}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
    if (TTF_Init() == 0)
        ttfStarted_ = true;
    else
        std::cerr << "mazzetti: no text (" << TTF_GetError() << ")\n";
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SdlRenderer::~SdlRenderer() {
    for (auto& [k, c] : pictures_) SDL_DestroyTexture(c.texture);
    for (auto& [k, c] : texts_) SDL_DestroyTexture(c.texture);
    for (TTF_Font* f : fonts_)
        if (f) TTF_CloseFont(f);
    if (ttfStarted_) TTF_Quit();
}

// ---------------------------------------------------------------- letterbox

Letterbox Letterbox::fit(int sceneW, int sceneH, int outW, int outH) {
    Letterbox b;
    b.sceneHeight = static_cast<float>(sceneH);
    b.width = static_cast<float>(sceneW);
    b.height = static_cast<float>(sceneH);
    if (sceneW <= 0 || sceneH <= 0 || outW <= 0 || outH <= 0 || (sceneW == outW && sceneH == outH))
        return b;
    b.scale = std::min(static_cast<float>(outW) / sceneW, static_cast<float>(outH) / sceneH);
    b.width = sceneW * b.scale;
    b.height = sceneH * b.scale;
    // Whole pixels, so that an unscaled picture stays sharp.
    b.left = std::floor((outW - b.width) / 2);
    b.top = std::floor((outH - b.height) / 2);
    return b;
}

bool Letterbox::toScene(Vec2 output, Vec2& scene) const {
    scene = {(output.x - left) / scale, sceneHeight - (output.y - top) / scale};
    return output.x >= left && output.x < left + width && output.y >= top &&
           output.y < top + height;
}

// ---------------------------------------------------------------- frame

void SdlRenderer::draw(Engine& engine) {
    now_ = SDL_GetTicks64();
    int outW = 0, outH = 0;
    if (SDL_GetRendererOutputSize(renderer_, &outW, &outH) != 0) outW = outH = 0;
    view_ = Letterbox::fit(engine.screenWidth(), engine.screenHeight(), outW, outH);

    world_.clear();
    ui_.clear();
    sequence_ = 0;
    animated_ = false;
    for (const auto& root : engine.roots()) collect(engine, *root);
    // A still table costs a walk and a digest, not a software fill of every pixel.
    const std::uint64_t d = digest(engine, outW, outH);
    drew_ = !valid_ || animated_ || d != lastDigest_;
    if (!drew_) return;
    lastDigest_ = d;
    valid_ = true;

    // The bars are the table's own green; the scene is kept out of them.
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, kTable.r, kTable.g, kTable.b, kTable.a);
    SDL_RenderClear(renderer_);
    if (!view_.exact()) {
        const SDL_Rect clip{static_cast<int>(view_.left), static_cast<int>(view_.top),
                            static_cast<int>(std::lround(view_.width)),
                            static_cast<int>(std::lround(view_.height))};
        SDL_RenderSetClipRect(renderer_, &clip);
    }

    std::sort(world_.begin(), world_.end(), [](const WorldItem& a, const WorldItem& b) {
        return std::tie(a.rank, a.order, a.sequence) < std::tie(b.rank, b.order, b.sequence);
    });
    for (const WorldItem& w : world_) {
        if (w.sprite)
            drawSprite(engine, *w.object, *w.sprite);
        else
            drawParticles(engine, *w.object, *w.emitter);
    }
    for (const UiItem& u : ui_) {
        if (u.image)
            drawUiImage(engine, *u.object, *u.image);
        else
            drawUiText(engine, *u.object, *u.text);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    evict();
}

void SdlRenderer::collect(const Engine& engine, const GameObject& o) {
    if (!o.activeSelf() || o.destroyed()) return;
    const int seq = sequence_++;
    for (const auto& c : o.components()) {
        const Component* p = c.get();
        if (const auto* s = dynamic_cast<const Sprite*>(p)) {
            if (s->enabled && s->color.a > 0)
                world_.push_back({engine.layerRank(s->layer), s->order, seq, &o, s, nullptr});
        } else if (const auto* e = dynamic_cast<const ParticleEmitter*>(p)) {
            const double age = engine.gameTime() - e->startedAt();
            if (e->startedAt() >= 0 && age >= 0 && age < e->lifetime && e->count > 0 &&
                e->color.a > 0) {
                world_.push_back({engine.layerRank(e->layer), e->order, seq, &o, nullptr, e});
                animated_ = true;
            }
        } else if (const auto* im = dynamic_cast<const UiImage*>(p)) {
            if (im->enabled && im->color.a > 0) ui_.push_back({&o, im, nullptr});
        } else if (const auto* t = dynamic_cast<const UiText*>(p)) {
            if (t->enabled && t->color.a > 0 && !t->text.empty()) ui_.push_back({&o, nullptr, t});
        }
    }
    for (int i = 0; i < o.childCount(); ++i) collect(engine, *o.child(i));
}

namespace {
// FNV-1a over the bytes of plain values and strings.
struct Digest {
    std::uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    template <class T>
    void add(const T& v) {
        bytes(&v, sizeof v);
    }
    void add(const std::string& s) {
        add(s.size());
        bytes(s.data(), s.size());
    }
};
}  // namespace

std::uint64_t SdlRenderer::digest(const Engine& engine, int outW, int outH) const {
    Digest d;
    d.add(outW);
    d.add(outH);
    d.add(engine.screenWidth());
    d.add(engine.screenHeight());
    d.add(engine.pictures().generation());
    const Camera& cam = engine.camera();
    d.add(cam.position);
    d.add(cam.shownHalfHeight());
    for (const WorldItem& w : world_) {
        d.add(w.rank);
        d.add(w.order);
        d.add(w.sequence);
        d.add(w.object->worldMatrix());
        if (w.sprite) {
            d.add(w.sprite->picture.name);
            d.add(w.sprite->size);
            d.add(w.sprite->color);
        }
    }
    for (const UiItem& u : ui_) {
        d.add(u.object->position());
        d.add(u.object->lossyScale());
        d.add(u.object->rotation());
        if (u.image) {
            d.add(u.image->picture.name);
            d.add(u.image->size);
            d.add(u.image->color);
        } else {
            d.add(u.text->text);
            d.add(u.text->fontSize);
            d.add(u.text->size);
            d.add(u.text->color);
            d.add(static_cast<int>(u.text->align));
            d.add(u.text->bold);
        }
    }
    return d.h;
}

// ---------------------------------------------------------------- world

void SdlRenderer::drawSprite(Engine& engine, const GameObject& o, const Sprite& s) {
    const Camera& cam = engine.camera();
    const glm::mat4 m = o.worldMatrix();
    const Vec3 centre = Vec3(m * glm::vec4(0, 0, 0, 1));
    const float depth = centre.z - cam.position.z;
    if (cam.perspective && depth <= 0.01f) return;  // behind the camera
    const Vec3 scale = glm::abs(o.lossyScale());
    // Output pixels per world unit: pictures are painted at the size they are shown at.
    const float upp = cam.unitsPerPixel(depth) / view_.scale;
    // Rasterised at its size facing the camera: turning it narrows the quad, not the pixels.
    const int tw = rasterBucket(std::fabs(s.size.x) * scale.x / upp);
    const int th = rasterBucket(std::fabs(s.size.y) * scale.y / upp);
    SDL_Texture* tex = picture(engine.pictures(), s.picture.name, tw, th);
    if (!tex) return;

    // Corners in local space, and their depths, to see whether the quad leans toward the camera.
    const float hx = s.size.x / 2, hy = s.size.y / 2;
    float dmin = 1e30f, dmax = -1e30f;
    for (float cx : {-hx, hx})
        for (float cy : {-hy, hy}) {
            const float d = (m * glm::vec4(cx, cy, 0, 1)).z - cam.position.z;
            dmin = std::min(dmin, d);
            dmax = std::max(dmax, d);
        }
    if (cam.perspective && dmin <= 0.01f) return;
    // A leaning quad is split into a grid: SDL maps textures affinely per triangle, which would
    // bend a turning card along its diagonal.
    const int n = (cam.perspective && dmax - dmin > 0.002f * depth) ? 6 : 1;
    const SDL_Color colour = toColour(s.color);
    vertices_.clear();
    indices_.clear();
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const float u = static_cast<float>(i) / n, v = static_cast<float>(j) / n;
            const Vec3 w = Vec3(m * glm::vec4(-hx + u * s.size.x, hy - v * s.size.y, 0, 1));
            const Vec3 p = cam.worldToScreen(w);
            const Vec2 q = view_.toOutput({p.x, p.y});
            vertices_.push_back({{q.x, q.y}, colour, {u, v}});
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int a = j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
            indices_.insert(indices_.end(), {a, b, d, a, d, c});
        }
    flush(tex);
}

void SdlRenderer::drawParticles(Engine& engine, const GameObject& o, const ParticleEmitter& e) {
    const Camera& cam = engine.camera();
    const Vec3 origin = o.position();
    const float depth = origin.z - cam.position.z;
    if (cam.perspective && depth <= 0.01f) return;
    const float upp = cam.unitsPerPixel(depth) / view_.scale;
    const float px = e.size / upp;
    SDL_Texture* tex =
        picture(engine.pictures(), e.picture.name, rasterBucket(px), rasterBucket(px));
    if (!tex) return;
    const float age = static_cast<float>(engine.gameTime() - e.startedAt());
    vertices_.clear();
    indices_.clear();
    const auto burst = static_cast<std::uint32_t>(e.plays());
    for (int i = 0; i < e.count; ++i) {
        const ParticleState p = particleAt(burst, i, age, e.lifetime, e.speed);
        const Vec3 at = cam.worldToScreen(origin + Vec3(p.offset, 0));
        Vec4 c = e.color;
        c.a *= p.alpha;
        pushRect(view_.toOutput({at.x, at.y}), Vec2(px * p.scale), p.spinDegrees, toColour(c));
    }
    flush(tex);
}

// ---------------------------------------------------------------- user interface

void SdlRenderer::pushRect(Vec2 centre, Vec2 size, float degrees, SDL_Color colour) {
    const float c = std::cos(degrees * kDegToRad), s = std::sin(degrees * kDegToRad);
    const Vec2 ax = Vec2(c, -s) * (size.x / 2);  // y down on screen: a positive angle turns left
    const Vec2 ay = Vec2(s, c) * (size.y / 2);
    const int base = static_cast<int>(vertices_.size());
    const Vec2 corner[4] = {centre - ax - ay, centre + ax - ay, centre + ax + ay, centre - ax + ay};
    const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int k = 0; k < 4; ++k) vertices_.push_back({{corner[k].x, corner[k].y}, colour, uv[k]});
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void SdlRenderer::flush(SDL_Texture* texture) {
    if (indices_.empty()) return;
    SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
    stats_.quadsDrawn += static_cast<long long>(indices_.size() / 6);
    vertices_.clear();
    indices_.clear();
}

void SdlRenderer::drawUiImage(Engine& engine, const GameObject& o, const UiImage& im) {
    const Vec3 at = o.position();
    const Vec3 scale = o.lossyScale();
    const Vec2 size =
        Vec2{std::fabs(im.size.x * scale.x), std::fabs(im.size.y * scale.y)} * view_.scale;
    if (size.x < 0.5f || size.y < 0.5f) return;
    SDL_Texture* tex =
        picture(engine.pictures(), im.picture.name, rasterBucket(size.x), rasterBucket(size.y));
    if (!tex) return;
    pushRect(view_.toOutput({at.x, at.y}), size, o.eulerAngles().z, toColour(im.color));
    flush(tex);
}

void SdlRenderer::drawUiText(Engine&, const GameObject& o, const UiText& t) {
    const Vec3 at = o.position();
    const Vec3 scale = glm::abs(o.lossyScale());
    const float step = textScaleStep(scale.y);
    // Rendered at the size it is shown at, so that a letterboxed scene's text stays sharp.
    const float view = view_.scale;
    const int px = static_cast<int>(std::lround(t.fontSize * step * view));
    const int wrap = static_cast<int>(std::lround(std::fabs(t.size.x) * step * view));
    if (px <= 0 || wrap <= 0) return;
    const Cached* c = text(t, px, wrap);
    if (!c) return;
    // The texture was made at `step`; stretch it the rest of the way to the object's scale.
    const Vec2 stretch{scale.x / step, scale.y / step};
    const Vec2 size{c->w * stretch.x, c->h * stretch.y};
    const float boxW = std::fabs(t.size.x) * scale.x * view;
    Vec2 centre = view_.toOutput({at.x, at.y});  // of the text, in output pixels
    if (t.align == UiText::Align::Left)
        centre.x += -boxW / 2 + size.x / 2;
    else if (t.align == UiText::Align::Right)
        centre.x += boxW / 2 - size.x / 2;
    pushRect(centre, size, 0, toColour(t.color));
    flush(c->texture);
}

// ---------------------------------------------------------------- caches

SDL_Texture* SdlRenderer::picture(const PictureLibrary& library, const std::string& name, int w,
                                  int h) {
    const PictureLibrary::Painter* painter = library.find(name);
    const PictureKeyRef ref{name, w, h, library.generation(), painter != nullptr};
    if (auto it = pictures_.find(ref); it != pictures_.end()) {
        it->second.lastUsed = now_;
        return it->second.texture;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_t* cr = cairo_create(surface);
    if (painter)
        (*painter)(cr, w, h);
    else
        paintPlaceholder(cr, w, h, name);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    unpremultiply(data, w, h, stride);
    SDL_Texture* tex =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (tex) {
        SDL_UpdateTexture(tex, nullptr, data, stride);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    }
    cairo_surface_destroy(surface);
    if (!tex) return nullptr;
    ++stats_.picturesRasterised;
    pictures_.emplace(PictureKey{name, w, h, library.generation(), painter != nullptr},
                      Cached{tex, w, h, now_});
    return tex;
}

TTF_Font* SdlRenderer::font(bool bold) {
    const int i = bold ? 1 : 0;
    if (fonts_[i] || fontFailed_[i] || !ttfStarted_) return fonts_[i];
    const char* file = bold ? MZ_FONT_DIR "/DejaVuSans-Bold.ttf" : MZ_FONT_DIR "/DejaVuSans.ttf";
    fonts_[i] = TTF_OpenFont(file, 32);
    if (!fonts_[i]) {
        fontFailed_[i] = true;
        std::cerr << "mazzetti: cannot open font " << file << " (" << TTF_GetError() << ")\n";
    }
    return fonts_[i];
}

const SdlRenderer::Cached* SdlRenderer::text(const UiText& t, int px, int wrap) {
    const int align = static_cast<int>(t.align);
    const TextKeyRef ref{t.text, px, wrap, align, t.bold};
    if (auto it = texts_.find(ref); it != texts_.end()) {
        it->second.lastUsed = now_;
        return &it->second;
    }
    TTF_Font* f = font(t.bold);
    if (!f) return nullptr;
    TTF_SetFontSize(f, px);
    TTF_SetFontWrappedAlign(f, t.align == UiText::Align::Left    ? TTF_WRAPPED_ALIGN_LEFT
                               : t.align == UiText::Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                 : TTF_WRAPPED_ALIGN_CENTER);
    // White, tinted by the vertex colour when drawn, so a fading text keeps its texture.
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(
        f, t.text.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(wrap));
    if (!surface) return nullptr;
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, surface);
    const int w = surface->w, h = surface->h;
    SDL_FreeSurface(surface);
    if (!tex) return nullptr;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    ++stats_.textsRendered;
    auto [it, inserted] =
        texts_.emplace(TextKey{t.text, px, wrap, align, t.bold}, Cached{tex, w, h, now_});
    return &it->second;
}

void SdlRenderer::evict() {
    if (now_ - lastSweep_ < 1000) return;
    lastSweep_ = now_;
    auto sweep = [this](auto& cache) {
        for (auto it = cache.begin(); it != cache.end();) {
            if (now_ - it->second.lastUsed > kEvictAfterMs) {
                SDL_DestroyTexture(it->second.texture);
                it = cache.erase(it);
            } else {
                ++it;
            }
        }
    };
    sweep(pictures_);
    sweep(texts_);
}

// ---------------------------------------------------------------- screenshots

bool SdlRenderer::readPixels(std::vector<std::uint32_t>& out, int& width, int& height) {
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) return false;
    out.assign(static_cast<size_t>(width) * height, 0);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), width * 4) !=
        0)
        return false;
    for (std::uint32_t& p : out) p |= 0xff000000U;  // the screen is opaque
    return true;
}

bool SdlRenderer::saveScreenshot(const std::string& pngPath) {
    std::vector<std::uint32_t> pixels;
    int w = 0, h = 0;
    if (!readPixels(pixels, w, h)) {
        std::cerr << "mazzetti: cannot read the screen (" << SDL_GetError() << ")\n";
        return false;
    }
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(pixels.data()), CAIRO_FORMAT_ARGB32, w, h, w * 4);
    const cairo_status_t status = cairo_surface_write_to_png(surface, pngPath.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        std::cerr << "mazzetti: cannot write " << pngPath << " (" << cairo_status_to_string(status)
                  << ")\n";
        return false;
    }
    return true;
}

}  // namespace mz
