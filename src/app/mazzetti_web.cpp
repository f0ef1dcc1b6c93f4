// The game in a browser page (scripts/web builds it into build-web/). Before main() runs, the
// page (web/archivio.js) reads the store's records from the browser's IndexedDB.
//
// For tests and measurements the page also plays a script, as the window program does:
// ?script=NAME (a file of the page's own site) with &seed=N, &clock=HH:MM and &offline as the
// programs' options. ?partita=N, with or without a script, deals game N at the first table, as
// the programs' --deal does. A script plays a frame a turn, with the frame lengths it gives; its
// dumps go to the browser's console, and the page's dataset says when it has ended and how.
#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/runner/Options.h"
#include "app/runner/ScriptRunner.h"
#include "app/runner/ScriptedHost.h"
#include "content/Contenuto.h"
#include "platform/web/WebApp.h"
#include "platform/web/WebHost.h"
#include "platform/web/WebStore.h"
#include "settings/Chiavi.h"
#include "settings/Testi.h"
#include "table/Mazzo.h"
#include "table/NomiFigure.h"
#include "table/NomiOggetti.h"
#include "table/NomiScene.h"
#include "table/NumeroPartita.h"
#include "table/PartitaScelta.h"

namespace {

// Where the page puts the script it fetched.
constexpr const char* kScriptFile = "/script.txt";

// A parameter of the page's address, or nothing.
EM_JS(char*, mz_web_param, (const char* name), {
    const v = new URLSearchParams(location.search).get(UTF8ToString(name));
    if (v == null) return 0;
    const n = lengthBytesUTF8(v) + 1;
    const p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
});
EM_JS(void, mz_web_first_frame, (), { Module.mzPagina.primoFotogramma(); });
EM_JS(void, mz_web_script_ended, (int status), { Module.mzPagina.copioneFinito(status); });
EM_JS(void, mz_web_closed, (), { Module.mzPagina.chiusa(); });
EM_JS(void, mz_web_language, (const char* code),
      { Module.mzPagina.usaLingua(UTF8ToString(code)); });

std::optional<std::string> param(const char* name) {
    char* v = mz_web_param(name);
    if (!v) return std::nullopt;
    std::string s(v);
    std::free(v);
    return s;
}

std::uint32_t clockSeed() {
    const auto t =
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    return static_cast<std::uint32_t>(t ^ (t >> 32));
}

// A script in the page: each frame is drawn, and lasts the time the script gives it.
class WebHooks final : public mz::ScriptHooks {
  public:
    WebHooks(mz::SdlApp& app, mz::ScriptedHost& host) : app_(app), host_(host) {}
    void step(float dt) override {
        if (drawn) {
            app_.stepAndPresent(dt);
            return;
        }
        mz::Engine& engine = app_.engine();
        engine.setRenderer(nullptr);
        engine.step(dt);
        engine.setRenderer(&app_.renderer());
    }
    void setOnline(bool online) override { host_.online = online; }
    // As headless: the page writes no files (the browser takes the page's pictures).
    void screenshot(const std::string&) override {}
    void resize(int, int) override {
        throw mz::ScriptError("size: the page's size is the browser's");
    }

    // Whether the next frame is drawn: a test in a hurry plays several frames in one of the
    // page's and draws the last.
    bool drawn = true;

  private:
    mz::SdlApp& app_;
    mz::ScriptedHost& host_;
};

// Everything the page plays with, made once and kept for as long as the page lives (main()
// hands the loop to the browser and never returns).
struct Pagina {
    explicit Pagina(bool withScript)
        : store(std::set<std::string>(mz::chiavi::contatori.begin(), mz::chiavi::contatori.end()),
                std::cerr),
          scripted(system, std::cerr) {
        // The sounds wait to be made between frames: the page has no threads to make them on.
        mz::registraSuoni(sounds);
        mz::WebApp::Options options;
        options.host = withScript ? static_cast<mz::Host*>(&scripted) : &system;
        options.rests = !withScript;
        options.firstPresent = mz_web_first_frame;
        // A deck's faces and back lie on the table at one size: once one is painted at a size,
        // the rest of the deck can be painted ahead at it.
        for (const char* stile : mz::figure::kStili) {
            std::vector<std::string> mazzo;
            for (const std::string& c : mz::modelli::carte())
                mazzo.push_back(mz::figure::carta(stile, c));
            mazzo.push_back(mz::figure::dorso(stile));
            options.pictureSets.push_back(std::move(mazzo));
        }
        app = std::make_unique<mz::WebApp>(store, options);
        hooks = std::make_unique<WebHooks>(app->sdl(), scripted);
        runner = std::make_unique<mz::ScriptRunner>(app->engine(), *hooks, std::cout);
    }
    mz::WebStore store;
    mz::AudioLibrary sounds;
    mz::WebHost system;
    mz::ScriptedHost scripted;
    std::unique_ptr<mz::WebApp> app;
    std::unique_ptr<WebHooks> hooks;
    std::unique_ptr<mz::ScriptRunner> runner;
    std::ifstream script;
};
Pagina* pagina = nullptr;

// The page's own texts speak the game's language: told at the start and after any frame that
// changed it (the options screen writes it at once).
void linguaAllaPagina() {
    static std::optional<mz::Lingua> detta;
    const mz::Lingua lingua = mz::linguaScelta(pagina->store);
    if (detta == lingua) return;
    detta = lingua;
    mz_web_language(mz::codiceLingua(lingua));
}

}  // namespace

// For the browser's test, which taps where a player would: the scene on screen, and where a tap
// on the live object `name` lands on the canvas (the centre of a button, or of a thing on the
// table as the camera shows it), in the canvas's pixels from its top left corner. 0 when there
// is no such object.
extern "C" EMSCRIPTEN_KEEPALIVE const char* mz_web_scena() {
    return pagina && pagina->app ? pagina->app->engine().activeScene().c_str() : "";
}
// The script's line being played, 0 without a script, for the page's frame figures.
extern "C" EMSCRIPTEN_KEEPALIVE int mz_web_riga() {
    return pagina && pagina->runner ? static_cast<int>(pagina->runner->lineNumber()) : 0;
}
namespace {
// The screen box (pixels, origin bottom left) of what the object shows: its button, image or
// text box, or its sprite as the camera projects it, with those of its children.
bool riquadroDi(const mz::Engine& engine, const mz::GameObject& o, mz::Vec2& lo, mz::Vec2& hi) {
    bool trovato = false;
    auto aggiungi = [&](mz::Vec2 a, mz::Vec2 b) {
        lo = trovato ? glm::min(lo, glm::min(a, b)) : glm::min(a, b);
        hi = trovato ? glm::max(hi, glm::max(a, b)) : glm::max(a, b);
        trovato = true;
    };
    const mz::Vec3 s = glm::abs(o.lossyScale());
    const mz::Vec3 p = o.position();
    mz::Vec2 misura{0, 0};
    if (const auto* b = o.get<mz::UiButton>())
        misura = b->size;
    else if (const auto* i = o.get<mz::UiImage>())
        misura = i->size;
    else if (const auto* t = o.get<mz::UiText>())
        misura = t->size;
    if (misura.x > 0) {
        const mz::Vec2 m{misura.x * s.x / 2, misura.y * s.y / 2};
        aggiungi(mz::Vec2{p.x, p.y} - m, mz::Vec2{p.x, p.y} + m);
    } else if (const auto* sp = o.get<mz::Sprite>()) {
        const mz::Vec3 m{sp->size.x * s.x / 2, sp->size.y * s.y / 2, 0};
        const mz::Vec3 a = engine.camera().worldToScreen(p - m);
        const mz::Vec3 b = engine.camera().worldToScreen(p + m);
        aggiungi({a.x, a.y}, {b.x, b.y});
    }
    for (int i = 0; i < o.childCount(); ++i) {
        mz::Vec2 a, b;
        if (riquadroDi(engine, *o.child(i), a, b)) aggiungi(a, b);
    }
    return trovato;
}
}  // namespace

// For the browser's test: the box on the canvas (its pixels, x0 y0 x1 y1 from the top left) of
// what the object `name` shows, found live or waiting inactive among the scene's roots (the end
// panels); 0 when there is none.
extern "C" EMSCRIPTEN_KEEPALIVE int mz_web_riquadro(const char* name, float* box) {
    if (!pagina || !pagina->app) return 0;
    const mz::Engine& engine = pagina->app->engine();
    const mz::GameObject* o = engine.find(name);
    for (const auto& r : engine.roots())
        if (!o && r->name() == name) o = r.get();
    mz::Vec2 lo, hi;
    if (!o || !riquadroDi(engine, *o, lo, hi)) return 0;
    const auto& view = pagina->app->sdl().letterbox();
    const mz::Vec2 a = view.toOutput(lo), b = view.toOutput(hi);
    box[0] = std::min(a.x, b.x);
    box[1] = std::min(a.y, b.y);
    box[2] = std::max(a.x, b.x);
    box[3] = std::max(a.y, b.y);
    return 1;
}

// The deal number of the table on screen, for the page's share control; 0 off the table.
extern "C" EMSCRIPTEN_KEEPALIVE int mz_web_partita() {
    if (!pagina || !pagina->app) return 0;
    const mz::Engine& engine = pagina->app->engine();
    if (engine.activeScene() != mz::scene::Gioco) return 0;
    const mz::GameObject* o = engine.find(mz::oggetti::Mazzo);
    const auto* m = o ? o->get<mz::Mazzo>() : nullptr;
    return m ? m->numero : 0;
}
// The browser's Back (Android's gesture, the history's button), which the page hands to the
// game: the screen's own way back, as Escape.
extern "C" EMSCRIPTEN_KEEPALIVE void mz_web_indietro() {
    if (!pagina || !pagina->app) return;
    pagina->app->engine().keyPressed(mz::Key::Back);
    // Input handed to the engine itself, not through SDL's queue: a resting page looks again.
    pagina->app->wake();
}
// For the page's own code, when something the game reads changed outside it (a copy of the store
// that failed): a resting page runs frames again.
extern "C" EMSCRIPTEN_KEEPALIVE void mz_web_sveglia() {
    if (pagina && pagina->app) pagina->app->wake();
}
extern "C" EMSCRIPTEN_KEEPALIVE int mz_web_dove(const char* name, float* xy) {
    if (!pagina || !pagina->app) return 0;
    const mz::Engine& engine = pagina->app->engine();
    const mz::GameObject* o = engine.find(name);
    if (!o) return 0;
    // The interface lies in screen pixels; the table's things are seen through the camera.
    const mz::Vec3 p = o->position();
    const mz::Vec3 screen = o->get<mz::UiButton>() || o->get<mz::UiImage>() || o->get<mz::UiText>()
                                ? p
                                : engine.camera().worldToScreen(p);
    const mz::Vec2 at = pagina->app->sdl().letterbox().toOutput({screen.x, screen.y});
    xy[0] = at.x;
    xy[1] = at.y;
    return 1;
}

int main() {
    // What the page's address asks for.
    const std::optional<std::string> script = param("script");
    std::optional<std::uint32_t> seed;
    if (const auto s = param("seed")) {
        if (const auto n = mz::parseInteger(*s, 0, UINT32_MAX))
            seed = static_cast<std::uint32_t>(*n);
        else
            std::cerr << "mazzetti: seed " << mz::shown(*s) << " is not a whole number\n";
    }
    try {
        pagina = new Pagina(script.has_value());
    } catch (const std::exception& e) {
        std::cerr << "mazzetti: " << e.what() << "\n";
        return 1;
    }
    Pagina& p = *pagina;
    if (const auto c = param("clock")) {
        p.scripted.clock = mz::parseClock(*c);
        if (!p.scripted.clock)
            std::cerr << "mazzetti: clock " << mz::shown(*c) << " is not HH:MM\n";
    }
    if (param("offline")) p.scripted.online = false;

    mz::Engine& engine = p.app->engine();
#ifdef NDEBUG
    // A player's build tells of a missing picture or sound and plays on.
    engine.setUnknownNames(mz::Engine::UnknownNames::Log);
#endif
    mz::registraContenuto(engine, p.sounds);
    engine.random().seed(seed ? *seed : script ? 1 : clockSeed());
    if (const auto n = param("partita")) {
        if (const auto numero = mz::parseInteger(*n, mz::partita::kPrimo, mz::partita::kUltimo))
            mz::PartitaScelta::chiedi(engine, static_cast<std::int32_t>(*numero));
        else
            std::cerr << "mazzetti: " << mz::shown(*n) << " is not a deal number\n";
    }

    mz::WebApp::Turn turn;
    std::function<void()> ended;
    if (script) {
        // As in the window program: a dump lists the sounds and addresses since the last one.
        engine.setRecordEvents(true);
        if (!mz::ScriptRunner::openScript(kScriptFile, p.script).empty()) {
            std::cerr << "mazzetti: cannot read the script " << mz::shown(*script) << "\n";
            mz_web_script_ended(mz::ScriptRunner::kScriptFault);
            return mz::ScriptRunner::kScriptFault;
        }
        p.runner->begin(p.script, std::cerr);
        // &passi=N: N of the script's frames in one of the page's, the last of them drawn, for a
        // test in a hurry (the browser draws a frame for as long as the game does its work).
        static int passi = 1;
        if (const auto n = param("passi"))
            passi = static_cast<int>(mz::parseInteger(*n, 1, 100).value_or(1));
        turn = [](float) {
            for (int i = 0; i < passi; ++i) {
                pagina->hooks->drawn = i == passi - 1;
                const bool avanti =
                    pagina->runner->turn() && !pagina->app->engine().quitRequested();
                linguaAllaPagina();
                if (!avanti) return false;
            }
            return true;
        };
        ended = [] {
            pagina->app->sdl().endGame();
            mz_web_script_ended(pagina->runner->status());
        };
    } else {
        engine.loadSceneNow(mz::scene::Splash);
        turn = [](float dt) {
            pagina->app->sdl().stepAndPresent(dt);
            linguaAllaPagina();
            return true;
        };
        // "Esci": what the player keeps is saved as the engine goes; a page cannot close its
        // tab, so it says the game is closed.
        ended = [] {
            pagina->app->sdl().endGame();
            mz_web_closed();
        };
    }
    linguaAllaPagina();
    p.app->run(
        turn, [] { return pagina->app->engine().audioLibrary().prepareSome(); }, ended);
    return 0;
}
