#include "DrawList.h"

#include <algorithm>
#include <cmath>

#include "Blitter.h"
#include "DamageTracker.h"
#include "Drawing.h"
#include "PictureCache.h"
#include "TextCache.h"
#include "platform/Engine.h"

namespace mz {

namespace {

SDL_Color toColour(Vec4 c) {
    auto b = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

}  // namespace

void DrawList::collect(const Engine& engine, const Letterbox& view, std::uint64_t now) {
    view_ = view;
    now_ = now;
    // No larger than what could show on this output, however large it is drawn.
    mostRaster_ = anySize_ ? std::max(2048, std::max(out_.width(), out_.height()) * 5 / 4) : 2048;
    world_.clear();
    ui_.clear();
    sequence_ = 0;
    animated_ = false;
    // A still table costs a walk that records what it would draw, not a software fill of every
    // pixel.
    record_ = &tracker_.newRecord();
    DamageTracker::Record r{*record_};
    r.add(out_.width());
    r.add(out_.height());
    r.add(engine.screenWidth());
    r.add(engine.screenHeight());
    r.add(engine.pictures().generation());
    const Camera& cam = engine.camera();
    r.add(cam.position);
    r.add(cam.shownHalfHeight());
    r.add(cam.perspective);
    r.add(cam.focus);
    for (const auto& root : engine.roots()) collect(engine, *root);
}

void DrawList::collect(const Engine& engine, const GameObject& o) {
    if (!o.activeSelf() || o.destroyed()) return;
    const int seq = sequence_++;
    // The record holds what the frame is drawn from: the object's own place, turn and scale
    // (its world transform follows from those of the objects it lies in, recorded before it),
    // what it draws, then those of its children, and a mark where they end.
    std::vector<unsigned char>& record = *record_;
    DamageTracker::Record r{record};
    const size_t mark = record.size();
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
    if (world_.size() + ui_.size() == drawn) record.resize(mark);
}

void DrawList::sort() {
    std::sort(world_.begin(), world_.end(), [](const WorldItem& a, const WorldItem& b) {
        return std::tie(a.rank, a.order, a.sequence) < std::tie(b.rank, b.order, b.sequence);
    });
}

void DrawList::plan(Engine& engine) {
    for (const WorldItem& w : world_) {
        Placed p;
        if (w.sprite)
            place(engine, *w.object, *w.sprite, p);
        else
            drawParticles(engine, *w.object, *w.emitter);
    }
    for (const UiItem& u : ui_)
        if (u.image) drawUiImage(engine, *u.object, *u.image);
}

bool DrawList::clothCoversOutput(Engine& engine) {
    Placed first;
    return !world_.empty() && world_.front().sprite &&
           place(engine, *world_.front().object, *world_.front().sprite, first) && view_.exact() &&
           first.flat() && first.pic->opaque && first.colour.a == 255 && first.tl.x <= -1 &&
           first.tl.y <= -1 && first.tr.x >= out_.width() + 1 && first.bl.y >= out_.height() + 1;
}

void DrawList::draw(Engine& engine, const SDL_Rect* region) {
    const bool measuring = out_.measuring();
    size_t i = 0;
    // While measuring, every thing leaves one footprint, drawn or not, so that the drawing
    // runs that follow can find each thing's by its place in the order.
    auto begin = [&](int a, int b, int c) {
        if (!measuring) return region == nullptr || tracker_.meets(i, *region);
        tracker_.beginThing();
        tracker_.mix(&a, sizeof a);
        tracker_.mix(&b, sizeof b);
        tracker_.mix(&c, sizeof c);
        return true;
    };
    auto end = [&](const void* key) {
        if (measuring) tracker_.endThing(key);
        ++i;
    };
    for (const WorldItem& w : world_) {
        if (begin(w.rank, w.order, w.sequence)) {
            if (w.sprite) {
                Placed p;
                if (place(engine, *w.object, *w.sprite, p)) out_.drawPlaced(p);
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
                drawUiText(*u.object, *u.text);
        }
        end(u.image ? static_cast<const void*>(u.image) : u.text);
    }
}

const Raster* DrawList::picture(Engine& engine, const std::string& name, int w, int h) {
    // A borrowing is counted once a frame: where frames are measured first, by the measuring run.
    return pictures_.find(engine.pictures(), name, w, h, out_.measuring() || !retained_);
}

bool DrawList::place(Engine& engine, const GameObject& o, const Sprite& s, Placed& p) {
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
    p.camera = &cam;
    p.view = &view_;
    p.leaning = cam.perspective && dmax - dmin > 0.002f * depth;
    p.tl = p.at(0, 0);
    p.tr = p.at(1, 0);
    p.bl = p.at(0, 1);
    p.br = p.at(1, 1);
    if (const SDL_FRect b = p.bounds(); out_.offOutput(b.x, b.y, b.x + b.w, b.y + b.h))
        return false;
    const Vec3 scale = glm::abs(o.lossyScale());
    // Output pixels per world unit: pictures are painted at the size they are shown at.
    const float upp = cam.unitsPerPixel(depth) / view_.scale;
    // Rasterised at its size facing the camera: turning it narrows the quad, not the pixels.
    p.pic = picture(engine, s.picture.name,
                    rasterSize(std::fabs(s.size.x) * scale.x / upp, mostRaster_),
                    rasterSize(std::fabs(s.size.y) * scale.y / upp, mostRaster_));
    if (!p.pic) return false;
    p.colour = toColour(s.color);
    return true;
}

void DrawList::drawParticles(Engine& engine, const GameObject& o, const ParticleEmitter& e) {
    const Camera& cam = engine.camera();
    const Vec3 origin = o.position();
    const float depth = origin.z - cam.position.z;
    if (cam.perspective && depth <= 0.01f) return;
    const float upp = cam.unitsPerPixel(depth) / view_.scale;
    const float px = e.size / upp;
    const Raster* pic =
        picture(engine, e.picture.name, rasterSize(px, mostRaster_), rasterSize(px, mostRaster_));
    if (!pic) return;
    const float age = static_cast<float>(engine.gameTime() - e.startedAt());
    const auto burst = static_cast<std::uint32_t>(e.plays());
    for (int i = 0; i < e.count; ++i) {
        const ParticleState p = particleAt(burst, i, age, e.lifetime, e.speed);
        const Vec3 at = cam.worldToScreen(origin + Vec3(p.offset, 0));
        Vec4 c = e.color;
        c.a *= p.alpha;
        out_.pushQuad(view_.toOutput({at.x, at.y}), Vec2(px * p.scale), p.spinDegrees, toColour(c));
    }
    out_.flush(pic->texture);
}

void DrawList::drawUiImage(Engine& engine, const GameObject& o, const UiImage& im) {
    const Vec3 at = o.position();
    const Vec3 scale = o.lossyScale();
    const Vec2 size =
        Vec2{std::fabs(im.size.x * scale.x), std::fabs(im.size.y * scale.y)} * view_.scale;
    if (size.x < 0.5f || size.y < 0.5f) return;
    const Vec2 centre = view_.toOutput({at.x, at.y});
    // Whatever its turn, it lies within its half diagonal of its centre.
    const float reach = glm::length(size) / 2;
    if (out_.offOutput(centre.x - reach, centre.y - reach, centre.x + reach, centre.y + reach))
        return;
    const Raster* pic = picture(engine, im.picture.name, rasterSize(size.x, mostRaster_),
                                rasterSize(size.y, mostRaster_));
    if (!pic) return;
    const float degrees = o.eulerAngles().z;
    if (degrees == 0) {
        out_.copyQuad(*pic, SDL_FRect{centre.x - size.x / 2, centre.y - size.y / 2, size.x, size.y},
                      toColour(im.color));
        return;
    }
    out_.pushQuad(centre, size, degrees, toColour(im.color));
    out_.flush(pic->texture);
}

void DrawList::drawUiText(const GameObject& o, const UiText& t) {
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
        if (out_.offOutput(centre.x - halfW, centre.y - halfH, centre.x + halfW, centre.y + halfH))
            return;
    }
    const Raster* c = texts_.find(t, px, wrap, now_);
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
    out_.copyQuad(*c, SDL_FRect{centre.x - size.x / 2, centre.y - size.y / 2, size.x, size.y},
                  toColour(t.color));
}

}  // namespace mz
