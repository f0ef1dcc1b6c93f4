#include "SdlRenderer.h"

#include <cairo.h>

#include <chrono>
#include <cmath>
#include <iostream>
#include <string_view>

#include "Drawing.h"
#include "platform/Engine.h"

namespace mz {

namespace {

constexpr SDL_Color kTable{12, 58, 34, 255};  // the dark green under everything

// SDL's software renderer, which keeps its pixels from one frame to the next.
bool isSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && info.name &&
           std::string_view(info.name) == "software";
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* target, bool backBufferKept)
    : renderer_(renderer),
      software_(isSoftware(renderer)),
      retained_(software_ || backBufferKept),
      texts_(renderer),
      pictures_(renderer, software_),
      out_(renderer, target, software_),
      items_(pictures_, texts_, out_, tracker_, retained_, software_) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::setOutput(SDL_Renderer* renderer, SDL_Surface* target, bool backBufferKept) {
    renderer_ = renderer;
    software_ = renderer && isSoftware(renderer);
    retained_ = software_ || (renderer && backBufferKept);
    texts_.setRenderer(renderer);
    pictures_.setRenderer(renderer, software_);
    out_.setRenderer(renderer, target, software_);
    items_.setOutput(retained_, software_);
    valid_ = false;
    holding_ = false;
    if (renderer_) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::draw(Engine& engine) {
    drew_ = false;
    if (!renderer_) return;
    const std::uint64_t now = SDL_GetTicks64();
    int outW = 0, outH = 0;
    if (SDL_GetRendererOutputSize(renderer_, &outW, &outH) != 0) outW = outH = 0;
    out_.beginFrame(outW, outH);
    view_ = Letterbox::fit(engine.screenWidth(), engine.screenHeight(), outW, outH);

    items_.collect(engine, view_, now);
    animated_ = items_.animated();
    // A frame shown with borrowed rasters is drawn again, with its own; so is one whose
    // pictures were not all painted in time.
    drew_ = holding_ || !valid_ || animated_ || borrowed_ || tracker_.recordChanged();
    if (!drew_) return;
    const auto paintStarted = std::chrono::steady_clock::now();
    // A frame tried again after a hold asks for its pictures as the first try did.
    pictures_.beginFrame(now, holding_);
    items_.sort();
    pictures_.plan();
    items_.plan(engine);
    holding_ = !pictures_.paintPlanned(paintStarted);
    if (holding_) {
        drew_ = false;
        return;
    }
    const bool whole = !valid_;
    tracker_.recordDrawn();
    valid_ = true;
    pictures_.clearBorrowed();
    // An opaque cloth that covers the whole output makes the clear needless.
    const bool covered = items_.clothCoversOutput(engine);
    SDL_Rect view{0, 0, 0, 0};
    view_.pixels(view.x, view.y, view.w, view.h);
    bool inPart = false;
    if (retained_) {
        tracker_.beginMeasuring(outW, outH);
        out_.measureInto(&tracker_);
        items_.draw(engine, nullptr);
        out_.measureInto(nullptr);
        inPart = tracker_.endMeasuring(whole, view_.exact() ? nullptr : &view);
    } else {
        tracker_.clearDamage();
    }
    if (inPart) {
        // Only where something changed: each region is cleared and drawn again with whatever
        // meets it, in the usual order.
        drew_ = !tracker_.damage().empty();
        for (const SDL_Rect& r : tracker_.damage()) {
            out_.setClip(&r);
            if (!covered) out_.fill(&r, kTable);
            items_.draw(engine, &r);
        }
        if (drew_) ++framesDrawnInPart_;
    } else {
        // The bars are the table's own green; the scene is kept out of them.
        out_.setClip(nullptr);
        if (!covered) out_.fill(nullptr, kTable);
        if (!view_.exact()) out_.setClip(&view);
        items_.draw(engine, nullptr);
    }
    out_.setClip(nullptr);
    borrowed_ = pictures_.borrowed();
    pictures_.evict();
    texts_.evict(now);
}

Vec2 SdlRenderer::textExtent(const GameObject& o, const UiText& t) {
    // As DrawList::drawUiText, with the view at the scene's own size.
    const Vec3 scale = glm::abs(o.lossyScale());
    const float step = textScaleStep(scale.y);
    const int px = static_cast<int>(std::lround(t.fontSize * step));
    const int wrap = static_cast<int>(std::lround(std::fabs(t.size.x) * step));
    if (px <= 0 || wrap <= 0 || t.text.empty()) return {0, 0};
    const Raster* c = texts_.find(t, px, wrap, SDL_GetTicks64());
    if (!c) return {0, 0};
    return {c->w * scale.x / step, c->h * scale.y / step};
}

const SdlRenderer::Stats& SdlRenderer::stats() const {
    stats_.picturesRasterised = pictures_.rasterised();
    stats_.textsRendered = texts_.rendered();
    stats_.quadsDrawn = out_.quadsDrawn();
    stats_.picturesBorrowed = pictures_.borrowings();
    stats_.framesDrawnInPart = framesDrawnInPart_;
    stats_.picturesSwung = out_.picturesSwung();
    stats_.picturesPaintedAhead = pictures_.paintedAhead();
    return stats_;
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
