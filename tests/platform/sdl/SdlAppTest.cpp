#include <gtest/gtest.h>

#include <SDL.h>
#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/MemoryStore.h"
#include "platform/sdl/SdlApp.h"

namespace mz {
namespace {

// The window program on SDL's dummy video and audio drivers: a real window object, no screen.
class SdlAppDummy : public testing::Test {
  protected:
    // The driver variables must be set before the app is built, because SDL reads them when it
    // starts up. A constructor that throws skips the test rather than failing it.
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        try {
            app = std::make_unique<SdlApp>(store);
        } catch (const std::exception& e) {
            GTEST_SKIP() << "no dummy window: " << e.what();
        }
        Engine& e = app->engine();
        GameObject* plate = e.create("Piatto");
        plate->setPosition({0, 0, 0});
        plate->add<Sprite>(Picture{"piatto"}, Vec2{2, 2});
        e.pictures().add("piatto", [](cairo_t* cr, double, double) {
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_paint(cr);
        });
        GameObject* button = e.create("Bottone");
        button->setPosition({270, 100, 0});  // near the bottom of the screen
        button->add<UiButton>([this] { ++clicks; }, Vec2{200, 80});
    }
    // Runs after a skipped SetUp as well, when app is still null and the reset does nothing.
    void TearDown() override { app.reset(); }

    static void push(SDL_Event e) { SDL_PushEvent(&e); }
    // x and y are window pixels counted from the top left. Motion and button events use different
    // members of the SDL_Event union, so only the one matching the type is filled in.
    static void mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = which;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = button;
            e.button.which = which;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        }
        push(e);
    }
    // Touch positions are fractions of the window from its top left, not pixels: 0.25 across a
    // window 540 wide is 135.
    static void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        push(e);
    }
    // A fixed step keeps the tests independent of the machine's speed; the result is false once
    // the loop should end.
    bool frame() { return app->frame(1.0f / 60); }

    MemoryStore store;
    std::unique_ptr<SdlApp> app;
    int clicks = 0;
};

TEST_F(SdlAppDummy, TheEngineScreenIsTheRenderersOutput) {
    EXPECT_EQ(app->engine().screenWidth(), 540);
    EXPECT_EQ(app->engine().screenHeight(), 960);
    app->resize(600, 800);
    frame();
    EXPECT_EQ(app->engine().screenWidth(), 600);
    EXPECT_EQ(app->engine().screenHeight(), 800);
    EXPECT_EQ(app->engine().camera().screenHeight, 800);
}

TEST_F(SdlAppDummy, AWindowResizedDuringASceneShowsItLetterboxedUntilTheNextScene) {
    Engine& e = app->engine();
    std::vector<std::pair<int, int>> built;
    // The builder notes the screen size each time it runs, so the last entry in built tells which
    // size the current scene was laid out for.
    e.registerScene("Quadro", [this, &built](Engine& en) {
        built.push_back({en.screenWidth(), en.screenHeight()});
        GameObject* b = en.create("Bottone");
        b->setPosition({en.screenWidth() / 2.0f, 100, 0});
        b->add<UiButton>([this] { ++clicks; }, Vec2{200, 80});
    });
    e.loadSceneNow("Quadro");
    ASSERT_EQ(built.back(), std::make_pair(540, 960));

    // The person at the window makes it half as wide: the scene keeps its size, shown at half
    // size with bars above and below.
    SDL_SetWindowSize(app->window(), 270, 960);
    frame();
    ASSERT_EQ(app->engine().screenWidth(), 540);
    ASSERT_EQ(app->engine().screenHeight(), 960);
    // The scale is the smaller of 270/540 and 960/960, so 0.5. The scene is then 480 pixels high
    // in a window of 960, which leaves (960 - 480) / 2 = 240 for each bar.
    const Letterbox b = app->letterbox();
    ASSERT_FLOAT_EQ(b.scale, 0.5f);
    EXPECT_FLOAT_EQ(b.top, 240);
    EXPECT_FLOAT_EQ(app->renderer().letterbox().top, 240);
    // The button, 100 pixels above the scene's bottom, is 50 above the lower bar.
    mouse(SDL_MOUSEBUTTONDOWN, 135, 720 - 50);
    frame();
    EXPECT_TRUE(e.pointerIsDown());
    // Window pixel 135 has its centre at 135.5, and 135.5 / 0.5 = 271. Downwards, (670.5 - 240) /
    // 0.5 = 861 from the top of the scene, which is 99 from its bottom.
    EXPECT_NEAR(e.pointerPosition().x, 271, 0.01f);
    EXPECT_NEAR(e.pointerPosition().y, 99, 0.01f);
    mouse(SDL_MOUSEBUTTONUP, 135, 720 - 50);
    frame();
    EXPECT_EQ(clicks, 1);
    // A press in a bar goes nowhere, and neither does its release.
    mouse(SDL_MOUSEBUTTONDOWN, 135, 100);
    frame();
    EXPECT_FALSE(e.pointerIsDown());
    mouse(SDL_MOUSEBUTTONUP, 135, 100);
    // 0.9 of 960 is 864, below the scene's lower edge at 240 + 480 = 720.
    finger(SDL_FINGERDOWN, 3, 0.5f, 0.9f);  // in the lower bar
    frame();
    EXPECT_FALSE(e.pointerIsDown());
    finger(SDL_FINGERUP, 3, 0.5f, 0.9f);
    // A tap on the button.
    finger(SDL_FINGERDOWN, 4, 0.5f, 670.0f / 960);
    // Press and release arrive in the same frame and must still make a click. Touches have no half
    // pixel added: (670 - 240) / 0.5 = 860 from the top, exactly the button's height of 100.
    finger(SDL_FINGERUP, 4, 0.5f, 670.0f / 960);
    frame();
    EXPECT_EQ(clicks, 2);

    // The next scene is laid out for the window as it now is, and fills it.
    e.loadScene("Quadro");
    // loadScene, unlike loadSceneNow, waits for a frame, so the builder runs here and sees the new
    // window size.
    frame();
    EXPECT_EQ(built.back(), std::make_pair(270, 960));
    EXPECT_EQ(app->engine().camera().screenWidth, 270);
    EXPECT_TRUE(app->letterbox().exact());
    // With no bars and no scaling, the pixel's centre is 960 - 859.5 = 100.5 from the bottom, on
    // the button now placed at x = 135.
    mouse(SDL_MOUSEBUTTONDOWN, 135, 859);
    mouse(SDL_MOUSEBUTTONUP, 135, 859);
    frame();
    EXPECT_EQ(clicks, 3);
}

TEST_F(SdlAppDummy, TheLeftMouseButtonIsThePointerWithYFromTheBottom) {
    Engine& e = app->engine();
    mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
    ASSERT_TRUE(frame());
    EXPECT_TRUE(e.pointerIsDown());
    // The pointer is put at the centre of the pixel, hence the extra half in both directions.
    EXPECT_NEAR(e.pointerPosition().x, 100.5f, 0.01f);
    EXPECT_NEAR(e.pointerPosition().y, 960 - 200.5f, 0.01f);
    mouse(SDL_MOUSEMOTION, 150, 250);
    frame();
    EXPECT_NEAR(e.pointerPosition().y, 960 - 250.5f, 0.01f);
    mouse(SDL_MOUSEBUTTONUP, 150, 250);
    frame();
    EXPECT_FALSE(e.pointerIsDown());

    // Other buttons, and the mouse events SDL makes up from touches, are not the pointer.
    mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT);
    mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
    frame();
    EXPECT_FALSE(e.pointerIsDown());

    // A click on the button near the bottom of the window.
    mouse(SDL_MOUSEBUTTONDOWN, 270, 860);
    // The release is two pixels away from the press, yet both are on the button, so it counts as
    // one click.
    mouse(SDL_MOUSEBUTTONUP, 272, 862);
    frame();
    EXPECT_EQ(clicks, 1);
    // If y were not turned over, this press would land on the button and the count would rise to
    // two.
    mouse(SDL_MOUSEBUTTONDOWN, 270, 100);  // the mirror place, at the top
    mouse(SDL_MOUSEBUTTONUP, 270, 100);
    frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(SdlAppDummy, OnlyTheFirstFingerDownIsThePointer) {
    Engine& e = app->engine();
    finger(SDL_FINGERDOWN, 7, 0.25f, 0.25f);
    frame();
    ASSERT_TRUE(e.pointerIsDown());
    EXPECT_NEAR(e.pointerPosition().x, 135, 0.01f);
    EXPECT_NEAR(e.pointerPosition().y, 720, 0.01f);
    // A second finger neither takes over the pointer nor moves it while finger 7 is down.
    finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);
    finger(SDL_FINGERMOTION, 8, 0.8f, 0.8f);
    frame();
    EXPECT_NEAR(e.pointerPosition().x, 135, 0.01f);
    finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f);
    // Lifting the second finger must not release the pointer that finger 7 still holds.
    finger(SDL_FINGERUP, 8, 0.8f, 0.8f);
    frame();
    EXPECT_TRUE(e.pointerIsDown());
    EXPECT_NEAR(e.pointerPosition().x, 270, 0.01f);
    EXPECT_NEAR(e.pointerPosition().y, 480, 0.01f);
    // This release is over the button, 96 from the bottom, but its press began elsewhere. The
    // count of one after the later tap shows that it made no click.
    finger(SDL_FINGERUP, 7, 0.5f, 0.9f);
    frame();
    EXPECT_FALSE(e.pointerIsDown());
    // A tap on the button.
    finger(SDL_FINGERDOWN, 9, 0.5f, 1 - 100.0f / 960);
    finger(SDL_FINGERUP, 9, 0.5f, 1 - 100.0f / 960);
    frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(SdlAppDummy, TheLoopEndsWhenTheEngineOrTheWindowSaysSo) {
    EXPECT_TRUE(frame());
    SDL_Event q{};
    q.type = SDL_QUIT;
    push(q);
    // The quit event is handled within this frame, which already reports the end.
    EXPECT_FALSE(frame());
    EXPECT_FALSE(app->running());
}

TEST_F(SdlAppDummy, QuitFromTheGameEndsTheLoop) {
    EXPECT_TRUE(frame());
    app->engine().quit();
    // Quitting from the engine shows at once, without a frame to carry it.
    EXPECT_FALSE(app->running());
    app->run();  // returns at once
    EXPECT_FALSE(frame());
}

TEST_F(SdlAppDummy, RunStepsTheGivenNumberOfFrames) {
    const long long before = app->engine().frameNumber();
    app->run(5);
    EXPECT_EQ(app->engine().frameNumber(), before + 5);
    EXPECT_GT(app->engine().gameTime(), 0);
    // An upper bound rather than an exact time, since run measures real time and a slow machine
    // may reach the cap of 5 × 1/3 s.
    EXPECT_LE(app->engine().gameTime(), 5.0 / 3.0);  // each frame capped at a third of a second
}

TEST_F(SdlAppDummy, AHiddenWindowIsNotDrawnButAScriptStillSteps) {
    frame();
    const long long drawn = app->renderer().stats().quadsDrawn;
    // Something must have been drawn before hiding, or an unchanged count below would prove
    // nothing.
    EXPECT_GT(drawn, 0);
    SDL_Event hide{};
    hide.type = SDL_WINDOWEVENT;
    hide.window.event = SDL_WINDOWEVENT_MINIMIZED;
    push(hide);
    const long long frames = app->engine().frameNumber();
    // The minimise event is taken in before this frame draws, so even the first of the two adds no
    // quads.
    frame();
    frame();
    EXPECT_FALSE(app->visible());
    EXPECT_EQ(app->engine().frameNumber(), frames + 2);
    EXPECT_EQ(app->renderer().stats().quadsDrawn, drawn);
    hide.window.event = SDL_WINDOWEVENT_RESTORED;
    push(hide);
    frame();
    EXPECT_GT(app->renderer().stats().quadsDrawn, drawn);
}

TEST_F(SdlAppDummy, ScreenshotIsWrittenAtTheScreensSize) {
    frame();
    const auto path =
        std::filesystem::temp_directory_path() / ("mz-app-" + std::to_string(getpid()) + ".png");
    ASSERT_TRUE(app->screenshot(path.string()));
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png), 540);
    EXPECT_EQ(cairo_image_surface_get_height(png), 960);
    cairo_surface_destroy(png);
    std::filesystem::remove(path);
}

// The dummy video driver has only SDL's software renderer: the window draws with it, in part.
TEST_F(SdlAppDummy, WithoutAGpuTheWindowDrawsWithTheSoftwareRendererInPart) {
    EXPECT_TRUE(app->softwareRendering());
    EXPECT_TRUE(app->renderer().retained());
    frame();
    // Half a unit is less than the plate's width of 2, so its old and new places overlap. The
    // frame has a change to draw, but only in part of the window.
    app->engine().find("Piatto")->setPosition({0.5f, 0, 0});
    frame();
    EXPECT_TRUE(app->renderer().drewLastFrame());
    EXPECT_FALSE(app->renderer().damage().empty());
    EXPECT_GT(app->renderer().stats().framesDrawnInPart, 0);
}

// The ordinary loop, run(), which rests while the engine does: on SDL's dummy driver, and on a
// real X server (ctest's mazzetti_window_rest runs these under Xvfb with the x11 driver), where
// a resting loop really sleeps in the server's socket. Events come from SDL's timer thread, as
// a window's do from outside; the bounds on frames are far from what a loop stepping every frame
// would run (30 a second at least), whatever the machine's load.
class Ticchettio final : public BehaviourOf<Ticchettio> {
  public:
    static constexpr const char* kTypeName = "Ticchettio";
    static const SequenceTable<Ticchettio>& sequences() {
        static const SequenceTable<Ticchettio> t{{"Sveglia", &Ticchettio::Sveglia}};
        return t;
    }
    int daMuovere = 0;  // frames it still moves for
    int aggiornamenti = 0;
    double svegliato = -1;
    void onUpdate() override {
        ++aggiornamenti;
        if (daMuovere > 0) {
            --daMuovere;
            object().translate({0.01f, 0, 0});
        }
    }
    bool still() const override { return daMuovere == 0; }
    Sequence Sveglia() {
        co_await wait(0.25);
        svegliato = ctx().gameTime();
        ctx().quit();
    }
};

class SdlAppRest : public testing::Test {
  protected:
    void SetUp() override {
        // A real server's driver when the test is run so; SDL's dummy one otherwise.
        if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        try {
            app = std::make_unique<SdlApp>(store);
        } catch (const std::exception& e) {
            GTEST_SKIP() << "no window: " << e.what();
        }
        Engine& e = app->engine();
        GameObject* plate = e.create("Piatto");
        plate->add<Sprite>(Picture{"piatto"}, Vec2{2, 2});
        e.pictures().add("piatto", [](cairo_t* cr, double, double) {
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_paint(cr);
        });
        tic = plate->add<Ticchettio>();
        GameObject* button = e.create("Bottone");
        button->setPosition({270, 100, 0});
        button->add<UiButton>(
            [this] {
                ++clicks;
                app->engine().quit();
            },
            Vec2{200, 80});
    }
    void TearDown() override {
        for (SDL_TimerID t : timers) SDL_RemoveTimer(t);
        app.reset();
    }
    // Pushes `e` from SDL's timer thread after `ms`.
    void later(Uint32 ms, SDL_Event e) {
        pending.push_back(std::make_unique<SDL_Event>(e));
        timers.push_back(SDL_AddTimer(
            ms,
            [](Uint32, void* p) -> Uint32 {
                SDL_PushEvent(static_cast<SDL_Event*>(p));
                return 0;
            },
            pending.back().get()));
    }
    static SDL_Event quitEvent() {
        SDL_Event q{};
        q.type = SDL_QUIT;
        return q;
    }
    // The loop until it ends, or a safety net pushes a quit after `ms`.
    long long runFor(Uint32 ms) {
        later(ms, quitEvent());
        const long long before = app->engine().frameNumber();
        app->run();
        return app->engine().frameNumber() - before;
    }

    MemoryStore store;
    std::unique_ptr<SdlApp> app;
    Ticchettio* tic = nullptr;
    int clicks = 0;
    std::vector<std::unique_ptr<SDL_Event>> pending;
    std::vector<SDL_TimerID> timers;
};

TEST_F(SdlAppRest, AStillSceneRunsNoFramesUntilTheLoopIsWoken) {
    const long long frames = runFor(600);
    EXPECT_GE(frames, 1) << "the first frame, which draws the scene";
    EXPECT_LE(frames, 3) << "a still scene at rest for 0.6 s";
    EXPECT_TRUE(app->renderer().settled());
}

TEST_F(SdlAppRest, InputWakesItAndIsHandledInTheFrameAfter) {
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.state = SDL_PRESSED;
    down.button.x = 270;
    down.button.y = 960 - 100;
    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    up.button.state = SDL_RELEASED;
    later(300, down);
    later(320, up);
    const long long frames = runFor(5000);
    EXPECT_EQ(clicks, 1) << "the click ends the loop well before the safety net";
    EXPECT_LE(frames, 6);
    // Game time kept up with the wall clock through the rest, with no frame as long as the rest.
    EXPECT_GE(app->engine().gameTime(), 0.3 - 0.05);
    EXPECT_LE(app->engine().deltaTime(), 1.0f / 10);
}

TEST_F(SdlAppRest, ASequencesWaitWakesItOnTime) {
    tic->startSequence("Sveglia");
    const Uint64 start = SDL_GetTicks64();
    const long long frames = runFor(5000);
    const Uint64 took = SDL_GetTicks64() - start;
    ASSERT_GE(tic->svegliato, 0) << "the wait's end quits before the safety net";
    EXPECT_GE(tic->svegliato, 0.25);
    EXPECT_GE(took, 240u) << "it slept through the wait, not past nor short of it";
    EXPECT_LE(frames, 5);
}

TEST_F(SdlAppRest, WhatMovesIsSteppedEveryFrameThenItRests) {
    tic->daMuovere = 8;
    const long long frames = runFor(800);
    EXPECT_EQ(tic->daMuovere, 0);
    EXPECT_GE(tic->aggiornamenti, 8);
    EXPECT_LE(frames, 8 + 3) << "once still, it rests";
}

// The AMD name contains "LLVM" too, so that word alone must not count as a software driver; an
// empty name is not taken for one either.
TEST(SdlRendererChoice, GlDriversThatDrawOnTheCpuAreKnownByName) {
    const struct {
        const char* name;
        bool cpu;
    } drivers[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa swrast", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"", false},
    };
    for (const auto& d : drivers) EXPECT_EQ(isSoftwareRasteriser(d.name), d.cpu) << d.name;
}

#ifdef __linux__
TEST(SdlRendererChoice, AGpuIsThereWhenARenderNodeCanBeOpenedAndMesaIsNotToldOtherwise) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("mz-dri-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const char* before = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    // Copied because the text getenv points to may not survive the changes to the variable below.
    const std::string kept = before ? before : "";
    unsetenv("LIBGL_ALWAYS_SOFTWARE");
    EXPECT_FALSE(gpuDevicePresent(dir.c_str())) << "no node";
    // Plain files stand in for device nodes: the name and being able to open it are enough for the
    // check.
    std::ofstream(dir / "card0").put('x');
    EXPECT_FALSE(gpuDevicePresent(dir.c_str())) << "a display node alone";
    std::ofstream(dir / "renderD128").put('x');
    EXPECT_TRUE(gpuDevicePresent(dir.c_str()));
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    EXPECT_FALSE(gpuDevicePresent(dir.c_str())) << "Mesa told to draw in software";
    // The value matters, not just the variable's presence: "0" leaves the GPU in use.
    setenv("LIBGL_ALWAYS_SOFTWARE", "0", 1);
    EXPECT_TRUE(gpuDevicePresent(dir.c_str()));
    // A variable that was unset is unset again rather than left empty, so later tests in this
    // process find the environment as it was.
    if (before)
        setenv("LIBGL_ALWAYS_SOFTWARE", kept.c_str(), 1);
    else
        unsetenv("LIBGL_ALWAYS_SOFTWARE");
    std::filesystem::remove_all(dir);
}
#endif

}  // namespace
}  // namespace mz
