// What a software-drawn frame at 1080 x 1920 could cost: the table's picture (the cloth and 20
// cards, a few of them turned) drawn with plain SDL calls in three ways, to set against
// BM_DrawOnly/1080/1920 (the game's renderer, WindowBench.cpp). The pictures are the game's own,
// painted once at their on-screen size. bench/RESULTS.md has the figures.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "content/Contenuto.h"
#include "platform/Engine.h"
#include "platform/MemoryStore.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/sdl/Drawing.h"

namespace {

constexpr int kW = 1080, kH = 1920;
constexpr int kCardW = 216, kCardH = 336;  // a card at rest on a 1080 x 1920 screen
constexpr int kCards = 20;

class Scena {
  public:
    Scena() : engine_(host_, audio_, store_) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
        r_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
        if (!r_) throw std::runtime_error(SDL_GetError());
        mz::impostaVista(engine_);
        mz::registraArte(engine_.pictures());
        tappeto_ = texture("tappeto", kW, kH);
        for (int i = 0; i < kCards; ++i) {
            static const char kSemi[] = {'B', 'C', 'D', 'S'};
            carte_.push_back(texture(
                "carta_napoletane_" + std::to_string(i % 10 + 1) + std::string(1, kSemi[i % 4]),
                kCardW, kCardH));
        }
        // Four piles of four at rest, and four cards on their way, turned.
        for (int i = 0; i < kCards; ++i) {
            Posto p;
            if (i < 16) {
                p.x = 60 + (i % 4) * 250.0f;
                p.y = 500 + (i / 4) * 40.0f;
                p.gradi = 0;
            } else {
                p.x = 200 + (i - 16) * 180.0f;
                p.y = 1300 - (i - 16) * 60.0f;
                p.gradi = 12.0f * static_cast<float>(i - 15);
            }
            posti_.push_back(p);
        }
    }
    ~Scena() {
        if (statico_) SDL_DestroyTexture(statico_);
        SDL_DestroyTexture(tappeto_);
        for (SDL_Texture* t : carte_) SDL_DestroyTexture(t);
        SDL_DestroyRenderer(r_);
        SDL_FreeSurface(surface_);
    }

    // As the game's renderer drew at first: a clear, then every picture as blended triangles.
    void triangoli() {
        SDL_SetRenderDrawColor(r_, 12, 58, 34, 255);
        SDL_RenderClear(r_);
        SDL_SetTextureBlendMode(tappeto_, SDL_BLENDMODE_BLEND);
        quad(tappeto_, kW / 2.0f, kH / 2.0f, kW, kH, 0);
        for (int i = 0; i < kCards; ++i) carta(i);
    }
    // The cloth is opaque and covers the screen: copied without blending (and without the clear
    // it hides); upright cards copied as rectangles; only the turned ones as triangles.
    void copieDirette() {
        SDL_SetTextureBlendMode(tappeto_, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(r_, tappeto_, nullptr, nullptr);
        for (int i = 0; i < kCards; ++i) carta(i);
    }
    // What does not move (the cloth and the cards at rest) drawn once into a texture; a frame is
    // that layer copied, then the moving cards.
    void stratoFisso() {
        if (!statico_) {
            statico_ =
                SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kW, kH);
            if (!statico_) throw std::runtime_error(SDL_GetError());
            SDL_SetRenderTarget(r_, statico_);
            SDL_SetTextureBlendMode(tappeto_, SDL_BLENDMODE_NONE);
            SDL_RenderCopy(r_, tappeto_, nullptr, nullptr);
            for (int i = 0; i < kCards; ++i)
                if (posti_[static_cast<size_t>(i)].gradi == 0) carta(i);
            SDL_SetRenderTarget(r_, nullptr);
            SDL_SetTextureBlendMode(statico_, SDL_BLENDMODE_NONE);
        }
        SDL_RenderCopy(r_, statico_, nullptr, nullptr);
        if (soloFisso_) return;
        for (int i = 0; i < kCards; ++i)
            if (posti_[static_cast<size_t>(i)].gradi != 0) carta(i);
    }

  private:
    struct Posto {
        float x, y, gradi;  // top left of an upright card, or the centre of a turned one
    };

    SDL_Texture* texture(const std::string& name, int w, int h) {
        const mz::PictureLibrary::Painter* painter = engine_.pictures().find(name);
        if (!painter) throw std::runtime_error("no picture " + name);
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(s);
        (*painter)(cr, w, h);
        cairo_destroy(cr);
        cairo_surface_flush(s);
        mz::unpremultiply(cairo_image_surface_get_data(s), w, h, cairo_image_surface_get_stride(s));
        SDL_Texture* t =
            SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!t) throw std::runtime_error(SDL_GetError());
        SDL_UpdateTexture(t, nullptr, cairo_image_surface_get_data(s),
                          cairo_image_surface_get_stride(s));
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        cairo_surface_destroy(s);
        return t;
    }
    void carta(int i) {
        const Posto& p = posti_[static_cast<size_t>(i)];
        SDL_Texture* t = carte_[static_cast<size_t>(i)];
        if (p.gradi != 0) {
            quad(t, p.x, p.y, kCardW, kCardH, p.gradi);
        } else if (triangoli_) {
            quad(t, p.x + kCardW / 2.0f, p.y + kCardH / 2.0f, kCardW, kCardH, 0);
        } else {
            const SDL_Rect dst{static_cast<int>(p.x), static_cast<int>(p.y), kCardW, kCardH};
            SDL_RenderCopy(r_, t, nullptr, &dst);
        }
    }
    void quad(SDL_Texture* t, float cx, float cy, float w, float h, float gradi) {
        const float a = gradi * 3.14159265f / 180, c = SDL_cosf(a), s = SDL_sinf(a);
        const float ax = c * w / 2, ay = -s * w / 2, bx = s * h / 2, by = c * h / 2;
        const SDL_Color bianco{255, 255, 255, 255};
        const SDL_Vertex v[4] = {{{cx - ax - bx, cy - ay - by}, bianco, {0, 0}},
                                 {{cx + ax - bx, cy + ay - by}, bianco, {1, 0}},
                                 {{cx + ax + bx, cy + ay + by}, bianco, {1, 1}},
                                 {{cx - ax + bx, cy - ay + by}, bianco, {0, 1}}};
        const int idx[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(r_, t, v, 4, idx, 6);
    }

  public:
    bool triangoli_ = true;   // upright cards as triangles too (the first way)
    bool soloFisso_ = false;  // the still layer only: a frame in which nothing moves

  private:
    mz::HeadlessHost host_;
    mz::HeadlessAudio audio_;
    mz::MemoryStore store_;
    mz::Engine engine_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* r_ = nullptr;
    SDL_Texture* tappeto_ = nullptr;
    SDL_Texture* statico_ = nullptr;
    std::vector<SDL_Texture*> carte_;
    std::vector<Posto> posti_;
};

// 0: all triangles; 1: direct copies; 2: a cached layer of what does not move; 3: that layer alone.
void BM_PlainSdlFrame(benchmark::State& state) {
    Scena s;
    const auto modo = state.range(0);
    s.triangoli_ = modo == 0;
    s.soloFisso_ = modo == 3;
    for (auto _ : state) {
        if (modo == 0)
            s.triangoli();
        else if (modo == 1)
            s.copieDirette();
        else
            s.stratoFisso();
    }
    static const char* const kNomi[] = {
        "every picture as blended triangles", "opaque cloth copied, upright cards copied",
        "cached still layer + moving cards", "cached still layer alone (nothing moves)"};
    state.SetLabel(kNomi[modo]);
}
BENCHMARK(BM_PlainSdlFrame)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
