#include "WebApp.h"

#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <algorithm>
#include <cmath>

namespace mz {

namespace {
// A frame drawn without WebGL, onto the page's canvas through its 2D context: the regions drawn,
// or all of it. The frame's pixels are RGBA bytes, as the canvas takes them.
EM_JS(void, mz_web_show_frame, (const void* pixels, int w, int h, const int* rects, int n),
      { Module.mzTela.mostra(pixels, w, h, rects, n); });
// Whether the canvas lost its WebGL context, and a fresh canvas in its place (web/pagina.js).
EM_JS(int, mz_web_output_lost, (), { return Module.mzTela.persa ? 1 : 0; });
EM_JS(void, mz_web_new_canvas, (), { Module.mzTela.nuova(); });

SdlApp::Options sdlOptions(const WebApp::Options& o) {
    SdlApp::Options s;
    s.host = o.host;
    s.firstPresent = o.firstPresent;
    s.showFrame = [](const SDL_Surface& frame, const std::vector<SDL_Rect>& drawn) {
        mz_web_show_frame(frame.pixels, frame.w, frame.h,
                          drawn.empty() ? nullptr : reinterpret_cast<const int*>(drawn.data()),
                          static_cast<int>(drawn.size()));
    };
    return s;
}

// The table's deck is shown at three sizes (lying, turning up, dragged), 12 to 16 MB a size on a
// phone's screen: with the scenes' own pictures they pass PaintAhead's usual 48 MB, and a slow
// phone would then paint a dragged or turning card's face in the frame that shows it.
PaintAhead::Options aheadOptions() {
    PaintAhead::Options o;
    o.mostBytes = 72u << 20;
    return o;
}

// When each frame began, ended its own work and ended, and what work it did, for the page's
// frame figures (web/pagina.js): a slow frame is told by what it was busy with.
EM_JS(void, mz_web_frame,
      (double start, double own, double end, int held, int painted, int texts, int slices,
       int ahead, double bytes),
      { Module.mzPagina.fotogramma(start, own, end, held, painted, texts, slices, ahead, bytes); });
// Whether the page holds the game still (web/pagina.js).
EM_JS(int, mz_web_paused, (), { return Module.mzPagina.inPausa ? 1 : 0; });
}  // namespace

WebApp::WebApp(KeyValueStore& store, const Options& options)
    : sdl_(store, sdlOptions(options)), options_(options), ahead_(aheadOptions()) {
    sdl_.renderer().setPaintBudget(options.paintBudgetMs);
    for (const auto& set : options.pictureSets) ahead_.addSet(set);
    // The scene is asked as each picture is painted: the first frame of a scene paints its
    // pictures before the frame's work between frames begins.
    sdl_.renderer().onPainted(
        [this](const std::string& name, int generation, int w, int h, double ms, size_t bytes) {
            ahead_.scene(engine().activeScene());
            ahead_.painted(name, generation, w, h, ms, bytes);
        });
}

void WebApp::run(Turn turn, Slice between, std::function<void()> ended) {
    turn_ = std::move(turn);
    between_ = std::move(between);
    ended_ = std::move(ended);
    lastStep_ = emscripten_get_now();
    // Whatever reaches SDL's queue (the page's input and window events) wakes a resting page.
    if (options_.rests) SDL_AddEventWatch(eventThunk, this);
    // 0 frames a second: the browser's own pace (requestAnimationFrame), which stops in a
    // hidden page. 1: main()'s objects stay, as it never returns.
    emscripten_set_main_loop_arg(frameThunk, this, 0, 1);
}

void WebApp::frameThunk(void* self) {
    static_cast<WebApp*>(self)->frame();
}

void WebApp::timerThunk(void* self) {
    auto* app = static_cast<WebApp*>(self);
    app->timer_ = 0;
    app->wake();
}

int WebApp::eventThunk(void* self, SDL_Event*) {
    static_cast<WebApp*>(self)->wake();
    return 0;
}

void WebApp::wake() {
    if (!resting_ || over_) return;
    resting_ = false;
    woken_ = true;
    if (timer_) emscripten_clear_timeout(timer_);
    timer_ = 0;
    emscripten_resume_main_loop();
}

void WebApp::sleep(double now) {
    resting_ = true;
    emscripten_pause_main_loop();
    // The next wait's end is as far from the last step as it is from its game time.
    double ms = -1;
    const double wait = engine().restsUntil() - engine().gameTime();
    if (std::isfinite(wait)) ms = std::max(0.0, wait * 1000 - (now - lastStep_));
    // And the sound, to sleep once quiet a while.
    if (const int quiet = sdl_.audio().quiet(); quiet >= 0 && (ms < 0 || quiet < ms)) ms = quiet;
    if (ms >= 0) timer_ = emscripten_set_timeout(timerThunk, ms, this);
}

void WebApp::frame() {
    if (over_) return;
    const double start = emscripten_get_now();
    if (woken_) {
        // Back from a rest: the time asleep passes without frames, then an ordinary frame.
        woken_ = false;
        const double away = (start - lastStep_) / 1000;
        const double ordinary = std::min(away, static_cast<double>(engine().deltaTime()));
        // The input that woke it comes after the rest; a change from outside the world (another
        // tab's settings) that ended the rest leaves the time away out of game time.
        if (away > ordinary && engine().mayRest()) engine().rest(away - ordinary);
        lastStep_ = start - ordinary * 1000;
    }
    if (!sdl_.pumpEvents()) {
        end();
        return;
    }
    // A lost WebGL context comes back empty, if at all: the game goes on on a fresh canvas,
    // through WebGL again or the 2D path.
    if (mz_web_output_lost()) sdl_.remakeOutput([] { mz_web_new_canvas(); });
    // A hidden page, or one whose game the page has paused (a phone on its side), stands still.
    if (!sdl_.visible() || mz_web_paused()) {
        lastStep_ = start;
        return;
    }
    const SdlRenderer::Stats before = sdl_.renderer().stats();
    const bool held = sdl_.renderer().holding();
    if (held) {
        // The frame waits for its pictures; the game waits with it.
        sdl_.redraw();
        lastStep_ = start;
    } else {
        const float dt = static_cast<float>(std::clamp((start - lastStep_) / 1000, 0.0, 1.0 / 3));
        lastStep_ = start;
        if (!turn_(dt) || !sdl_.running()) {
            end();
            return;
        }
    }
    const double own = emscripten_get_now();
    ahead_.scene(engine().activeScene());
    if (ahead_.changed()) sdl_.renderer().wish(ahead_.wishes(engine().pictures().generation()));
    int slices = 0;
    bool more = true;
    while (emscripten_get_now() - start < options_.frameBudgetMs && (more = between_ && between_()))
        ++slices;
    // A frame that is waiting for its own pictures paints nothing else.
    const double left = options_.frameBudgetMs - (emscripten_get_now() - start);
    bool aheadLeft = true;
    if (!more && !sdl_.renderer().holding() && left > 0) {
        // Counted as a slice when there was something to paint.
        const long long was = sdl_.renderer().stats().picturesPaintedAhead;
        aheadLeft = sdl_.renderer().paintAhead(engine().pictures(), left);
        if (aheadLeft || sdl_.renderer().stats().picturesPaintedAhead != was) ++slices;
    }
    const SdlRenderer::Stats& after = sdl_.renderer().stats();
    const long long ahead = after.picturesPaintedAhead - before.picturesPaintedAhead;
    mz_web_frame(start, own, emscripten_get_now(), held ? 1 : 0,
                 static_cast<int>(after.picturesRasterised - before.picturesRasterised - ahead),
                 static_cast<int>(after.textsRendered - before.textsRendered), slices,
                 static_cast<int>(ahead), static_cast<double>(sdl_.renderer().cachedBytes()));
    if (options_.rests && !more && !aheadLeft && engine().atRest()) sleep(emscripten_get_now());
}

void WebApp::end() {
    over_ = true;
    emscripten_cancel_main_loop();
    if (ended_) ended_();
}

}  // namespace mz
