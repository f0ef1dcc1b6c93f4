// What a frame, the art and the start-up cost. bench/RESULTS.md has the figures and how to get
// them again.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <sys/resource.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/Contenuto.h"
#include "platform/Engine.h"
#include "platform/MemoryStore.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/sdl/SdlRenderer.h"

namespace {

constexpr float kDt = 1.0f / 60;
// The deal starts as the table opens; half a second in, cards are in the air.
constexpr int kIntoTheDeal = 30;
// Frames measured before the table is set up again, so every one is mid-deal.
constexpr int kMeasuredFrames = 30;

// A game engine with all the content, on the table a moment into the deal; drawn by SDL's
// software renderer into an off-screen surface when `w` and `h` are given.
class Tavolo {
  public:
    // `reachable`: the renderer may draw straight into the surface, as a window's can.
    Tavolo(int w, int h, bool draw, bool reachable = false) : engine_(host_, audio_, store_) {
        if (draw) {
            surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
            sdl_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
            if (!sdl_) throw std::runtime_error(SDL_GetError());
            renderer_ = std::make_unique<mz::SdlRenderer>(sdl_, reachable ? surface_ : nullptr);
            engine_.setRenderer(renderer_.get());
        }
        engine_.setScreenSize(w, h);
        mz::registraContenuto(engine_);
        engine_.random().seed(1);
        apri();
    }
    ~Tavolo() {
        engine_.setRenderer(nullptr);
        renderer_.reset();
        if (sdl_) SDL_DestroyRenderer(sdl_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    void apri() {
        engine_.loadSceneNow("GiocoProva");
        for (int i = 0; i < kIntoTheDeal; ++i) engine_.step(kDt);
    }
    mz::Engine& engine() { return engine_; }
    mz::SdlRenderer* renderer() { return renderer_.get(); }

  private:
    mz::HeadlessHost host_;
    mz::HeadlessAudio audio_;
    mz::MemoryStore store_;
    mz::Engine engine_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<mz::SdlRenderer> renderer_;
};

// Steps frames of the deal, opening the table again (untimed) every kMeasuredFrames frames so
// that every measured frame is mid-deal. `ogniVolta` runs before each frame.
template <class F>
void frameDelleCarte(benchmark::State& state, Tavolo& t, F ogniVolta) {
    int n = 0;
    for (auto _ : state) {
        if (++n > kMeasuredFrames) {
            state.PauseTiming();
            t.apri();
            n = 1;
            state.ResumeTiming();
        }
        ogniVolta();
        t.engine().step(kDt);
    }
}

// One whole frame, update and drawing, with the pictures already rasterised (as in play).
// The renderer skips frames in which nothing changed; this measures one that it draws.
void BM_FrameDrawn(benchmark::State& state) {
    Tavolo t(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), true);
    frameDelleCarte(state, t, [&] { t.renderer()->invalidate(); });
}
BENCHMARK(BM_FrameDrawn)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond);

// The drawing alone: the same mid-deal picture again and again.
void BM_DrawOnly(benchmark::State& state) {
    Tavolo t(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), true);
    const long long before = t.renderer()->stats().quadsDrawn;
    for (auto _ : state) {
        t.renderer()->invalidate();  // the same picture again: drawn, not skipped as unchanged
        t.renderer()->draw(t.engine());
    }
    state.counters["quads"] =
        benchmark::Counter(static_cast<double>(t.renderer()->stats().quadsDrawn - before),
                           benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DrawOnly)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond);

// A card dragged round a circle of 60 pixels, a turn a second, as mz_xprobe drags it in the
// window: each frame steps the game and draws what changed (the card swaying in the pointer and
// what it passes over) into a surface the renderer reaches, as a window's.
void BM_DragFrame(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Tavolo t(w, h, true, true);
    mz::Engine& e = t.engine();
    // The opening deal over, the rightmost pile's top card is taken where the window's
    // benchmark takes it (at 455 x 390 of a 540 x 960 window, y down).
    for (int i = 0; i < 180; ++i) e.step(kDt);
    const mz::Vec2 at{455.0f * w / 540, h - 390.0f * h / 960};
    e.pointerPressed(at);
    e.step(kDt);
    const long long swung = t.renderer()->stats().picturesSwung;
    const long long inPart = t.renderer()->stats().framesDrawnInPart;
    long long k = 0;
    for (auto _ : state) {
        const double turn = 2 * 3.14159265358979 * static_cast<double>(++k) / 60;
        e.pointerMoved(at + mz::Vec2(60 * std::sin(turn), 60 * std::cos(turn) - 60));
        e.step(kDt);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["swung"] = static_cast<double>(t.renderer()->stats().picturesSwung - swung) / n;
    state.counters["in_part"] =
        static_cast<double>(t.renderer()->stats().framesDrawnInPart - inPart) / n;
}
BENCHMARK(BM_DragFrame)
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->Args({1440, 2560})
    ->Unit(benchmark::kMillisecond);

// The swaying card alone, its face and its shadow as a drag shows them, turned a little further
// every frame on an empty output: what drawing a picture turned in the plane of the output costs.
void BM_SwungCard(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Tavolo t(w, h, true, true);
    mz::Engine& e = t.engine();
    e.loadSceneNow("Prova");
    for (const auto& root : e.roots()) root->setActive(false);
    mz::GameObject* card = e.create("Carta");
    card->add<mz::Sprite>(mz::Picture{"carta_napoletane_5S"}, mz::Vec2{2.2f, 3.5f});
    card->setLocalScale({0.6f, 0.6f, 0.6f});
    mz::GameObject* shadow = e.create("Ombra", card);
    shadow->setLocalPosition({0.09f, -0.09f, 0});
    shadow->add<mz::Sprite>(mz::Picture{"ombra_carta"}, mz::Vec2{2.2f, 3.5f})->order = -1;
    long long k = 0;
    for (int i = 0; i < 3; ++i) e.step(kDt);  // its own rasters
    const long long swung = t.renderer()->stats().picturesSwung;
    for (auto _ : state) {
        card->setEulerAngles({0, 0, 2.0f * std::sin(static_cast<float>(++k) * 0.1f)});
        e.step(kDt);
    }
    state.counters["swung"] = static_cast<double>(t.renderer()->stats().picturesSwung - swung) /
                              static_cast<double>(state.iterations());
}
BENCHMARK(BM_SwungCard)->Args({1080, 1920})->Unit(benchmark::kMicrosecond);

// The game's update alone, as the headless runner steps it.
void BM_FrameUpdateOnly(benchmark::State& state) {
    Tavolo t(540, 960, false);
    frameDelleCarte(state, t, [] {});
}
BENCHMARK(BM_FrameUpdateOnly)->Unit(benchmark::kMicrosecond);

// The art of one card style at its on-screen size on a 1080 x 1920 screen: the 40 faces and the
// back, each painted into its own surface, as the renderer's cache does when the style changes.
void BM_DeckArt(benchmark::State& state) {
    static const char* const kStili[] = {"napoletane", "lombarde", "siciliane"};
    const std::string stile = kStili[state.range(0)];
    mz::HeadlessHost host;
    mz::HeadlessAudio audio;
    mz::MemoryStore store;
    mz::Engine e(host, audio, store);
    e.setScreenSize(1080, 1920);
    mz::registraContenuto(e);
    // A card at rest: 2.2 x 3.5 world units at scale (0.53, 0.52), on the table plane.
    const mz::Vec3 a = e.camera().worldToScreen({0, 0, 0});
    const mz::Vec3 b = e.camera().worldToScreen({2.2f * 0.53f, 3.5f * 0.52f, 0});
    const int w = static_cast<int>(b.x - a.x + 0.5f), h = static_cast<int>(b.y - a.y + 0.5f);
    std::vector<const mz::PictureLibrary::Painter*> painters;
    static const char kSemi[] = {'B', 'C', 'D', 'S'};
    for (int v = 1; v <= 10; ++v)
        for (char s : kSemi)
            painters.push_back(
                e.pictures().find("carta_" + stile + "_" + std::to_string(v) + std::string(1, s)));
    painters.push_back(e.pictures().find("dorso_" + stile));
    for (const auto* p : painters)
        if (!p) {
            state.SkipWithError("a picture of the style is missing");
            return;
        }
    for (auto _ : state) {
        for (const auto* p : painters) {
            cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
            cairo_t* cr = cairo_create(s);
            (*p)(cr, w, h);
            cairo_destroy(cr);
            cairo_surface_flush(s);
            benchmark::DoNotOptimize(cairo_image_surface_get_data(s));
            cairo_surface_destroy(s);
        }
    }
    state.SetLabel(stile + ", 41 pictures of " + std::to_string(w) + " x " + std::to_string(h));
}
BENCHMARK(BM_DeckArt)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

double processCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// Registering all the content on a fresh engine: scenes, templates, painters, and the sound
// synthesis of every effect and piece of music. The synthesis runs on worker threads, which the
// benchmark's own CPU column (this thread only) does not see: process_cpu_ms counts them all.
void BM_RegisterContent(benchmark::State& state) {
    const double cpu = processCpuSeconds();
    for (auto _ : state) {
        mz::HeadlessHost host;
        mz::HeadlessAudio audio;
        mz::MemoryStore store;
        mz::Engine e(host, audio, store);
        mz::registraContenuto(e);
        benchmark::DoNotOptimize(&e);
    }
    state.counters["process_cpu_ms"] =
        benchmark::Counter((processCpuSeconds() - cpu) * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RegisterContent)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
