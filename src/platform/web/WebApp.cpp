#include "WebApp.h"

#include <emscripten.h>

#include <algorithm>

namespace mz {

namespace {
SdlApp::Options sdlOptions(const WebApp::Options& o) {
    SdlApp::Options s;
    s.host = o.host;
    s.firstPresent = o.firstPresent;
    return s;
}

// When each frame began, ended its own work and ended, for the page's frame figures
// (web/pagina.js).
EM_JS(void, mz_web_frame, (double start, double own, double end, int held),
      { Module.mzPagina.fotogramma(start, own, end, held); });
}  // namespace

WebApp::WebApp(KeyValueStore& store, const Options& options)
    : sdl_(store, sdlOptions(options)), options_(options) {
    sdl_.renderer().setPaintBudget(options.paintBudgetMs);
}

void WebApp::run(Turn turn, Slice between, std::function<void()> ended) {
    turn_ = std::move(turn);
    between_ = std::move(between);
    ended_ = std::move(ended);
    lastStep_ = emscripten_get_now();
    // 0 frames a second: the browser's own pace (requestAnimationFrame), which stops in a
    // hidden page. 1: main()'s objects stay, as it never returns.
    emscripten_set_main_loop_arg(frameThunk, this, 0, 1);
}

void WebApp::frameThunk(void* self) {
    static_cast<WebApp*>(self)->frame();
}

void WebApp::frame() {
    if (over_) return;
    const double start = emscripten_get_now();
    if (!sdl_.pumpEvents()) {
        end();
        return;
    }
    if (!sdl_.visible()) {
        lastStep_ = start;
        return;
    }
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
    while (emscripten_get_now() - start < options_.frameBudgetMs && between_ && between_()) {
    }
    mz_web_frame(start, own, emscripten_get_now(), held ? 1 : 0);
}

void WebApp::end() {
    over_ = true;
    emscripten_cancel_main_loop();
    if (ended_) ended_();
}

}  // namespace mz
