/*
 * Plays short scripts in a real `SdlApp` on dummy drivers and checks what they do to the engine,
 * the window and the files written. `FakeHost` plays the operating system, and `ScriptedHost`
 * wraps it, answering in its place wherever a script has fixed a value. `ScriptRunner` reads the
 * lines and drives the app through `SdlHooks`, so the three are built in the order app, hooks,
 * runner and taken down in reverse. The first test needs no window: it puts the wrapped host
 * directly under an engine with headless audio.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <cairo.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/runner/ScriptRunner.h"
#include "app/runner/ScriptedHost.h"
#include "app/runner/SdlHooks.h"
#include "content/Contenuto.h"
#include "platform/MemoryStore.h"
#include "platform/headless/HeadlessHost.h"

namespace mz {
namespace {

namespace fs = std::filesystem;

// The operating system underneath, as a test sees it.
class FakeHost final : public Host {
  public:
    // Plain fields, so a test can change the system's answer between two calls; the lists and
    // counters below record requests without carrying them out.
    LocalTime clock{12, 34};
    bool online = true;
    std::vector<std::string> opened;
    int quits = 0;
    LocalTime localTime() override { return clock; }
    bool networkReachable() override { return online; }
    void openAddress(const std::string& a) override { opened.push_back(a); }
    void quit() override { ++quits; }
};

TEST(WindowScriptedHost, FixesWhatTheScriptAsksAndPassesTheRestThrough) {
    FakeHost system;
    std::ostringstream log;
    ScriptedHost host(system, log);
    HeadlessAudio audio;
    MemoryStore store;
    Engine e(host, audio, store);

    EXPECT_TRUE(e.networkReachable());
    EXPECT_EQ(e.localTime().hour, 12);
    system.online = false;
    system.clock = {23, 59};
    EXPECT_FALSE(e.networkReachable());  // unset: the real host answers
    EXPECT_EQ(e.localTime().minute, 59);

    // The system still says offline and 23:59, so being online at 7:05 can only come from the
    // script's values.
    host.online = true;
    host.clock = LocalTime{7, 5};
    EXPECT_TRUE(e.networkReachable());
    EXPECT_EQ(e.localTime().hour, 7);
    EXPECT_EQ(e.localTime().minute, 5);
    system.online = true;
    // The opposite case: a fixed false is a value too and does not fall back to the system's true.
    host.online = false;
    EXPECT_FALSE(e.networkReachable());

    // A replay names the address but never hands it to the system; quitting does reach it.
    e.openAddress("https://mazzetti.example.org/privacy");
    EXPECT_TRUE(system.opened.empty());
    EXPECT_NE(log.str().find("https://mazzetti.example.org/privacy"), std::string::npos);
    e.quit();
    EXPECT_EQ(system.quits, 1);
}

// A script played in a window on SDL's dummy drivers: a real SdlApp, no screen.
class WindowHooks : public testing::Test {
  protected:
    void SetUp() override {
        // SDL reads these when its video and audio start, so they must be set before the app is
        // created. The last argument replaces a value already in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        SdlApp::Options options;
        options.host = &host;
        try {
            app = std::make_unique<SdlApp>(store, options);
        } catch (const std::exception& e) {
            // Leaves SetUp and skips the test body, but TearDown still runs, with the hooks and
            // the runner still null.
            GTEST_SKIP() << "no dummy window: " << e.what();
        }
        registraContenuto(app->engine());
        hooks = std::make_unique<SdlHooks>(*app, host);
        runner = std::make_unique<ScriptRunner>(app->engine(), *hooks, out);
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folder.
        dir = fs::temp_directory_path() /
              ("mz_window_hooks_" + std::to_string(::getpid()) + "_" +
               std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        runner.reset();
        hooks.reset();
        app.reset();
        fs::remove_all(dir);
    }
    // Runs a script and returns the runner's status, 0 when all went well. Errors are cleared
    // first, so the text belongs to this script alone. The app and the runner stay the same within
    // a test, so scene, window size and frame count carry over from one call to the next.
    int play(const std::string& script) {
        std::istringstream in(script);
        errors.str("");
        return runner->run(in, errors);
    }
    // Gives -1 by -1 for an unreadable file, which no expected size can match. Cairo returns a
    // surface in an error state and not null, so it is destroyed in both cases.
    static std::pair<int, int> pngSize(const fs::path& p) {
        cairo_surface_t* s = cairo_image_surface_create_from_png(p.string().c_str());
        std::pair<int, int> size{-1, -1};
        if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS)
            size = {cairo_image_surface_get_width(s), cairo_image_surface_get_height(s)};
        cairo_surface_destroy(s);
        return size;
    }

    // Order matters: the scripted host is built on `system` and `log`, and the app uses `store`
    // and `host`, so each is declared before what depends on it.
    FakeHost system;
    std::ostringstream log;
    ScriptedHost host{system, log};
    MemoryStore store;
    std::unique_ptr<SdlApp> app;
    std::unique_ptr<SdlHooks> hooks;
    std::ostringstream out, errors;
    std::unique_ptr<ScriptRunner> runner;
    fs::path dir;
};

TEST_F(WindowHooks, FramesLastTheScriptsTimeAndAreDrawn) {
    ASSERT_EQ(play("load Menu\n"), 0) << errors.str();
    const double start = app->engine().gameTime();
    const long long quads = app->renderer().stats().quadsDrawn;
    // However long the machine takes, four frames of half a second are two seconds of game.
    ASSERT_EQ(play("run 2 0.5\n"), 0) << errors.str();
    // 0.5 has an exact binary form, so four steps add up to 2 without rounding.
    EXPECT_DOUBLE_EQ(app->engine().gameTime() - start, 2.0);
    // One frame comes from the load and four from the run.
    EXPECT_EQ(runner->framesStepped(), 1 + 4);
    EXPECT_GT(app->renderer().stats().quadsDrawn, quads);
}

TEST_F(WindowHooks, ScreenshotsHaveTheSizeTheScriptSet) {
    const fs::path small = dir / "piccola.png", big = dir / "grande.png";
    // Each picture is taken after a frame at its new size: the load brings one, and `frames 1`
    // brings the other.
    ASSERT_EQ(play("size 270 480\nload Menu\nscreenshot " + small.string() +
                   "\nsize 600 800\nframes 1\nscreenshot " + big.string() + "\n"),
              0)
        << errors.str();
    EXPECT_EQ(pngSize(small), std::make_pair(270, 480));
    EXPECT_EQ(pngSize(big), std::make_pair(600, 800));
    EXPECT_EQ(app->engine().screenWidth(), 600);
    EXPECT_EQ(app->engine().screenHeight(), 800);

    // A picture that cannot be written is the script's fault, with its line.
    EXPECT_EQ(play("frames 1\nscreenshot " + (dir / "no" / "such" / "x.png").string() + "\n"),
              ScriptRunner::kScriptFault);
    // `rfind` from position 0 finds the text only at the very start, so this is a "begins with"
    // test. The screenshot is the script's second line.
    EXPECT_EQ(errors.str().rfind("line 2: screenshot: cannot write", 0), 0u) << errors.str();
}

TEST_F(WindowHooks, OfflineAndOnlineReachTheGame) {
    system.online = true;
    // The system says the opposite of the script each time, so the answer cannot come from it by
    // chance.
    ASSERT_EQ(play("offline\n"), 0);
    EXPECT_FALSE(app->engine().networkReachable());
    system.online = false;
    ASSERT_EQ(play("online\n"), 0);
    EXPECT_TRUE(app->engine().networkReachable());
}

TEST_F(WindowHooks, TheScriptIsTheOnlyPointerAndKeyboard) {
    ASSERT_EQ(play("load Menu\n"), 0);
    // Someone clicks in the window while the script plays: the click must not count.
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.x = 270;
    e.button.y = 400;
    SDL_PushEvent(&e);
    // Or presses Escape: the menu must not quit.
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    k.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&k);
    // Over a second of game passes, so that a quit or a press with a delayed effect would show
    // too.
    ASSERT_EQ(play("frames 2\nrun 1.1\n"), 0);
    EXPECT_FALSE(app->engine().pointerIsDown());
    EXPECT_FALSE(app->engine().keyboardInUse());
    EXPECT_FALSE(app->engine().quitRequested());
    // The counterpart: the script's own press does arrive, so the checks above did not pass merely
    // because input was dead.
    ASSERT_EQ(play("press 0 0\n"), 0);
    EXPECT_TRUE(app->engine().pointerIsDown());
}

TEST_F(WindowHooks, ClosingTheWindowEndsTheScriptCleanly) {
    ASSERT_EQ(play("load Menu\nframes 3\n"), 0);
    const long long before = runner->framesStepped();
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    // Two hundred frames and a click are asked for after the close. The script still returns 0: a
    // closed window is an ending, not a script fault.
    EXPECT_EQ(play("frames 100\nclick Gioca\nframes 100\n"), 0) << errors.str();
    EXPECT_TRUE(app->engine().quitRequested());
    // The frame that found the window closed did not step; none after it did either.
    EXPECT_LE(runner->framesStepped() - before, 1);
}

}  // namespace
}  // namespace mz
