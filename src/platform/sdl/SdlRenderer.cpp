#include "SdlRenderer.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <exception>
#include <functional>
#include <future>
#include <iostream>
#include <system_error>
#include <thread>

#include "Drawing.h"
#include "platform/Async.h"
#include "platform/Engine.h"
#include "platform/Fonts.h"

namespace mz {

namespace {
constexpr SDL_Color kTable{12, 58, 34, 255};  // the dark green under everything
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

SDL_Color toColour(Vec4 c) {
    auto b = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

// Which picture at which size was asked for: a collision only paints a raster a frame early.
std::uint64_t askKey(const std::string& name, int w, int h) {
    std::uint64_t k = std::hash<std::string>{}(name);
    k ^= (static_cast<std::uint64_t>(static_cast<std::uint32_t>(w)) << 32 |
          static_cast<std::uint32_t>(h)) +
         0x9e3779b97f4a7c15ull + (k << 6) + (k >> 2);
    return k;
}

// Appends the bytes of plain values, and strings with their lengths, to a frame's record.
struct Registro {
    std::vector<unsigned char>& v;
    template <class T>
    void add(const T& x) {
        const auto* b = reinterpret_cast<const unsigned char*>(&x);
        v.insert(v.end(), b, b + sizeof x);
    }
    void add(const std::string& s) {
        add(s.size());
        v.insert(v.end(), s.begin(), s.end());
    }
};
}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* target)
    : renderer_(renderer), target_(target) {
    if (TTF_Init() == 0)
        ttfStarted_ = true;
    else
        std::cerr << "mazzetti: no text (" << TTF_GetError() << ")\n";
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    retained_ = SDL_GetRendererInfo(renderer_, &info) == 0 && info.name &&
                std::string_view(info.name) == "software";
}

void SdlRenderer::setOutput(SDL_Renderer* renderer, SDL_Surface* target) {
    for (auto& [k, c] : pictures_) SDL_DestroyTexture(c.texture);
    for (auto& [k, c] : texts_) SDL_DestroyTexture(c.texture);
    pictures_.clear();
    texts_.clear();
    renderer_ = renderer;
    target_ = target;
    valid_ = false;
    if (!renderer_) return;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    retained_ = SDL_GetRendererInfo(renderer_, &info) == 0 && info.name &&
                std::string_view(info.name) == "software";
}

SdlRenderer::~SdlRenderer() {
    for (Painting& p : unfinished_) dropPainting(p);
    dropPainting(ahead_);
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
    outW_ = outW;
    outH_ = outH;
    view_ = Letterbox::fit(engine.screenWidth(), engine.screenHeight(), outW, outH);

    world_.clear();
    ui_.clear();
    sequence_ = 0;
    animated_ = false;
    // A still table costs a walk that records what it would draw, not a software fill of every
    // pixel.
    record_.clear();
    Registro r{record_};
    r.add(outW);
    r.add(outH);
    r.add(engine.screenWidth());
    r.add(engine.screenHeight());
    r.add(engine.pictures().generation());
    const Camera& cam = engine.camera();
    r.add(cam.position);
    r.add(cam.shownHalfHeight());
    r.add(cam.perspective);
    r.add(cam.focus);
    for (const auto& root : engine.roots()) collect(engine, *root);
    // A frame shown with borrowed rasters is drawn again, with its own; so is one whose
    // pictures were not all painted in time.
    drew_ = holding_ || !valid_ || animated_ || borrowed_ || record_ != lastRecord_;
    if (!drew_) return;
    paintStarted_ = std::chrono::steady_clock::now();
    // A frame tried again after a hold asks for its pictures as the first try did.
    if (!holding_) askedBefore_.swap(asked_);
    asked_.clear();

    std::sort(world_.begin(), world_.end(), [](const WorldItem& a, const WorldItem& b) {
        return std::tie(a.rank, a.order, a.sequence) < std::tie(b.rank, b.order, b.sequence);
    });
    holding_ = !paintMissing(engine);
    if (holding_) {
        drew_ = false;
        return;
    }
    const bool whole = !valid_;
    lastRecord_.swap(record_);
    valid_ = true;
    borrowed_ = false;
    // An opaque cloth that covers the whole output makes the clear needless.
    Placed first;
    covered_ = !world_.empty() && world_.front().sprite &&
               place(engine, *world_.front().object, *world_.front().sprite, first) &&
               view_.exact() && first.flat() && first.pic->opaque && first.colour.a == 255 &&
               first.tl.x <= -1 && first.tl.y <= -1 && first.tr.x >= outW + 1 &&
               first.bl.y >= outH + 1;
    damage_.clear();
    if (retained_ && findDamage(engine, whole)) {
        // Only where something changed: each region is cleared and drawn again with whatever
        // meets it, in the usual order.
        drew_ = !damage_.empty();
        for (const SDL_Rect& r : damage_) {
            setClip(&r);
            if (!covered_) {
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(renderer_, kTable.r, kTable.g, kTable.b, kTable.a);
                SDL_RenderFillRect(renderer_, &r);
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            }
            drawItems(engine, &r);
        }
        if (drew_) ++stats_.framesDrawnInPart;
    } else {
        // The bars are the table's own green; the scene is kept out of them.
        setClip(nullptr);
        if (!covered_) {
            SDL_SetRenderDrawColor(renderer_, kTable.r, kTable.g, kTable.b, kTable.a);
            SDL_RenderClear(renderer_);
        }
        if (!view_.exact()) {
            const SDL_Rect clip = viewRect();
            setClip(&clip);
        }
        drawItems(engine, nullptr);
    }
    setClip(nullptr);
    evict();
}

void SdlRenderer::setClip(const SDL_Rect* r) {
    SDL_RenderSetClipRect(renderer_, r);
    clipped_ = r != nullptr;
    if (r) clip_ = *r;
}

SDL_Rect SdlRenderer::viewRect() const {
    return {static_cast<int>(view_.left), static_cast<int>(view_.top),
            static_cast<int>(std::lround(view_.width)),
            static_cast<int>(std::lround(view_.height))};
}

void SdlRenderer::drawItems(Engine& engine, const SDL_Rect* region) {
    size_t i = 0;
    // While measuring, every thing leaves one footprint, drawn or not, so that the drawing
    // runs that follow can find each thing's by its place in the order.
    auto begin = [&](int a, int b, int c) {
        if (!measuring_)
            return region == nullptr || SDL_HasIntersection(&drawn_[i].second.box, region);
        current_ = Footprint{};
        mix(&a, sizeof a);
        mix(&b, sizeof b);
        mix(&c, sizeof c);
        return true;
    };
    auto end = [&](const void* key) {
        if (measuring_) drawn_.push_back({key, current_});
        ++i;
    };
    for (const WorldItem& w : world_) {
        if (begin(w.rank, w.order, w.sequence)) {
            if (w.sprite) {
                Placed p;
                if (place(engine, *w.object, *w.sprite, p)) drawPlaced(engine, p);
            } else {
                drawParticles(engine, *w.object, *w.emitter);
            }
        }
        end(w.sprite ? static_cast<const void*>(w.sprite) : w.emitter);
    }
    for (const UiItem& u : ui_) {
        if (begin(-1, -1, u.sequence)) {
            if (u.image)
                drawUiImage(engine, *u.object, *u.image);
            else
                drawUiText(engine, *u.object, *u.text);
        }
        end(u.image ? static_cast<const void*>(u.image) : u.text);
    }
}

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

// Regions that meet or nearly meet are drawn as one: a moving card's old and new places are
// one box, and a few boxes cost fewer passes over the scene than many.
void mergeRegions(std::vector<SDL_Rect>& rects) {
    constexpr int kNear = 16;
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
    constexpr size_t kMostRegions = 8;
    if (rects.size() > kMostRegions) {
        for (size_t i = 1; i < rects.size(); ++i) SDL_UnionRect(&rects[0], &rects[i], &rects[0]);
        rects.resize(1);
    }
}
}  // namespace

void SdlRenderer::mix(const void* bytes, size_t n) {
    if (current_.digest == 0) current_.digest = kFnvBasis;
    fnv(current_.digest, bytes, n);
}

void SdlRenderer::cover(const SDL_FRect& box) {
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

bool SdlRenderer::findDamage(Engine& engine, bool whole) {
    lastDrawn_.swap(drawn_);
    drawn_.clear();
    measuring_ = true;
    drawItems(engine, nullptr);
    measuring_ = false;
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
    if (!view_.exact()) {
        const SDL_Rect clip = viewRect();
        for (SDL_Rect& r : damage_)
            if (!SDL_IntersectRect(&r, &clip, &r)) r = SDL_Rect{0, 0, 0, 0};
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

void SdlRenderer::collect(const Engine& engine, const GameObject& o) {
    if (!o.activeSelf() || o.destroyed()) return;
    const int seq = sequence_++;
    // The record holds what the frame is drawn from: the object's own place, turn and scale
    // (its world transform follows from those of the objects it lies in, recorded before it),
    // what it draws, then those of its children, and a mark where they end.
    Registro r{record_};
    const size_t mark = record_.size();
    const size_t drawn = world_.size() + ui_.size();
    r.add('O');
    r.add(o.localPosition());
    r.add(o.localRotation());
    r.add(o.localScale());
    for (const auto& c : o.components()) {
        const Component* p = c.get();
        // Told apart by their classes' keys: every class drawn is final.
        const void* kind = p->typeKey();
        if (kind == typeKeyOf<Sprite>()) {
            const auto* s = static_cast<const Sprite*>(p);
            if (s->enabled && s->color.a > 0) {
                world_.push_back({engine.layerRank(s->layer), s->order, seq, &o, s, nullptr});
                r.add('S');
                r.add(world_.back().rank);
                r.add(s->order);
                r.add(seq);
                r.add(s->picture.name);
                r.add(s->size);
                r.add(s->color);
            }
        } else if (kind == typeKeyOf<ParticleEmitter>()) {
            const auto* e = static_cast<const ParticleEmitter*>(p);
            const double age = engine.gameTime() - e->startedAt();
            if (e->startedAt() >= 0 && age >= 0 && age < e->lifetime && e->count > 0 &&
                e->color.a > 0) {
                world_.push_back({engine.layerRank(e->layer), e->order, seq, &o, nullptr, e});
                animated_ = true;
            }
        } else if (kind == typeKeyOf<UiImage>()) {
            const auto* im = static_cast<const UiImage*>(p);
            if (im->enabled && im->color.a > 0) {
                ui_.push_back({seq, &o, im, nullptr});
                r.add('I');
                r.add(seq);
                r.add(im->picture.name);
                r.add(im->size);
                r.add(im->color);
            }
        } else if (kind == typeKeyOf<UiText>()) {
            const auto* t = static_cast<const UiText*>(p);
            if (t->enabled && t->color.a > 0 && !t->text.empty()) {
                ui_.push_back({seq, &o, nullptr, t});
                r.add('T');
                r.add(seq);
                r.add(t->text);
                r.add(t->fontSize);
                r.add(t->size);
                r.add(t->color);
                r.add(static_cast<int>(t->align));
                r.add(t->bold);
            }
        }
    }
    for (int i = 0; i < o.childCount(); ++i) collect(engine, *o.child(i));
    r.add('E');
    // Nothing drawn from here down: where it stands does not matter.
    if (world_.size() + ui_.size() == drawn) record_.resize(mark);
}

// ---------------------------------------------------------------- world

bool SdlRenderer::place(Engine& engine, const GameObject& o, const Sprite& s, Placed& p) {
    const Camera& cam = engine.camera();
    const glm::mat4 m = o.worldMatrix();
    const Vec3 centre = Vec3(m * glm::vec4(0, 0, 0, 1));
    const float depth = centre.z - cam.position.z;
    if (cam.perspective && depth <= 0.01f) return false;  // behind the camera
    // Corners in local space, and their depths, to see whether the quad leans toward the camera.
    const float hx = s.size.x / 2, hy = s.size.y / 2;
    float dmin = 1e30f, dmax = -1e30f;
    for (float cx : {-hx, hx})
        for (float cy : {-hy, hy}) {
            const float d = (m * glm::vec4(cx, cy, 0, 1)).z - cam.position.z;
            dmin = std::min(dmin, d);
            dmax = std::max(dmax, d);
        }
    if (cam.perspective && dmin <= 0.01f) return false;
    p.m = m;
    p.lx = -hx;
    p.ty = hy;
    p.size = s.size;
    p.leaning = cam.perspective && dmax - dmin > 0.002f * depth;
    p.tl = p.at(cam, view_, 0, 0);
    p.tr = p.at(cam, view_, 1, 0);
    p.bl = p.at(cam, view_, 0, 1);
    p.br = p.at(cam, view_, 1, 1);
    if (const SDL_FRect b = p.bounds(); offOutput(b.x, b.y, b.x + b.w, b.y + b.h)) return false;
    const Vec3 scale = glm::abs(o.lossyScale());
    // Output pixels per world unit: pictures are painted at the size they are shown at.
    const float upp = cam.unitsPerPixel(depth) / view_.scale;
    // Rasterised at its size facing the camera: turning it narrows the quad, not the pixels.
    p.pic =
        picture(engine.pictures(), s.picture.name, rasterSize(std::fabs(s.size.x) * scale.x / upp),
                rasterSize(std::fabs(s.size.y) * scale.y / upp));
    if (!p.pic) return false;
    p.colour = toColour(s.color);
    return true;
}

bool SdlRenderer::offOutput(float left, float top, float right, float bottom) const {
    return right <= 0 || bottom <= 0 || left >= static_cast<float>(outW_) ||
           top >= static_cast<float>(outH_);
}

Vec2 SdlRenderer::Placed::at(const Camera& cam, const Letterbox& view, float u, float v) const {
    const Vec3 q = cam.worldToScreen(Vec3(m * glm::vec4(lx + u * size.x, ty - v * size.y, 0, 1)));
    return view.toOutput({q.x, q.y});
}

bool SdlRenderer::Placed::upright() const {
    return std::fabs(tl.x - bl.x) < 0.05f && std::fabs(tr.x - br.x) < 0.05f && tr.x > tl.x &&
           bl.y > tl.y && br.y > tr.y;
}

SDL_FRect SdlRenderer::Placed::bounds() const {
    const float x0 = std::min({tl.x, tr.x, bl.x, br.x}), y0 = std::min({tl.y, tr.y, bl.y, br.y});
    const float x1 = std::max({tl.x, tr.x, bl.x, br.x}), y1 = std::max({tl.y, tr.y, bl.y, br.y});
    return {x0, y0, x1 - x0, y1 - y0};
}

bool SdlRenderer::Placed::rectangle() const {
    const Vec2 across = tr - tl, down = bl - tl;
    const float w = glm::length(across), h = glm::length(down);
    return w > 0 && h > 0 && std::fabs(glm::dot(across, down)) < 0.01f * w * h &&
           glm::length(br - (tr + down)) < 0.05f;
}

bool SdlRenderer::Placed::flat() const {
    return upright() && std::fabs(tl.y - tr.y) < 0.05f && std::fabs(bl.y - br.y) < 0.05f;
}

void SdlRenderer::drawPlaced(Engine& engine, const Placed& p) {
    const Camera& cam = engine.camera();
    // A software renderer fills triangles a pixel at a time but copies rectangles a row at a
    // time, so the two common shapes are drawn as copies: a card lying flat, and a card turning
    // about its upright axis (its sides stay upright on screen, whatever the perspective).
    if (p.flat()) {
        copy(*p.pic, nullptr, SDL_FRect{p.tl.x, p.tl.y, p.tr.x - p.tl.x, p.bl.y - p.tl.y},
             p.colour);
        if (!measuring_) ++stats_.quadsDrawn;
        return;
    }
    if (measuring_) {
        // The shapes below take many commands (a strip per column of a turning card): their
        // footprint is the quad's, digested once.
        const void* raster = p.pic->texture;
        mix(&raster, sizeof raster);
        const Vec2 corners[4] = {p.tl, p.tr, p.bl, p.br};
        mix(corners, sizeof corners);
        mix(&p.colour, sizeof p.colour);
        cover(p.bounds());
        return;
    }
    if (p.upright() && !p.pic->uniform) {
        drawTurned(p, [&](float u) { return p.at(cam, view_, u, 0).x; });
        ++stats_.quadsDrawn;
        return;
    }
    // Turned in the plane of the output (a card swaying as it is dragged): on the software
    // renderer, drawn straight into its surface, several times faster than SDL fills triangles.
    if (retained_ && !p.leaning && !p.pic->uniform && p.pic->lockable && p.rectangle()) {
        if (drawSwung(p)) {
            ++stats_.quadsDrawn;
            ++stats_.picturesSwung;
            return;
        }
    }
    // Any other lean is split into a grid: SDL maps textures affinely per triangle, which would
    // bend a turning card along its diagonal.
    const int n = p.leaning && !p.pic->uniform ? 6 : 1;
    vertices_.clear();
    indices_.clear();
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const float u = static_cast<float>(i) / n, v = static_cast<float>(j) / n;
            const Vec2 q = p.at(cam, view_, u, v);
            vertices_.push_back({{q.x, q.y}, p.colour, {u, v}});
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int a = j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
            indices_.insert(indices_.end(), {a, b, d, a, d, c});
        }
    flush(p.pic->texture);
}

void SdlRenderer::copy(const Cached& picture, const SDL_Rect* src, SDL_FRect dst,
                       SDL_Color colour) {
    SDL_Texture* tex = picture.texture;
    SDL_Rect from = src ? *src : SDL_Rect{0, 0, picture.w, picture.h};
    if (std::fabs(dst.w - from.w) < 1 && std::fabs(dst.h - from.h) < 1) {
        // Shown at its own size: placed on whole pixels and copied unscaled, row by row.
        dst = {std::round(dst.x + (dst.w - from.w) / 2), std::round(dst.y + (dst.h - from.h) / 2),
               static_cast<float>(from.w), static_cast<float>(from.h)};
    } else {
        // Scaled: cut to the output first (the software renderer would otherwise scale the
        // whole picture into a scratch surface), keeping whole source pixels.
        const float sx = dst.w / from.w, sy = dst.h / from.h;
        const float x0 = std::max(dst.x, 0.0f), y0 = std::max(dst.y, 0.0f);
        const float x1 = std::min(dst.x + dst.w, static_cast<float>(outW_));
        const float y1 = std::min(dst.y + dst.h, static_cast<float>(outH_));
        if (x1 <= x0 || y1 <= y0) return;
        if (x0 > dst.x || y0 > dst.y || x1 < dst.x + dst.w || y1 < dst.y + dst.h) {
            const int c0 = from.x + static_cast<int>(std::floor((x0 - dst.x) / sx));
            const int c1 = from.x + static_cast<int>(std::ceil((x1 - dst.x) / sx));
            const int r0 = from.y + static_cast<int>(std::floor((y0 - dst.y) / sy));
            const int r1 = from.y + static_cast<int>(std::ceil((y1 - dst.y) / sy));
            const float nx0 = dst.x + (c0 - from.x) * sx, ny0 = dst.y + (r0 - from.y) * sy;
            const float nx1 = dst.x + (c1 - from.x) * sx, ny1 = dst.y + (r1 - from.y) * sy;
            from = {c0, r0, c1 - c0, r1 - r0};
            // Within a source pixel of the edge: squeezed onto the output rather than spilled.
            dst.x = std::max(nx0, 0.0f);
            dst.y = std::max(ny0, 0.0f);
            dst.w = std::min(nx1, static_cast<float>(outW_)) - dst.x;
            dst.h = std::min(ny1, static_cast<float>(outH_)) - dst.y;
        }
    }
    if (measuring_) {
        const void* raster = picture.texture;
        mix(&raster, sizeof raster);
        mix(&from, sizeof from);
        mix(&dst, sizeof dst);
        mix(&colour, sizeof colour);
        cover(dst);
        return;
    }
    if (picture.uniform) {
        // Any part of it is its colour: a fill, which needs neither the pixels nor a scaler.
        auto times = [](Uint8 a, Uint8 b) { return static_cast<Uint8>((a * b + 127) / 255); };
        const SDL_Color c{times(picture.fill.r, colour.r), times(picture.fill.g, colour.g),
                          times(picture.fill.b, colour.b), times(picture.fill.a, colour.a)};
        SDL_SetRenderDrawBlendMode(renderer_,
                                   c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(renderer_, &dst);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        return;
    }
    SDL_SetTextureColorMod(tex, colour.r, colour.g, colour.b);
    SDL_SetTextureAlphaMod(tex, colour.a);
    // An opaque picture shown opaque needs no blending (SDL reads these at the call).
    SDL_SetTextureBlendMode(
        tex, picture.opaque && colour.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderCopyF(renderer_, tex, &from, &dst);
}

SDL_Surface* SdlRenderer::targetSurface() {
    if (target_) return target_;
    SDL_Window* window = SDL_RenderGetWindow(renderer_);
    return window ? SDL_GetWindowSurface(window) : nullptr;
}

bool SdlRenderer::drawSwung(const Placed& p) {
    SDL_Surface* out = targetSurface();
    if (!out || (out->format->format != SDL_PIXELFORMAT_ARGB8888 &&
                 out->format->format != SDL_PIXELFORMAT_RGB888))
        return false;
    if (SDL_MUSTLOCK(out)) return false;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(p.pic->texture, nullptr, &pixels, &pitch) != 0) return false;
    // What SDL has queued lands first, so that the order of drawing holds.
    SDL_RenderFlush(renderer_);
    const int tw = p.pic->w, th = p.pic->h;
    // Each output pixel's centre, taken back into the picture: nearest texel, as SDL's
    // triangles sample; blended as SDL_BLENDMODE_BLEND with the colour and alpha modulation.
    const Vec2 across = p.tr - p.tl, down = p.bl - p.tl;
    const Vec2 du = across * (static_cast<float>(tw) / glm::dot(across, across));
    const Vec2 dv = down * (static_cast<float>(th) / glm::dot(down, down));
    SDL_Rect box{0, 0, out->w, out->h};
    if (clipped_ && !SDL_IntersectRect(&box, &clip_, &box)) {
        SDL_UnlockTexture(p.pic->texture);
        return true;
    }
    const SDL_FRect b = p.bounds();
    const int bx0 = std::max(box.x, static_cast<int>(std::floor(b.x)));
    const int by0 = std::max(box.y, static_cast<int>(std::floor(b.y)));
    const int bx1 = std::min(box.x + box.w, static_cast<int>(std::ceil(b.x + b.w)));
    const int by1 = std::min(box.y + box.h, static_cast<int>(std::ceil(b.y + b.h)));
    const std::uint32_t cr = p.colour.r, cg = p.colour.g, cb = p.colour.b, ca = p.colour.a;
    const auto* src = static_cast<const unsigned char*>(pixels);
    auto* dst = static_cast<unsigned char*>(out->pixels);
    for (int y = by0; y < by1; ++y) {
        const Vec2 row = Vec2(static_cast<float>(bx0) + 0.5f, static_cast<float>(y) + 0.5f) - p.tl;
        float u = glm::dot(row, du), v = glm::dot(row, dv);
        auto* d = reinterpret_cast<std::uint32_t*>(dst + static_cast<size_t>(y) * out->pitch);
        for (int x = bx0; x < bx1; ++x, u += du.x, v += dv.x) {
            if (u < 0 || v < 0 || u >= static_cast<float>(tw) || v >= static_cast<float>(th))
                continue;
            const std::uint32_t s = reinterpret_cast<const std::uint32_t*>(
                src + static_cast<size_t>(v) * pitch)[static_cast<int>(u)];
            const std::uint32_t a = ((s >> 24) * ca + 127) / 255;
            if (a == 0) continue;
            const std::uint32_t r = ((s >> 16 & 0xff) * cr + 127) / 255;
            const std::uint32_t g = ((s >> 8 & 0xff) * cg + 127) / 255;
            const std::uint32_t b = ((s & 0xff) * cb + 127) / 255;
            const std::uint32_t o = d[x], k = 255 - a;
            const std::uint32_t orr = o >> 16 & 0xff, og = o >> 8 & 0xff, ob = o & 0xff;
            const std::uint32_t oa = o >> 24;
            d[x] = (a + (oa * k + 127) / 255) << 24 | ((r * a + orr * k + 127) / 255) << 16 |
                   ((g * a + og * k + 127) / 255) << 8 | ((b * a + ob * k + 127) / 255);
        }
    }
    SDL_UnlockTexture(p.pic->texture);
    return true;
}

void SdlRenderer::drawTurned(const Placed& p, const std::function<float(float)>& xAt) {
    // Vertical strips of whole source columns, each a copy between the slanting top and bottom
    // edges. A strip is at most about a pixel of slant high, and each strip's left edge is
    // projected, so the picture is spaced out along the card as the perspective spaces it.
    const int tw = p.pic->w, th = p.pic->h;
    const float slant = std::max(std::fabs(p.tl.y - p.tr.y), std::fabs(p.bl.y - p.br.y));
    const int strips = std::clamp(static_cast<int>(std::ceil(slant)), std::min(8, tw), tw);
    const float width = p.tr.x - p.tl.x;
    auto lerpY = [&](float a, float b, float x) { return a + (b - a) * (x - p.tl.x) / width; };
    int c0 = 0;
    float x0 = p.tl.x;
    for (int i = 1; i <= strips; ++i) {
        const int c1 = static_cast<int>(static_cast<long long>(i) * tw / strips);
        if (c1 == c0) continue;
        const float x1 = i == strips ? p.tr.x : xAt(static_cast<float>(c1) / tw);
        // Whole-pixel edges, so neighbouring strips neither overlap nor leave a gap.
        const float left = std::round(x0), right = std::round(x1);
        if (right > left) {
            const float mid = (x0 + x1) / 2;
            const float top = std::round(lerpY(p.tl.y, p.tr.y, mid));
            const float bottom = std::round(lerpY(p.bl.y, p.br.y, mid));
            if (bottom > top) {
                const SDL_Rect src{c0, 0, c1 - c0, th};
                copy(*p.pic, &src, SDL_FRect{left, top, right - left, bottom - top}, p.colour);
            }
        }
        c0 = c1;
        x0 = x1;
    }
}

void SdlRenderer::drawParticles(Engine& engine, const GameObject& o, const ParticleEmitter& e) {
    const Camera& cam = engine.camera();
    const Vec3 origin = o.position();
    const float depth = origin.z - cam.position.z;
    if (cam.perspective && depth <= 0.01f) return;
    const float upp = cam.unitsPerPixel(depth) / view_.scale;
    const float px = e.size / upp;
    const Cached* pic = picture(engine.pictures(), e.picture.name, rasterSize(px), rasterSize(px));
    if (!pic) return;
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
    flush(pic->texture);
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
    if (measuring_) {
        const void* raster = texture;
        mix(&raster, sizeof raster);
        mix(vertices_.data(), vertices_.size() * sizeof(SDL_Vertex));
        mix(indices_.data(), indices_.size() * sizeof(int));
        float x0 = vertices_[0].position.x, y0 = vertices_[0].position.y, x1 = x0, y1 = y0;
        for (const SDL_Vertex& v : vertices_) {
            x0 = std::min(x0, v.position.x);
            y0 = std::min(y0, v.position.y);
            x1 = std::max(x1, v.position.x);
            y1 = std::max(y1, v.position.y);
        }
        cover(SDL_FRect{x0, y0, x1 - x0, y1 - y0});
        vertices_.clear();
        indices_.clear();
        return;
    }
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
    const Vec2 centre = view_.toOutput({at.x, at.y});
    // Whatever its turn, it lies within its half diagonal of its centre.
    const float reach = glm::length(size) / 2;
    if (offOutput(centre.x - reach, centre.y - reach, centre.x + reach, centre.y + reach)) return;
    const Cached* pic =
        picture(engine.pictures(), im.picture.name, rasterSize(size.x), rasterSize(size.y));
    if (!pic) return;
    const float degrees = o.eulerAngles().z;
    if (degrees == 0) {
        copy(*pic, nullptr, SDL_FRect{centre.x - size.x / 2, centre.y - size.y / 2, size.x, size.y},
             toColour(im.color));
        if (!measuring_) ++stats_.quadsDrawn;
        return;
    }
    pushRect(centre, size, degrees, toColour(im.color));
    flush(pic->texture);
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
    {
        // Not rendered while it is off the output (a panel waiting below the screen). Wrapped
        // text may run past its box: allowed up to eight lines.
        const Vec2 centre = view_.toOutput({at.x, at.y});
        const float halfW = std::fabs(t.size.x) * scale.x * view / 2 + px;
        const float halfH =
            std::max(std::fabs(t.size.y) * scale.y * view, 8.0f * t.fontSize * scale.y * view) / 2;
        if (offOutput(centre.x - halfW, centre.y - halfH, centre.x + halfW, centre.y + halfH))
            return;
    }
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
    copy(*c, nullptr, SDL_FRect{centre.x - size.x / 2, centre.y - size.y / 2, size.x, size.y},
         toColour(t.color));
    if (!measuring_) ++stats_.quadsDrawn;
}

Vec2 SdlRenderer::textExtent(const GameObject& o, const UiText& t) {
    // As drawUiText, with the view at the scene's own size.
    const Vec3 scale = glm::abs(o.lossyScale());
    const float step = textScaleStep(scale.y);
    const int px = static_cast<int>(std::lround(t.fontSize * step));
    const int wrap = static_cast<int>(std::lround(std::fabs(t.size.x) * step));
    if (px <= 0 || wrap <= 0 || t.text.empty()) return {0, 0};
    const Cached* c = text(t, px, wrap);
    if (!c) return {0, 0};
    return {c->w * scale.x / step, c->h * scale.y / step};
}

// ---------------------------------------------------------------- caches

const SdlRenderer::Cached* SdlRenderer::picture(const PictureLibrary& library,
                                                const std::string& name, int w, int h) {
    const PictureLibrary::Painter* painter = library.find(name);
    const int generation = library.generation();
    const bool painted = painter != nullptr;
    if (auto it = pictures_.find(PictureKeyRef{name, generation, painted, w, h});
        it != pictures_.end()) {
        it->second.lastUsed = now_;
        return planning_ ? nullptr : &it->second;
    }
    // A size asked for only in passing (a card being lifted, a pulsing button) borrows the
    // nearest raster of the picture; one asked for two drawn frames running is painted.
    const std::uint64_t ask = askKey(name, w, h);
    asked_.insert(ask);
    if (!askedBefore_.count(ask)) {
        const Cached* nearest = nullptr;
        float best = 0;
        for (auto it = pictures_.lower_bound(PictureKeyRef{name, generation, painted, 0, 0});
             it != pictures_.end() && it->first.name == name &&
             it->first.generation == generation && it->first.painted == painted;
             ++it) {
            const float rw = static_cast<float>(w) / it->second.w;
            const float rh = static_cast<float>(h) / it->second.h;
            if (rw < kBorrowRange[0] || rw > kBorrowRange[1] || rh < kBorrowRange[0] ||
                rh > kBorrowRange[1])
                continue;
            const float off = std::fabs(std::log(rw)) + std::fabs(std::log(rh));
            if (!nearest || off < best) {
                nearest = &it->second;
                best = off;
            }
        }
        if (nearest && planning_) return nullptr;
        if (nearest) {
            const_cast<Cached*>(nearest)->lastUsed = now_;
            borrowed_ = true;
            // Counted once a frame: where frames are measured first, by the measuring run.
            if (measuring_ || !retained_) ++stats_.picturesBorrowed;
            return nearest;
        }
    }
    if (planning_) {
        const PictureKey key{name, generation, painted, w, h};
        const bool listed = std::any_of(toPaint_.begin(), toPaint_.end(), [&](const Painting& q) {
            return !PictureLess{}(q.key, key) && !PictureLess{}(key, q.key);
        });
        if (!listed) toPaint_.push_back(Painting{key, painter});
        return nullptr;
    }
    std::vector<Painting> one{Painting{PictureKey{name, generation, painted, w, h}, painter}};
    paintAll(one);
    return upload(one.front());
}

namespace {
// A large picture is painted in bands of rows, side by side: each band is the whole painting
// clipped to its rows, so the pixels are those of one painting. Painted in slices between
// frames, it is cut finer, so that one band fits in a slice.
constexpr long long kBandPixels = 128 * 1024;
constexpr int kMostBands = 8;
constexpr int kMostSlicedBands = 32;
// Painted ahead, in the few milliseconds a frame leaves, a card face is cut into several bands.
constexpr long long kAheadBandPixels = 32 * 1024;

int bandsOf(int w, int h, int most, long long bandPixels) {
    const long long n = (static_cast<long long>(w) * h + bandPixels - 1) / bandPixels;
    return static_cast<int>(std::clamp<long long>(n, 1, std::min(most, h)));
}

double msSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}
}  // namespace

bool SdlRenderer::startPainting(Painting& job, int mostBands, long long bandPixels) {
    const int w = job.key.w, h = job.key.h;
    job.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(job.surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(job.surface);
        job.surface = nullptr;
        return false;
    }
    job.bands = bandsOf(w, h, mostBands, bandPixels);
    job.bandsDone = 0;
    job.ms = 0;
    job.opaque = job.uniform = true;
    return true;
}

SdlRenderer::BandPainted SdlRenderer::paintBand(const Painting& job, int band) {
    const int w = job.key.w, h = job.key.h;
    const int y0 = h * band / job.bands, y1 = h * (band + 1) / job.bands;
    const int stride = cairo_image_surface_get_stride(job.surface);
    unsigned char* data =
        cairo_image_surface_get_data(job.surface) + static_cast<size_t>(y0) * stride;
    cairo_surface_t* rows =
        cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, w, y1 - y0, stride);
    cairo_t* cr = cairo_create(rows);
    cairo_translate(cr, 0, -y0);
    if (job.painter)
        (*job.painter)(cr, w, h);
    else
        paintPlaceholder(cr, w, h, job.key.name);
    cairo_destroy(cr);
    cairo_surface_flush(rows);
    cairo_surface_destroy(rows);
    unpremultiply(data, w, y1 - y0, stride);
    BandPainted b;
    b.first = *reinterpret_cast<const std::uint32_t*>(data);
    for (int y = 0; y < y1 - y0 && (b.opaque || b.uniform); ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            b.opaque = b.opaque && (row[x] >> 24) == 0xff;
            b.uniform = b.uniform && row[x] == b.first;
        }
    }
    return b;
}

void SdlRenderer::Painting::add(int band, const BandPainted& b) {
    if (band == 0) first = b.first;
    opaque = opaque && b.opaque;
    uniform = uniform && b.uniform && b.first == first;
}

void SdlRenderer::paintAll(std::vector<Painting>& jobs) {
    struct Band {
        Painting* job;
        int index;
        BandPainted painted;
    };
    std::vector<Band> bands;
    for (Painting& job : jobs) {
        if (!startPainting(job, kMostBands, kBandPixels)) continue;
        for (int i = 0; i < job.bands; ++i) bands.push_back({&job, i, {}});
    }
    // Side by side, this thread taking its share; textures are made after, on this thread.
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next.fetch_add(1)) < bands.size();)
            bands[i].painted = paintBand(*bands[i].job, bands[i].index);
    };
    const size_t helpers =
        !kThreadsAvailable || bands.size() < 2
            ? 0
            : std::min<size_t>(bands.size() - 1,
                               std::max(1u, std::thread::hardware_concurrency()) - 1);
    std::vector<std::future<void>> running;
    try {
        for (size_t i = 0; i < helpers; ++i)
            running.push_back(std::async(std::launch::async, work));
    } catch (const std::system_error&) {
        // No more threads to be had: this one paints what the others do not.
    }
    std::exception_ptr failed;
    try {
        work();
    } catch (...) {
        failed = std::current_exception();
        next = bands.size();
    }
    for (auto& f : running) try {
            f.get();
        } catch (...) {
            if (!failed) failed = std::current_exception();
        }
    if (failed) {
        for (Painting& job : jobs) dropPainting(job);
        std::rethrow_exception(failed);
    }
    for (const Band& b : bands) b.job->add(b.index, b.painted);
    for (Painting& job : jobs)
        if (job.surface) job.bandsDone = job.bands;
}

bool SdlRenderer::paintWithin(std::vector<Painting>& jobs,
                              std::chrono::steady_clock::time_point deadline) {
    bool all = true, painted = false;
    std::chrono::steady_clock::duration lastBand{0};
    for (Painting& job : jobs) {
        if (!job.surface && job.bandsDone == 0 &&
            !startPainting(job, kMostSlicedBands, kBandPixels)) {
            job.bandsDone = -1;  // cannot be painted: left without a raster
            continue;
        }
        if (!job.surface) continue;
        while (job.bandsDone < job.bands) {
            // Every try paints a band at least, so that a hold always ends; after it, none
            // that would end past the deadline if it took as long as the band before it.
            const auto now = std::chrono::steady_clock::now();
            if (painted && now + lastBand >= deadline) {
                all = false;
                break;
            }
            painted = true;
            try {
                paintNextBand(job);
            } catch (...) {
                for (Painting& j : jobs) dropPainting(j);
                throw;
            }
            lastBand = std::chrono::steady_clock::now() - now;
        }
    }
    return all;
}

void SdlRenderer::paintNextBand(Painting& job) {
    const auto started = std::chrono::steady_clock::now();
    job.add(job.bandsDone, paintBand(job, job.bandsDone));
    ++job.bandsDone;
    job.ms += msSince(started);
}

void SdlRenderer::dropPainting(Painting& job) {
    if (job.surface) cairo_surface_destroy(job.surface);
    job.surface = nullptr;
}

const SdlRenderer::Cached* SdlRenderer::upload(Painting& job, bool ahead) {
    if (!job.surface) return nullptr;
    const int w = job.key.w, h = job.key.h;
    // One colour all over needs one pixel, however large it is shown.
    const int tw = job.uniform ? 1 : w, th = job.uniform ? 1 : h;
    const auto* pixels = cairo_image_surface_get_data(job.surface);
    const std::uint32_t first = *reinterpret_cast<const std::uint32_t*>(pixels);
    SDL_Texture* tex = SDL_CreateTexture(
        renderer_, SDL_PIXELFORMAT_ARGB8888,
        // On the software renderer its pixels stay readable, at no cost.
        retained_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, tw, th);
    if (tex) {
        SDL_UpdateTexture(tex, nullptr, cairo_image_surface_get_data(job.surface),
                          cairo_image_surface_get_stride(job.surface));
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    }
    cairo_surface_destroy(job.surface);
    job.surface = nullptr;
    if (!tex) return nullptr;
    ++stats_.picturesRasterised;
    Cached c{tex, w, h, now_, job.opaque};
    c.lockable = retained_;
    c.uniform = job.uniform;
    c.fill = {static_cast<Uint8>(first >> 16), static_cast<Uint8>(first >> 8),
              static_cast<Uint8>(first), static_cast<Uint8>(first >> 24)};
    auto [it, inserted] = pictures_.emplace(job.key, c);
    if (!inserted) {
        SDL_DestroyTexture(tex);
        return &it->second;
    }
    if (ahead)
        ++stats_.picturesPaintedAhead;
    else if (onPainted_)
        onPainted_(job.key.name, job.key.generation, w, h, job.ms, c.bytes());
    return &it->second;
}

bool SdlRenderer::paintMissing(Engine& engine) {
    // A dry run of the frame lists the pictures it would paint, without drawing anything.
    planning_ = true;
    toPaint_.clear();
    for (const WorldItem& w : world_) {
        Placed p;
        if (w.sprite)
            place(engine, *w.object, *w.sprite, p);
        else
            drawParticles(engine, *w.object, *w.emitter);
    }
    for (const UiItem& u : ui_)
        if (u.image) drawUiImage(engine, *u.object, *u.image);
    planning_ = false;
    if (paintBudgetMs_ <= 0) {
        if (toPaint_.empty()) return true;
        paintAll(toPaint_);
        for (Painting& job : toPaint_) upload(job);
        toPaint_.clear();
        return true;
    }
    // Within the budget: a picture begun in an earlier frame goes on where it stopped; one no
    // longer wanted is let go.
    for (Painting& job : toPaint_)
        for (Painting& old : unfinished_)
            if (old.surface && !PictureLess{}(job.key, old.key) && !PictureLess{}(old.key, job.key))
                std::swap(job, old);
    for (Painting& old : unfinished_) dropPainting(old);
    unfinished_.clear();
    // So does one begun ahead.
    for (Painting& job : toPaint_)
        if (!job.surface && ahead_.surface && !PictureLess{}(job.key, ahead_.key) &&
            !PictureLess{}(ahead_.key, job.key))
            std::swap(job, ahead_);
    const auto deadline =
        paintStarted_ + std::chrono::microseconds(static_cast<long long>(paintBudgetMs_ * 1000));
    const bool all = paintWithin(toPaint_, deadline);
    for (Painting& job : toPaint_) {
        if (job.surface && job.bandsDone == job.bands)
            upload(job);
        else if (job.surface)
            unfinished_.push_back(std::move(job));
    }
    toPaint_.clear();
    return all;
}

void SdlRenderer::wish(std::vector<Wish> wishes) {
    wishes_ = std::move(wishes);
    nextWish_ = 0;
}

bool SdlRenderer::wished(const PictureKey& key) const {
    return std::any_of(wishes_.begin(), wishes_.end(), [&](const Wish& w) {
        return w.w == key.w && w.h == key.h && w.name == key.name;
    });
}

bool SdlRenderer::paintAhead(const PictureLibrary& library, double milliseconds) {
    const auto started = std::chrono::steady_clock::now();
    bool painted = false;
    for (;;) {
        // Begun in art that has changed since.
        if (ahead_.surface && ahead_.key.generation != library.generation()) dropPainting(ahead_);
        if (!ahead_.surface) {
            // The next wish not cached yet.
            const int generation = library.generation();
            for (; nextWish_ < wishes_.size(); ++nextWish_) {
                const Wish& w = wishes_[nextWish_];
                const PictureLibrary::Painter* painter = library.find(w.name);
                const PictureKey key{w.name, generation, true, w.w, w.h};
                // What a frame has painted or is painting is not painted again.
                if (!painter || w.w <= 0 || w.h <= 0 || pictures_.count(key) ||
                    std::any_of(unfinished_.begin(), unfinished_.end(), [&](const Painting& p) {
                        return !PictureLess{}(p.key, key) && !PictureLess{}(key, p.key);
                    }))
                    continue;
                ahead_ = Painting{key, painter};
                if (startPainting(ahead_, kMostSlicedBands, kAheadBandPixels)) break;
            }
            if (!ahead_.surface) return false;
        }
        // A band that would not fit waits for the next call; one that fits no call is painted
        // every other call.
        if (msSince(started) + aheadBandMs_ > milliseconds && (painted || !aheadSkipped_)) {
            aheadSkipped_ = !painted;
            return true;
        }
        aheadSkipped_ = false;
        const auto band = std::chrono::steady_clock::now();
        try {
            paintNextBand(ahead_);
        } catch (...) {
            dropPainting(ahead_);
            throw;
        }
        aheadBandMs_ = msSince(band);
        painted = true;
        if (ahead_.bandsDone == ahead_.bands) {
            // A frame may have painted it meanwhile.
            if (pictures_.count(ahead_.key))
                dropPainting(ahead_);
            else
                upload(ahead_, true);
            ++nextWish_;
        }
    }
}

TTF_Font* SdlRenderer::font(bool bold) {
    const int i = bold ? 1 : 0;
    if (fonts_[i] || fontFailed_[i] || !ttfStarted_) return fonts_[i];
    const std::string file = fontFile(FontFamily::Sans, bold);
    fonts_[i] = TTF_OpenFont(file.c_str(), 32);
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
    // The box was measured at the size asked for, the text is drawn at whole pixels: a word that
    // ends up wider than the box would be cut in two by the wrapping, so the box widens to the
    // widest word instead (wrapped text may run a little past its box).
    int wrapAt = wrap;
    for (size_t start = 0; start < t.text.size();) {
        const size_t end = std::min(t.text.find_first_of(" \n", start), t.text.size());
        int ww = 0, wh = 0;
        if (end > start &&
            TTF_SizeUTF8(f, t.text.substr(start, end - start).c_str(), &ww, &wh) == 0)
            wrapAt = std::max(wrapAt, ww);
        start = end + 1;
    }
    // White, tinted by the vertex colour when drawn, so a fading text keeps its texture.
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(
        f, t.text.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(wrapAt));
    if (!surface) return nullptr;
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, surface);
    const int w = surface->w, h = surface->h;
    SDL_FreeSurface(surface);
    if (!tex) return nullptr;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    ++stats_.textsRendered;
    auto [it, inserted] =
        texts_.emplace(TextKey{t.text, px, wrap, align, t.bold}, Cached{tex, w, h, now_, false});
    return &it->second;
}

size_t SdlRenderer::cachedBytes() const {
    size_t n = 0;
    for (const auto& [k, c] : pictures_) n += c.bytes();
    for (const auto& [k, c] : texts_) n += c.bytes();
    return n;
}

void SdlRenderer::evict() {
    if (now_ - lastSweep_ < 1000) return;
    lastSweep_ = now_;
    auto sweep = [this](auto& cache, auto kept) {
        for (auto it = cache.begin(); it != cache.end();) {
            if (now_ - it->second.lastUsed > kEvictAfterMs && !kept(it->first)) {
                SDL_DestroyTexture(it->second.texture);
                it = cache.erase(it);
            } else {
                ++it;
            }
        }
    };
    // A picture painted ahead waits, however long, for as long as it is wished for.
    sweep(pictures_, [this](const PictureKey& k) { return !wishes_.empty() && wished(k); });
    sweep(texts_, [](const TextKey&) { return false; });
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
