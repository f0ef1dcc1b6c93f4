// The game in a window; its command line is WindowOptions (app/runner/Options.h). With a script,
// the window plays it as mazzetti-headless would (same commands, same exit status), drawing every
// frame, and the program ends with the script.
#include <SDL.h>
#include <cairo.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "app/runner/Monkey.h"
#include "app/runner/Options.h"
#include "app/runner/ScriptRunner.h"
#include "app/runner/ScriptedHost.h"
#include "app/runner/SdlHooks.h"
#include "app/runner/SettingsFile.h"
#include "content/Contenuto.h"
#include "platform/sdl/Drawing.h"
#include "platform/sdl/SdlApp.h"
#include "screens/Formato.h"
#include "table/NomiFigure.h"
#include "table/NomiScene.h"
#include "table/PartitaScelta.h"

namespace {

// MZ_STARTUP_TIMES=1 prints how long each step of the start took, to see where it goes.
class StartupTimes {
  public:
    StartupTimes() : on_(std::getenv("MZ_STARTUP_TIMES") != nullptr) {}
    void mark(const char* what) {
        if (!on_) return;
        const auto now = std::chrono::steady_clock::now();
        std::cerr << "start-up: " << what << " "
                  << std::chrono::duration<double, std::milli>(now - last_).count() << " ms\n";
        last_ = now;
    }

  private:
    bool on_;
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

void printFirstFrameClock() {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    std::cerr << "first frame at " << ns.count() << "\n";
}

std::uint32_t clockSeed() {
    const auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
    const auto t = static_cast<std::uint64_t>(ticks);
    return static_cast<std::uint32_t>(t ^ (t >> 32));
}

using Superficie = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// The window wears the icon of the menu entry, painted by the same painter rather than read from
// the installed file, so that a game run from its build folder has it too. In straight alpha, as
// SDL wants it.
Superficie dipingiIcona() {
    constexpr int lato = 64;
    mz::PictureLibrary pictures;
    mz::registraArte(pictures);
    Superficie s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, lato, lato),
                 cairo_surface_destroy);
    if (const mz::PictureLibrary::Painter* painter = pictures.find(mz::figure::icona)) {
        cairo_t* cr = cairo_create(s.get());
        (*painter)(cr, lato, lato);
        cairo_destroy(cr);
    }
    cairo_surface_flush(s.get());
    if (unsigned char* pixels = cairo_image_surface_get_data(s.get()))
        mz::unpremultiply(pixels, lato, lato, cairo_image_surface_get_stride(s.get()));
    return s;
}

void mettiIcona(SDL_Window* window, cairo_surface_t* s) {
    unsigned char* pixels = cairo_image_surface_get_data(s);
    if (!pixels) return;
    // Cairo's ARGB32 is a native-endian 32-bit word, as SDL's ARGB8888.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        pixels, cairo_image_surface_get_width(s), cairo_image_surface_get_height(s), 32,
        cairo_image_surface_get_stride(s), SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

// What the player keeps is in the store: once it is closed, the program leaves at once. Taking
// SDL down would wait for the mixer's thread to finish its buffer, and the process's own exit
// for any sound still being made on its threads; neither result is wanted any more.
[[noreturn]] void leave(mz::SdlApp& app, std::unique_ptr<mz::KeyValueStore>& store,
                        StartupTimes& times, int status) {
    app.endGame();
    store.reset();
    times.mark("closing");
    std::cout.flush();
    std::cerr.flush();
    std::_Exit(status);
}

}  // namespace

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // Large buffers (a picture being painted, a piece of music being made) are mapped and given
    // back when freed. glibc would otherwise raise its threshold after the first such free and
    // keep later ones in the heap, where the pages stay with the process. The threads that make
    // sounds and paint pictures share two heaps rather than one each, for the same reason.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_ARENA_MAX, 2);
#endif
    // The statistics show the player's decimal separator.
    mz::usaSeparatoreDiSistema();
    StartupTimes times;
    const mz::ParsedWindowOptions parsed =
        mz::parseWindowOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::cerr << "mazzetti: " << parsed.error << "\n" << mz::windowUsage();
        return 2;
    }
    const mz::WindowOptions& args = parsed.options;
    if (args.shared.help) {
        std::cout << mz::windowUsage();
        return 0;
    }
    if (args.shared.version) {
        std::cout << "mazzetti " << mz::version() << "\n";
        return 0;
    }
    const bool scripted = !args.script.empty();

    std::ifstream script;
    if (scripted) {
        if (const std::string wrong = mz::ScriptRunner::openScript(args.script, script);
            !wrong.empty()) {
            std::cerr << wrong << "\n";
            return mz::ScriptRunner::kScriptFault;
        }
    }

    // The player who gave the window a file that is not the game's still gets a game.
    std::unique_ptr<mz::KeyValueStore> store =
        mz::openSettings(args.shared.store, std::cerr, mz::ForeignSettings::PlayWithoutSaving);

    // The sounds take longer to make than SDL takes to open the window: start them first, on
    // their own threads, and hand them to the engine once it exists.
    mz::AudioLibrary sounds;
    mz::registraSuoni(sounds);
    // So are the fonts of the painted titles; the future waits for it at the latest on exit.
    auto caratteri = std::async(std::launch::async, mz::preparaCaratteri);
    // And the window's icon (a few milliseconds that the first frame need not wait for).
    auto icona = std::async(std::launch::async, dipingiIcona);
    times.mark("sound synthesis started");

    try {
        mz::SdlHost system;
        mz::ScriptedHost host(system, std::cerr);
        host.clock = args.shared.clock;
        if (args.shared.offline) host.online = false;
        mz::SdlApp::Options options;
        if (scripted) options.host = &host;
        // The player's window fits the display; a script or a run of so many frames (a test, a
        // measurement) keeps the reference size, so that what it shows does not hang on the
        // display it ran on.
        options.fitDisplay = !scripted && args.frames < 0;
        // MZ_FIRST_FRAME_CLOCK=1: the wall clock when the first frame is on screen, for
        // scripts/bench to set against the moment it started the program.
        if (std::getenv("MZ_FIRST_FRAME_CLOCK")) options.firstPresent = printFirstFrameClock;
        times.mark("hosts");
        mz::SdlApp app(*store, options);
        times.mark(app.softwareRendering() ? "window, software renderer and sound device"
                                           : "window, GPU renderer and sound device");
        mettiIcona(app.window(), icona.get().get());
        times.mark("icon");
        mz::Engine& engine = app.engine();
#ifdef NDEBUG
        // A player's build tells of a missing picture or sound and plays on.
        engine.setUnknownNames(mz::Engine::UnknownNames::Log);
#endif
        try {
            mz::registraContenuto(engine, sounds);
            times.mark("content");
        } catch (const std::exception& e) {
            // The content itself is broken: the headless runner's status for a game fault.
            std::cerr << "mazzetti: " << e.what() << "\n";
            return scripted ? mz::ScriptRunner::kGameFault : 1;
        }
        // A script replays the same game every time unless it asks for another.
        engine.random().seed(args.shared.seed ? *args.shared.seed : scripted ? 1 : clockSeed());
        if (args.shared.deal) mz::PartitaScelta::chiedi(engine, *args.shared.deal);

        std::string scene = args.scene;
        if (scene.empty() && !scripted)
            scene = engine.hasScene(mz::scene::Splash) ? mz::scene::Splash : mz::scene::Prova;
        if (!scene.empty() && !engine.hasScene(scene)) {
            std::cerr << "mazzetti: there is no scene " << mz::shown(scene) << "\n";
            return 2;
        }
        if (scripted) {
            // As headless: a dump lists the sounds and addresses since the last one.
            engine.setRecordEvents(true);
            if (!scene.empty()) engine.loadSceneNow(scene);
            mz::SdlHooks hooks(app, host);
            mz::ScriptRunner runner(engine, hooks, std::cout);
            const int status = runner.run(script, std::cerr);
            if (status != mz::ScriptRunner::kOk) leave(app, store, times, status);
        } else {
            engine.loadSceneNow(scene);
            times.mark("first scene");
            app.run(args.frames);
            times.mark("frames");
        }
        if (!args.screenshot.empty() && !app.screenshot(args.screenshot))
            leave(app, store, times, 1);
        times.mark("screenshot");
        leave(app, store, times, 0);
    } catch (const std::exception& e) {
        std::cerr << "mazzetti: " << e.what() << "\n";
        return 1;
    }
    times.mark("shutting down");
    return 0;
}
