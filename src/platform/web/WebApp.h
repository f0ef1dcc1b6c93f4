#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/sdl/PaintAhead.h"
#include "platform/sdl/SdlApp.h"

namespace mz {

// The game in a browser page: the SDL window on the page's canvas, drawn at the device's pixel
// ratio, and the loop the browser runs once a frame. The page has one thread, which the browser
// needs back after every frame, so a frame must stay short: new pictures are painted within a
// budget, a frame whose pictures are not all painted is held on screen until they are (game time
// stands still meanwhile), and other work waiting to be done goes into the time a frame leaves:
// first the work given to run(), then painting ahead the pictures the game will likely show next.
// A hidden page does nothing (the browser runs no frames for it); time spent hidden or held is
// not game time.
// When the engine is at rest and no work waits between frames, the page asks the browser for no
// more frames (see AT REST in Engine.h) until an event reaches SDL (input, a resize, the page
// hidden or shown), the next sequence's wait ends, the sound is due to sleep (SdlAudio::quiet),
// or the page calls wake(); the time it slept passes as a rest.
class WebApp {
  public:
    struct Options {
        // The engine's view of the system; must outlive the app.
        Host* host = nullptr;
        // How long a frame may spend painting new pictures.
        double paintBudgetMs = 20;
        // How much of a frame the work between frames may fill, counted from its start.
        double frameBudgetMs = 10;
        // Called once, when the first frame is on the canvas.
        std::function<void()> firstPresent;
        // Pictures always shown at one size together (a deck), painted ahead as one.
        std::vector<std::vector<std::string>> pictureSets;
        // Sleeps while at rest; a script, whose frames last what it says, never does.
        bool rests = true;
    };
    // One frame's own work, with the frame's length in seconds (a third of a second at most):
    // steps the game (through sdl()), or plays a turn of a script. False once the page's work is
    // over.
    using Turn = std::function<bool(float dt)>;
    // A slice of the work between frames (a few milliseconds at most); false once none is left.
    using Slice = std::function<bool()>;

    // Throws std::runtime_error when SDL or the canvas cannot start.
    WebApp(KeyValueStore& store, const Options& options);

    SdlApp& sdl() { return sdl_; }
    Engine& engine() { return sdl_.engine(); }

    // Hands the loop to the browser and does not return: `turn` runs once a frame, `between`
    // in what time the frame leaves, and `ended` once, when a turn says the work is over or the
    // game quits. Whatever main() made stays alive.
    void run(Turn turn, Slice between, std::function<void()> ended);
    // Frames again from the next one the browser gives, if the page was resting.
    void wake();
    bool resting() const { return resting_; }

  private:
    static void frameThunk(void* self);
    static void timerThunk(void* self);
    static int eventThunk(void* self, SDL_Event* e);
    void frame();
    void end();
    // No more frames until woken (see above).
    void sleep(double now);

    SdlApp sdl_;
    Options options_;
    PaintAhead ahead_;
    Turn turn_;
    Slice between_;
    std::function<void()> ended_;
    double lastStep_ = 0;  // ms, the browser's clock
    bool over_ = false;
    bool resting_ = false;
    bool woken_ = false;  // the next frame comes after a rest
    long timer_ = 0;
};

}  // namespace mz
