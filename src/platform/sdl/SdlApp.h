#pragma once
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "SdlAudio.h"
#include "SdlHost.h"
#include "SdlRenderer.h"
#include "platform/Engine.h"

namespace mz {

// The game's key for a key pressed in the window, if it is one the game uses. Letters go by what
// the key says (D is D on any layout), digits by where they are (the row above the letters, whose
// keys need Shift for a digit on some layouts, and the keypad). A held key repeats only where that
// helps: the Tab and arrow keys that move the focus.
std::optional<Key> keyFromSdl(const SDL_Keysym& key, bool repeat);

// The window's first size: the game's portrait shape (540 x 960), as large as fits in the
// display's usable area less the window's decorations, in screen coordinates.
struct WindowSize {
    int width, height;
};
WindowSize firstWindowSize(int usableWidth, int usableHeight, int decorationsWidth,
                           int decorationsHeight);

// The game in a window: SDL, the window, sound, and an engine wired to them.
//
// Two ways to drive it: run() is the ordinary loop (real frame times, paced to the engine's target
// frame rate, asleep while the window is hidden or the game at rest); a script runner calls
// pumpEvents() and stepAndPresent(dt) itself, frame by frame, with the times it chooses.
class SdlApp {
  public:
    struct Options {
        int width = 540;  // window size in screen coordinates
        int height = 960;
        // Instead of the size above, the first window fits the display (firstWindowSize): for the
        // player's game, whose display is not known beforehand; scripts and tests keep theirs.
        bool fitDisplay = false;
        std::string title = "Mazzetti";
        // The operating system as the engine sees it; null for the app's own SdlHost. A script
        // runner passes a wrapper that can fix the clock and the network. Must outlive the app.
        Host* host = nullptr;
        // Called once, right after the first frame is on screen (start-up measurements).
        std::function<void()> firstPresent;
        // For a backend whose window cannot show a software renderer's frame at its size in
        // pixels (a browser page without WebGL): where there is no GPU renderer, frames are drawn
        // into a surface of the window's size in pixels, made anew when that size changes, and
        // this shows each drawn frame, with the regions drawn (all of it when empty).
        std::function<void(const SDL_Surface& frame, const std::vector<SDL_Rect>& drawn)> showFrame;
    };
    // Throws std::runtime_error when SDL or the window cannot start.
    SdlApp(KeyValueStore& store, const Options& options);
    explicit SdlApp(KeyValueStore& store) : SdlApp(store, Options{}) {}
    ~SdlApp();
    SdlApp(const SdlApp&) = delete;
    SdlApp& operator=(const SdlApp&) = delete;

    Engine& engine() { return *engine_; }
    SdlRenderer& renderer() { return *renderer_; }
    SdlAudio& audio() { return audio_; }

    // Handles the pending window and input events; false once the app should end.
    bool pumpEvents();
    // One frame: the engine steps by dt (and draws, when the window is visible), then presents.
    void stepAndPresent(float dt);
    // Draws the scene again as it stands, without a step, and presents it: for a frame the
    // renderer held back while its pictures were being painted (SdlRenderer::setPaintBudget).
    void redraw();
    // pumpEvents() then, if still running, stepAndPresent(dt); false once the app should end.
    bool frame(float dt);
    // The ordinary loop until quit, which runs no frames while the engine is at rest (see AT REST
    // in Engine.h); or, when `maxFrames` is not negative, that many frames, each one stepped.
    void run(long long maxFrames = -1);
    // The end of the game, as the program leaves: the sounds stop and the engine goes (its
    // behaviours' last writes reach the store), and nothing else is taken down. The program
    // then exits without waiting for SDL, the mixer's thread or sounds still being made; the
    // operating system closes the window with the process.
    void endGame();

    bool running() const;
    bool visible() const { return visible_; }
    // Sets the window's size (screen coordinates) as the program's own choice of screen, for a
    // script or a test: the engine's screen takes the new size at once. When the person at the
    // window resizes it instead, a scene already on screen keeps the size it was laid out for and
    // is shown letterboxed; the next scene is built at the window's size.
    void resize(int width, int height);
    SDL_Window* window() { return window_; }
    // Whether the window is drawn by SDL's software renderer (chosen where GL would draw on the
    // CPU anyway), which lets a frame show only the regions it drew again.
    bool softwareRendering() const { return software_; }
    // How the scene on screen is fitted to the window's pixels.
    Letterbox letterbox() const;
    // Draws the current state again and writes it as a PNG.
    bool screenshot(const std::string& pngPath);
    // Makes the window and its renderer anew, keeping the engine and its scene, for a window
    // whose drawing was lost (a browser's WebGL context): `between` runs once the old window is
    // gone (a page puts a fresh canvas in its place). A pointer held meanwhile is let go.
    void remakeOutput(const std::function<void()>& between);

  private:
    // Reads the window's size; `now`: the engine's screen takes it at once, otherwise from the
    // next scene on (at once all the same while no scene has been built).
    void updateScreenSize(bool now);
    // Window coordinates and touch positions (0 to 1) to engine pixels (origin bottom left);
    // false when the point lies in a letterbox bar.
    bool fromWindow(int x, int y, Vec2& at) const;
    bool fromTouch(float x, float y, Vec2& at) const;
    void handle(const SDL_Event& e);
    // Shows what the renderer drew last, if it drew.
    void present();
    // Once the window manager has framed the window, shrinks it so that the frame fits too.
    void fitDecorations();
    // The window's renderer (and the frame drawn for showFrame, where it is used); false if none.
    bool makeRenderer();
    // The frame drawn for showFrame, at the window's size in pixels again.
    void resizeFrame();
    // Whether the GL renderer's back buffer keeps its pixels from one present to the next.
    bool backBufferKept() const;

    // Declared in the order they must come up (and go down in reverse).
    struct SdlLibrary {
        SdlLibrary();
        ~SdlLibrary();
    } sdl_;
    SdlHost host_;
    SdlAudio audio_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    std::unique_ptr<Engine> engine_;

    bool quitEvent_ = false;
    bool visible_ = true;
    bool mouseDown_ = false;
    bool fingerDown_ = false;
    SDL_FingerID finger_ = 0;
    int outputW_ = 0, outputH_ = 0;
    int windowW_ = 0, windowH_ = 0;
    // The first size still waits for the window's decorations to be known, until this tick.
    bool fitting_ = false;
    Uint32 fitUntil_ = 0;
    WindowSize fitted_{0, 0};
    std::function<void()> firstPresent_;
    bool software_ = false;
    std::function<void(const SDL_Surface&, const std::vector<SDL_Rect>&)> showFrame_;
    SDL_Surface* frame_ = nullptr;  // what the software renderer draws into, for showFrame_
    Uint32 windowFlags_ = 0;
};

// Whether a GL driver, by the name it gives (GL_RENDERER), draws on the CPU: Mesa's llvmpipe,
// softpipe and swrast. Where the only GL is one of these, SDL's own software renderer draws the
// same pictures for much less.
bool isSoftwareRasteriser(std::string_view glRenderer);
// Whether a GPU can be reached for GL: on Linux, an openable render node in `dri` (and
// LIBGL_ALWAYS_SOFTWARE unset); elsewhere taken as yes, and the driver's name decides.
bool gpuDevicePresent(const char* dri = "/dev/dri");

}  // namespace mz
