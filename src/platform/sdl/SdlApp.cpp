#include "SdlApp.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#if defined(__linux__) && !defined(__ANDROID__)
#include <unistd.h>
#endif

namespace mz {

bool isSoftwareRasteriser(std::string_view glRenderer) {
    std::string name(glRenderer);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (name.find(cpu) != std::string::npos) return true;
    return false;
}

bool gpuDevicePresent([[maybe_unused]] const char* dri) {
#if defined(__linux__) && !defined(__ANDROID__)
    if (const char* forced = std::getenv("LIBGL_ALWAYS_SOFTWARE");
        forced && *forced && std::string_view(forced) != "0" && std::string_view(forced) != "false")
        return false;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dri, error))
        if (entry.path().filename().string().rfind("renderD", 0) == 0 &&
            access(entry.path().c_str(), R_OK | W_OK) == 0)
            return true;
    return false;
#else
    return true;
#endif
}

namespace {

// The GL driver's own name, for a renderer that draws through GL (its context is current).
std::string glRendererName(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
        std::string_view(info.name).rfind("opengl", 0) != 0)
        return {};
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned kGlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

// SDL's GPU renderer where there is a GPU to draw with, its software renderer otherwise. A
// renderer asked for by name (SDL_RENDER_DRIVER) is SDL's to pick.
SDL_Renderer* createRenderer(SDL_Window* window, bool& software) {
    const bool asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
    if (asked || gpuDevicePresent()) {
        SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        if (r && !asked && isSoftwareRasteriser(glRendererName(r))) {
            SDL_DestroyRenderer(r);
            r = nullptr;
        }
        if (r) {
            SDL_RendererInfo info{};
            software = SDL_GetRendererInfo(r, &info) == 0 && info.name &&
                       std::string_view(info.name) == "software";
            return r;
        }
    }
    // Straight into the window's shared-memory image: otherwise SDL makes the window's surface
    // through a GL texture, which costs a GL context (a tenth of a second with llvmpipe).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    software = true;
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace

SdlApp::SdlLibrary::SdlLibrary() {
    // A phone's Back button comes to the game as a key, the screen's way back, instead of
    // leaving the app behind the player's back.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // The game takes no typed text, so X's table of compose sequences is of no use to it, and
    // reading it (half a megabyte under a UTF-8 locale) took a fifth of the time to the first
    // frame. Only while SDL starts: what the game opens later (a browser) keeps the player's.
    const bool composing = std::getenv("XCOMPOSEFILE") != nullptr;
    if (!composing) setenv("XCOMPOSEFILE", "/dev/null", 1);
    const int started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
    if (!composing) unsetenv("XCOMPOSEFILE");
    if (started != 0) throw std::runtime_error(std::string("SDL cannot start: ") + SDL_GetError());
}

SdlApp::SdlLibrary::~SdlLibrary() {
    SDL_Quit();
}

std::optional<Key> keyFromSdl(const SDL_Keysym& key, bool repeat) {
    struct ByPlace {
        SDL_Scancode scancode;
        Key key;
    };
    static constexpr ByPlace kByPlace[] = {
        {SDL_SCANCODE_1, Key::Digit1},     {SDL_SCANCODE_2, Key::Digit2},
        {SDL_SCANCODE_3, Key::Digit3},     {SDL_SCANCODE_4, Key::Digit4},
        {SDL_SCANCODE_KP_1, Key::Digit1},  {SDL_SCANCODE_KP_2, Key::Digit2},
        {SDL_SCANCODE_KP_3, Key::Digit3},  {SDL_SCANCODE_KP_4, Key::Digit4},
        {SDL_SCANCODE_AC_BACK, Key::Back},
    };
    struct ByLabel {
        SDL_Keycode sym;
        Key key;
    };
    static constexpr ByLabel kByLabel[] = {
        {SDLK_ESCAPE, Key::Back}, {SDLK_AC_BACK, Key::Back}, {SDLK_TAB, Key::Tab},
        {SDLK_UP, Key::Up},       {SDLK_DOWN, Key::Down},    {SDLK_LEFT, Key::Left},
        {SDLK_RIGHT, Key::Right}, {SDLK_RETURN, Key::Enter}, {SDLK_KP_ENTER, Key::Enter},
        {SDLK_SPACE, Key::Space}, {SDLK_d, Key::D},          {SDLK_r, Key::R},
        {SDLK_u, Key::U},         {SDLK_h, Key::H},
    };
    std::optional<Key> k;
    for (const ByPlace& p : kByPlace)
        if (key.scancode == p.scancode) k = p.key;
    for (const ByLabel& l : kByLabel)
        if (!k && key.sym == l.sym) k = l.key;
    if (k == Key::Tab && (key.mod & KMOD_SHIFT)) k = Key::BackTab;
    const bool moves = k == Key::Tab || k == Key::BackTab || k == Key::Up || k == Key::Down ||
                       k == Key::Left || k == Key::Right;
    if (repeat && !moves) return std::nullopt;
    return k;
}

WindowSize firstWindowSize(int usableWidth, int usableHeight, int decorationsWidth,
                           int decorationsHeight) {
    // Never smaller than this, however little room the display has.
    constexpr int kMinWidth = 90, kMinHeight = 160;
    const long long w = std::max(usableWidth - decorationsWidth, kMinWidth);
    const long long h = std::max(usableHeight - decorationsHeight, kMinHeight);
    // 540 x 960 is 9 x 16: the tallest that fits, then the width of that height.
    const long long height = std::min(h, w * 16 / 9);
    return {static_cast<int>(std::max<long long>(height * 9 / 16, kMinWidth)),
            static_cast<int>(std::max<long long>(height, kMinHeight))};
}

SdlApp::SdlApp(KeyValueStore& store, const Options& options) {
    int width = options.width, height = options.height;
    if (options.fitDisplay) {
        // The window opens centred on the first display; its frame is not known yet.
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
            fitted_ = firstWindowSize(usable.w, usable.h, 0, 0);
            width = fitted_.width;
            height = fitted_.height;
            fitting_ = true;
            fitUntil_ = SDL_GetTicks() + 3000;
        }
    }
    windowFlags_ = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, width, height, windowFlags_);
    if (!window_) throw std::runtime_error(std::string("no window: ") + SDL_GetError());
    showFrame_ = options.showFrame;
    if (!makeRenderer()) {
        SDL_DestroyWindow(window_);
        throw std::runtime_error(std::string("no renderer: ") + SDL_GetError());
    }
    renderer_ = std::make_unique<SdlRenderer>(sdlRenderer_, frame_, backBufferKept());
    engine_ = std::make_unique<Engine>(options.host ? *options.host : host_, audio_, store);
    firstPresent_ = options.firstPresent;
    engine_->setRenderer(renderer_.get());
    updateScreenSize(true);
    // Some window managers have framed it by now.
    if (fitting_) fitDecorations();
}

SdlApp::~SdlApp() {
    // The mixer plays straight out of the engine's clips: silence it before they go.
    audio_.haltAll();
    engine_.reset();
    renderer_.reset();
    SDL_DestroyRenderer(sdlRenderer_);
    if (frame_) SDL_FreeSurface(frame_);
    SDL_DestroyWindow(window_);
}

bool SdlApp::makeRenderer() {
    if (!showFrame_) {
        sdlRenderer_ = createRenderer(window_, software_);
        return sdlRenderer_ != nullptr;
    }
    sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    software_ = sdlRenderer_ == nullptr;
    if (sdlRenderer_) return true;
    // The window's own software surface is as large as the window in screen coordinates, not
    // in pixels: the frame is drawn at the pixels' size here and shown by the backend.
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window_, &w, &h);
    frame_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 1), std::max(h, 1), 32,
                                            SDL_PIXELFORMAT_RGBA32);
    sdlRenderer_ = frame_ ? SDL_CreateSoftwareRenderer(frame_) : nullptr;
    return sdlRenderer_ != nullptr;
}

bool SdlApp::backBufferKept() const {
    // A GL driver that draws on the processor (llvmpipe, softpipe, swrast: only when asked for
    // by name) copies its back buffer to the window at each present rather than swapping it, so
    // the back buffer keeps its pixels, as the software renderer's surface does: frames are
    // drawn there in part too. Where a GPU draws, its back buffer is not kept.
    return !software_ && isSoftwareRasteriser(glRendererName(sdlRenderer_));
}

void SdlApp::resizeFrame() {
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window_, &w, &h);
    if (w <= 0 || h <= 0 || (w == frame_->w && h == frame_->h)) return;
    SDL_Surface* next = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = next ? SDL_CreateSoftwareRenderer(next) : nullptr;
    if (!r) {
        if (next) SDL_FreeSurface(next);
        return;
    }
    renderer_->setOutput(r, next);
    SDL_DestroyRenderer(sdlRenderer_);
    SDL_FreeSurface(frame_);
    sdlRenderer_ = r;
    frame_ = next;
}

void SdlApp::remakeOutput(const std::function<void()>& between) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    std::string title = SDL_GetWindowTitle(window_);
    renderer_->setOutput(nullptr);
    SDL_DestroyRenderer(sdlRenderer_);
    sdlRenderer_ = nullptr;
    if (frame_) SDL_FreeSurface(frame_);
    frame_ = nullptr;
    SDL_DestroyWindow(window_);
    if (between) between();
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               windowFlags_);
    if (!window_ || !makeRenderer())
        throw std::runtime_error(std::string("no window or renderer again: ") + SDL_GetError());
    renderer_->setOutput(sdlRenderer_, frame_, backBufferKept());
    // A press under way is let go where it was, as a finger lifted.
    if (mouseDown_ || fingerDown_) {
        mouseDown_ = fingerDown_ = false;
        engine_->pointerReleased(engine_->pointerPosition());
    }
    updateScreenSize(false);
}

void SdlApp::endGame() {
    audio_.haltAll();
    engine_.reset();
}

bool SdlApp::running() const {
    return !quitEvent_ && !host_.quitAsked() && engine_ && !engine_->quitRequested();
}

void SdlApp::updateScreenSize(bool now) {
    if (frame_) resizeFrame();
    SDL_GetWindowSize(window_, &windowW_, &windowH_);
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(sdlRenderer_, &w, &h) != 0 || w <= 0 || h <= 0) return;
    outputW_ = w;
    outputH_ = h;
    // A scene is laid out in pixels when it is built: changing the size under it would leave its
    // buttons and panels misplaced, so it is letterboxed until the next scene instead.
    if (now || engine_->activeScene().empty()) engine_->setScreenSize(w, h);
    // Also when the size is unchanged: it cancels an older request.
    engine_->requestScreenSize(w, h);
}

void SdlApp::fitDecorations() {
    int top = 0, left = 0, bottom = 0, right = 0;
    const bool known = SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0 &&
                       (top > 0 || left > 0 || bottom > 0 || right > 0);
    if (!known) {
        // A window without a frame (no window manager, or one that does not say) keeps its size.
        if (SDL_TICKS_PASSED(SDL_GetTicks(), fitUntil_)) fitting_ = false;
        return;
    }
    fitting_ = false;
    const int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return;
    const WindowSize size = firstWindowSize(usable.w, usable.h, left + right, top + bottom);
    if (size.width == fitted_.width && size.height == fitted_.height) return;
    fitted_ = size;
    SDL_SetWindowSize(window_, size.width, size.height);
    // Centred with its frame in the usable area; the position is that of the inside.
    SDL_SetWindowPosition(window_, usable.x + left + (usable.w - left - right - size.width) / 2,
                          usable.y + top + (usable.h - top - bottom - size.height) / 2);
    updateScreenSize(false);
}

void SdlApp::resize(int width, int height) {
    SDL_SetWindowSize(window_, width, height);
    updateScreenSize(true);
}

Letterbox SdlApp::letterbox() const {
    return Letterbox::fit(engine_->screenWidth(), engine_->screenHeight(), outputW_, outputH_);
}

bool SdlApp::fromWindow(int x, int y, Vec2& at) const {
    // On a high-density screen the window's coordinates are fewer than its pixels.
    const float sx = windowW_ > 0 ? static_cast<float>(outputW_) / windowW_ : 1;
    const float sy = windowH_ > 0 ? static_cast<float>(outputH_) / windowH_ : 1;
    return letterbox().toScene({(x + 0.5f) * sx, (y + 0.5f) * sy}, at);
}

bool SdlApp::fromTouch(float x, float y, Vec2& at) const {
    return letterbox().toScene({x * outputW_, y * outputH_}, at);
}

void SdlApp::handle(const SDL_Event& e) {
    Engine& engine = *engine_;
    Vec2 at{0, 0};
    switch (e.type) {
        case SDL_QUIT:
            quitEvent_ = true;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // Another size than the game's first (the player's, the window manager's):
                    // it is theirs to keep.
                    if (fitting_ &&
                        (e.window.data1 != fitted_.width || e.window.data2 != fitted_.height))
                        fitting_ = false;
                    updateScreenSize(false);
                    renderer_->invalidate();
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    renderer_->invalidate();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    visible_ = false;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    visible_ = true;
                    renderer_->invalidate();
                    updateScreenSize(false);
                    break;
                default:
                    break;
            }
            break;
        // Mouse events that SDL makes up from touches are ignored: the finger events carry them.
        // A press in a letterbox bar reaches nothing; a held pointer is followed anywhere.
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                fingerDown_)
                break;
            if (!fromWindow(e.button.x, e.button.y, at)) break;
            mouseDown_ = true;
            engine.pointerPressed(at);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            fromWindow(e.motion.x, e.motion.y, at);
            engine.pointerMoved(at);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                !mouseDown_)
                break;
            mouseDown_ = false;
            fromWindow(e.button.x, e.button.y, at);
            engine.pointerReleased(at);
            break;
        case SDL_KEYDOWN:
            if (const auto key = keyFromSdl(e.key.keysym, e.key.repeat != 0))
                engine.keyPressed(*key);
            break;
        // One pointer: the first finger down, until it lifts.
        case SDL_FINGERDOWN:
            if (fingerDown_ || mouseDown_) break;
            if (!fromTouch(e.tfinger.x, e.tfinger.y, at)) break;
            fingerDown_ = true;
            finger_ = e.tfinger.fingerId;
            engine.pointerPressed(at);
            break;
        case SDL_FINGERMOTION:
            if (!fingerDown_ || e.tfinger.fingerId != finger_) break;
            fromTouch(e.tfinger.x, e.tfinger.y, at);
            engine.pointerMoved(at);
            break;
        case SDL_FINGERUP:
            if (!fingerDown_ || e.tfinger.fingerId != finger_) break;
            fingerDown_ = false;
            fromTouch(e.tfinger.x, e.tfinger.y, at);
            engine.pointerReleased(at);
            break;
        default:
            break;
    }
}

bool SdlApp::pumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    if (fitting_) fitDecorations();
    return running();
}

void SdlApp::stepAndPresent(float dt) {
    // A hidden window is not drawn, but game time still passes when a script asks for it.
    engine_->setRenderer(visible_ ? renderer_.get() : nullptr);
    engine_->step(dt);
    engine_->setRenderer(renderer_.get());
    present();
}

void SdlApp::redraw() {
    if (!visible_) return;
    renderer_->draw(*engine_);
    present();
}

void SdlApp::present() {
    // Nothing changed on screen: the window keeps showing the last frame it was given.
    if (visible_ && renderer_->drewLastFrame()) {
        const std::vector<SDL_Rect>& damage = renderer_->damage();
        if (frame_) {
            SDL_RenderFlush(sdlRenderer_);
            showFrame_(*frame_, damage);
        } else if (software_ && !damage.empty()) {
            // Drawn in part: only those regions of the window's image are sent to the screen.
            SDL_RenderFlush(sdlRenderer_);
            SDL_UpdateWindowSurfaceRects(window_, damage.data(), static_cast<int>(damage.size()));
        } else {
            SDL_RenderPresent(sdlRenderer_);
        }
        if (firstPresent_) {
            auto call = std::move(firstPresent_);
            firstPresent_ = nullptr;
            call();
        }
    }
}

bool SdlApp::frame(float dt) {
    if (!pumpEvents()) return false;
    stepAndPresent(dt);
    return running();
}

void SdlApp::run(long long maxFrames) {
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    Uint64 deadline = last;
    long long frames = 0;
    // A run of so many frames (a test, a measurement) steps every one of them.
    const bool mayRest = maxFrames < 0;
    while (maxFrames < 0 || frames < maxFrames) {
        if (!pumpEvents()) break;
        if (!visible_) {
            // Asleep until something happens; the time away is not game time.
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, 250)) handle(e);
            last = deadline = SDL_GetPerformanceCounter();
            continue;
        }
        if (mayRest && engine_->atRest()) {
            // No frame until something can change: an event, or the next sequence's time, which
            // is as far from the last frame's start as it is from its game time.
            const double wake = engine_->restsUntil() - engine_->gameTime();
            const double fromLast = (SDL_GetPerformanceCounter() - last) / ticksPerSecond;
            int ms = -1;
            if (std::isfinite(wake))
                ms = static_cast<int>(std::clamp(std::ceil((wake - fromLast) * 1000), 0.0, 1e9));
            // While the window manager may still frame the window, look again now and then.
            if (fitting_ && (ms < 0 || ms > 50)) ms = 50;
            // And the sound device closes once it has been quiet a while.
            if (const int quiet = audio_.quiet(); quiet >= 0 && (ms < 0 || quiet < ms)) ms = quiet;
            if (ms != 0) {
                SDL_Event e;
                const bool woken = SDL_WaitEventTimeout(&e, ms) != 0;
                const Uint64 woke = SDL_GetPerformanceCounter();
                const int fps = engine_->targetFrameRate();
                const double away = (woke - last) / ticksPerSecond;
                // The frame after the rest is an ordinary one; the rest of the time passed
                // without frames, as the skipped ones would have changed nothing.
                const double frame =
                    std::min(away, fps > 0 ? 1.0 / fps : static_cast<double>(engine_->deltaTime()));
                // Unless what changed outside the world while it waited ended the rest: then
                // the time away is not game time, as when the window is hidden.
                if (engine_->mayRest()) engine_->rest(away - frame);
                last = woke - static_cast<Uint64>(frame * ticksPerSecond);
                deadline = woke;
                if (woken) handle(e);
                continue;
            }
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        const float dt = static_cast<float>(std::min((now - last) / ticksPerSecond, 1.0 / 3.0));
        last = now;
        stepAndPresent(dt);
        ++frames;
        if (!running()) break;
        if (maxFrames >= 0 && frames >= maxFrames) break;  // no pacing sleep after the last one

        const int fps = engine_->targetFrameRate();
        if (fps <= 0) continue;
        const auto period = static_cast<Uint64>(ticksPerSecond / fps);
        deadline += period;
        const Uint64 after = SDL_GetPerformanceCounter();
        if (after >= deadline) {
            // Late: start counting again from now rather than rushing to catch up.
            if (after - deadline > period) deadline = after;
            continue;
        }
        const auto ms =
            static_cast<Uint32>((deadline - after) * 1000 / static_cast<Uint64>(ticksPerSecond));
        if (ms > 0) SDL_Delay(ms);
    }
}

bool SdlApp::screenshot(const std::string& pngPath) {
    renderer_->invalidate();
    renderer_->draw(*engine_);
    return renderer_->saveScreenshot(pngPath);
}

}  // namespace mz
