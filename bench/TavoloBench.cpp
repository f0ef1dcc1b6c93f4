// The table without a window: how fast the bot plays whole games, and what one update-only frame
// costs at the table's busiest moments (a deal, a four going, a gather) against the same engine
// stepping a scene with nothing in it. bench/RESULTS.md has the figures and how to get them again.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/runner/Bot.h"
#include "content/Contenuto.h"
#include "platform/Engine.h"
#include "platform/MemoryStore.h"
#include "platform/headless/HeadlessHost.h"
#include "table/Carta.h"
#include "table/Difficolta.h"
#include "table/GestoreGioco.h"
#include "table/Mazzo.h"
#include "table/NomiOggetti.h"
#include "table/NomiScene.h"
#include "table/Riavvolgi.h"

namespace {

constexpr float kDt = 1.0f / 60;

// Whole games by the bot, at 60 frames a second of game time, each run on a fresh engine with all
// the content (sound synthesis included, as `mazzetti-headless --bot` does). game_s_per_wall_s
// is the game time simulated per second of wall-clock time.
void BM_BotGames(benchmark::State& state) {
    mz::BotOptions o;
    o.games = static_cast<int>(state.range(0));
    o.dt = kDt;
    double gameSeconds = 0, wallSeconds = 0;
    for (auto _ : state) {
        std::ostringstream out;
        const auto t0 = std::chrono::steady_clock::now();
        const int status = mz::runBot(o, out);
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (status != 0) {
            state.SkipWithError(("the bot failed: " + out.str()).c_str());
            return;
        }
        // The summary line: "games N won W lost L violations V frames F".
        const std::string s = out.str();
        const auto at = s.rfind(" frames ");
        if (at == std::string::npos) {
            state.SkipWithError("no frame count in the bot's summary");
            return;
        }
        gameSeconds += std::stod(s.substr(at + 8)) * kDt;
        ++o.seed;  // another deal every time
    }
    state.counters["game_s_per_wall_s"] = gameSeconds / wallSeconds;
    state.counters["game_s_per_game"] =
        benchmark::Counter(gameSeconds / o.games, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BotGames)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();

// The table scene on a headless engine with all the content, with the helpers the table's tests
// use (tests/table/TavoloFixture.h) to lay out piles and play the pointer.
class Tavolo {
  public:
    Tavolo() : engine_(host_, audio_, store_) {
        mz::registraContenuto(engine_);
        // An empty scene on the same engine: the floor under every table frame.
        engine_.registerScene("Vuota", [](mz::Engine&) {});
        mz::GameObject* d = engine_.create(mz::oggetti::Difficolta);
        d->add<mz::Difficoltà>()->giri = 4;
        engine_.keepAcrossLoads(d);
    }
    mz::Engine& e() { return engine_; }

    void apri() {
        engine_.random().seed(7);
        engine_.loadSceneNow(mz::scene::Gioco);
    }
    // The table after its opening deal, with the piles and the deck emptied.
    void apriVuoto() {
        apri();
        passa(3.0f);
        if (!gestore().comandi || !mazzo().finedistribuzione)
            throw std::runtime_error("the opening deal did not end");
        for (int p = 0; p < 4; ++p) {
            mz::GameObject* pl = pila(p);
            while (mz::GameObject* c = pl->lastChild()) {
                c->setParent(nullptr, true);
                engine_.destroy(c);
            }
        }
        passo();
    }
    void passo() { engine_.step(kDt); }
    void passa(float secondi) {
        const double fine = engine_.gameTime() + secondi - 1e-6;
        while (engine_.gameTime() < fine) passo();
    }

    mz::GameObject* trova(const std::string& nome) { return engine_.find(nome); }
    mz::GameObject* pila(int p) { return trova("Mazzetto" + std::to_string(p + 1)); }
    mz::GestoreGioco& gestore() { return *trova("GestoreGioco")->get<mz::GestoreGioco>(); }
    mz::Mazzo& mazzo() { return *trova("Mazzo")->get<mz::Mazzo>(); }
    mz::Riavvolgi& riavvolgi() { return *trova("Riavvolgi")->get<mz::Riavvolgi>(); }

    // A revealed card on top of pile p, at rest, as the table keeps its piles (only the two top
    // cards drawn, only the top one pressable).
    mz::GameObject* metti(int p, const std::string& nome) {
        mz::GameObject* pl = pila(p);
        const mz::Vec3 ancora = mz::Carta::ancore()[static_cast<size_t>(p)];
        mz::GameObject* c =
            engine_.instantiate(*engine_.findTemplate(nome), ancora, mz::Quat{1, 0, 0, 0});
        if (mz::GameObject* cima = pl->lastChild()) cima->get<mz::BoxCollider>()->enabled = false;
        if (pl->childCount() >= 2) mostra(pl->child(pl->childCount() - 2), false);
        c->setParent(pl, true);
        c->get<mz::Sprite>()->enabled = true;
        c->get<mz::Sprite>()->order = pl->childCount();
        c->child(0)->get<mz::Sprite>()->enabled = true;
        auto* carta = c->get<mz::Carta>();
        carta->enabled = true;
        carta->mazzetto = p;
        carta->posizione = ancora;
        return c;
    }
    void mettiPila(int p, const std::vector<std::string>& nomi) {
        for (const auto& n : nomi) metti(p, n);
    }
    static void mostra(mz::GameObject* c, bool v) {
        c->get<mz::Sprite>()->enabled = v;
        c->child(0)->get<mz::Sprite>()->enabled = v;
    }
    mz::Vec2 schermo(mz::Vec3 mondo) const {
        const mz::Vec3 s = engine_.camera().worldToScreen({mondo.x, mondo.y, 0});
        return {s.x, s.y};
    }
    void trascina(mz::GameObject* carta, mz::Vec3 dove) {
        engine_.pointerPressed(schermo(carta->position()));
        passo();
        engine_.pointerMoved(schermo(dove));
        passo();
        carta->setPosition({dove.x, dove.y, carta->position().z});
        engine_.pointerReleased(schermo(dove));
        passo();
    }

  private:
    mz::HeadlessHost host_;
    mz::HeadlessAudio audio_;
    mz::MemoryStore store_;
    mz::Engine engine_;
};

// One moment of the table, set up again whenever `frames` frames have been measured so that
// every measured frame falls inside it.
enum class Momento { Vuota, Distribuzione, Quattro, Raccolta };

void prepara(Tavolo& t, Momento m) {
    switch (m) {
        case Momento::Vuota:
            t.e().loadSceneNow("Vuota");
            break;
        case Momento::Distribuzione:
            // The opening deal, cards in the air.
            t.apri();
            t.passa(0.5f);
            break;
        case Momento::Quattro: {
            // The fourth seven dropped on three: the four lights up, waits, and goes.
            t.apriVuoto();
            t.mettiPila(1, {"2B", "9B", "7B", "7C", "7D"});
            mz::GameObject* quarta = t.metti(2, "7S");
            t.passo();
            t.gestore().startSequence("aggiornauguali2");
            t.trascina(quarta, mz::Carta::ancore()[1]);
            if (t.gestore().comandi) throw std::runtime_error("the four did not start");
            t.passa(0.5f);
            break;
        }
        case Momento::Raccolta: {
            // The redeal button pressed with a card on every pile: the piles gather to the deck.
            t.apriVuoto();
            t.mettiPila(0, {"1B", "5C"});
            t.mettiPila(1, {"2B"});
            t.mettiPila(2, {"3B", "8D"});
            t.mettiPila(3, {"4B"});
            t.passo();
            t.mazzo().n = 0;
            t.trova("Riavvolgi")->get<mz::BoxCollider>()->enabled = true;
            t.riavvolgi().anima = true;
            const mz::Vec2 s = t.schermo(t.trova("Riavvolgi")->position());
            t.e().pointerPressed(s);
            t.e().pointerReleased(s);
            t.passa(0.3f);
            if (!t.gestore().animazione) throw std::runtime_error("the gather did not start");
            break;
        }
    }
}

void BM_TableFrame(benchmark::State& state) {
    const auto m = static_cast<Momento>(state.range(0));
    // Frames measured before the moment is set up again (half a second of game time): the four
    // and the gather both last longer than that from where they are picked up.
    constexpr int kFrames = 30;
    Tavolo t;
    prepara(t, m);
    int n = 0;
    for (auto _ : state) {
        if (++n > kFrames) {
            state.PauseTiming();
            prepara(t, m);
            n = 1;
            state.ResumeTiming();
        }
        t.passo();
    }
    // Checked after: the moment must still be going on in the last measured frame.
    if (m == Momento::Quattro && t.gestore().comandi)
        state.SkipWithError("the four ended while it was measured");
    if (m == Momento::Raccolta && !t.gestore().animazione)
        state.SkipWithError("the gather ended while it was measured");
    static const char* const kNomi[] = {"empty scene (floor)", "mid-deal", "mid-removal of a four",
                                        "mid-gather"};
    state.SetLabel(kNomi[state.range(0)]);
}
BENCHMARK(BM_TableFrame)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace
