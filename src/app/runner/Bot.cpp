#include "Bot.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "app/runner/Invarianti.h"
#include "content/Contenuto.h"
#include "platform/MemoryStore.h"
#include "platform/headless/HeadlessHost.h"
#include "table/Difficolta.h"
#include "table/GestoreGioco.h"
#include "table/Mazzo.h"
#include "table/NomiOggetti.h"
#include "table/NomiScene.h"

namespace mz {

namespace {

// Each limit is in seconds of game time, or in frames, whichever is the longer: every wait of the
// table lasts at least one frame, so with long frames the same game takes more seconds.
struct Limite {
    double secondi;
    long long fotogrammi;
    double per(float dt) const { return std::max(secondi, static_cast<double>(fotogrammi) * dt); }
};
// A whole game, redeals included, takes a few minutes and some thousands of frames; an hour, or
// fifty thousand frames, means it is stuck.
constexpr Limite kMaxGame{3600, 50000};
// After a move the gate must open again within this (a four takes about 2.2 s or six frames, a
// gather a few seconds or a dozen frames).
constexpr Limite kMaxClosed{20, 100};
// With nothing to do and the game not decided, this long means the table is stuck.
constexpr Limite kMaxIdle{30, 100};

Vec2 schermo(const Engine& e, Vec3 mondo) {
    const Vec3 s = e.camera().worldToScreen(mondo);
    return {s.x, s.y};
}

class Giocatore {
  public:
    Giocatore(Engine& e, float dt, std::ostream& out)
        : e_(e), dt_(dt), out_(out), cancello_(kMaxClosed.per(dt)) {}

    long long frames = 0;
    int violazioni = 0;

    // Plays one game from the table's opening; returns 1 won, 0 lost, -1 stuck.
    int gioca(int numero) {
        e_.loadSceneNow(scene::Gioco);
        if (const Tavolo t(e_); t.completo()) seguito_.nuovaPartita(t.mazzo->numero, t.concessi);
        inizio_ = e_.gameTime();
        cancello_.azzera();
        inattivoDa_ = e_.gameTime();
        mosse_ = 0;
        const double durata = kMaxGame.per(dt_);
        while (e_.gameTime() - inizio_ < durata) {
            passo();
            Tavolo t(e_);
            if (!t.completo()) {
                violazione(numero, "the table lost one of its objects");
                return -1;
            }
            controlla(numero, t);
            GameObject* perso = t.gestore->perso;
            GameObject* vinto = t.gestore->vittoria;
            // Every rest, and the win, is where the rules put the table.
            if (inQuiete(t, e_) || (vinto && vinto->activeSelf())) {
                guasti_.clear();
                seguito_.aRiposo(t.posizione(), guasti_);
                for (const std::string& g : guasti_) violazione(numero, g);
            }
            if (vinto && vinto->activeSelf()) return fine(numero, "won", 1);
            if (perso && perso->activeSelf() && inQuiete(t, e_)) return fine(numero, "lost", 0);
            if (!inQuiete(t, e_)) continue;
            if (agisci(numero, t)) {
                inattivoDa_ = e_.gameTime();
                ++mosse_;
            } else if (e_.gameTime() - inattivoDa_ > kMaxIdle.per(dt_)) {
                out_ << "game " << numero << ": stuck with nothing to do after " << mosse_
                     << " moves\n";
                return -1;
            }
        }
        out_ << "game " << numero << ": stuck, not decided after " << durata << " s\n";
        return -1;
    }

  private:
    void passo() {
        e_.step(dt_);
        ++frames;
    }

    int fine(int numero, const char* come, int esito) {
        out_ << "game " << numero << ": " << come << " in "
             << static_cast<int>(e_.gameTime() - inizio_) << " s, " << mosse_ << " moves\n";
        return esito;
    }

    // A fault that lasts is counted once per game, not once per frame.
    void violazione(int numero, const std::string& cosa) {
        if (numero != giocoViolazioni_) {
            giocoViolazioni_ = numero;
            viste_.clear();
        }
        for (const auto& v : viste_)
            if (v == cosa) return;
        viste_.push_back(cosa);
        ++violazioni;
        if (violazioni <= 20)
            out_ << "game " << numero << ": violation at " << (e_.gameTime() - inizio_)
                 << " s: " << cosa << "\n";
    }

    void controlla(int numero, const Tavolo& t) {
        guasti_.clear();
        controllaTavolo(t, e_, guasti_);
        for (const std::string& g : guasti_) violazione(numero, g);
        // The gate comes back after every move.
        if (cancello_.bloccato(t.gestore->comandi, true, e_.gameTime()))
            violazione(numero, "input stayed blocked");
    }

    // One action of a player at rest; false when there is none left.
    bool agisci(int numero, const Tavolo& t) {
        const Mossa m = prossimaMossa(t);
        if (m.tipo != Mossa::Tipo::Nessuna) {
            guasti_.clear();
            seguito_.azione(m.azione, guasti_);
            for (const std::string& g : guasti_) violazione(numero, g);
        }
        if (m.tipo == Mossa::Tipo::Trascina) trascina(m.da, m.verso);
        if (m.tipo == Mossa::Tipo::Tocca) tocca(m.da);
        return m.tipo != Mossa::Tipo::Nessuna;
    }

    void tocca(Vec3 dove) {
        e_.pointerPressed(schermo(e_, dove));
        passo();
        e_.pointerReleased(schermo(e_, dove));
        passo();
    }

    void trascina(Vec3 da, Vec3 verso) {
        e_.pointerPressed(schermo(e_, da));
        passo();
        constexpr int kPassi = 6;
        for (int k = 1; k <= kPassi; ++k) {
            e_.pointerMoved(schermo(e_, lerp(da, verso, float(k) / kPassi)));
            passo();
        }
        e_.pointerReleased(schermo(e_, verso));
        passo();
    }

    Engine& e_;
    float dt_;
    std::ostream& out_;
    double inizio_ = 0;
    CancelloComandi cancello_;
    std::vector<std::string> guasti_;
    Seguito seguito_;
    double inattivoDa_ = 0;
    int mosse_ = 0;
    int giocoViolazioni_ = 0;
    std::vector<std::string> viste_;
};

}  // namespace

int runBot(const BotOptions& options, std::ostream& out) {
    HeadlessHost host;
    HeadlessAudio audio;
    MemoryStore store;
    Engine engine(host, audio, store);
    registraContenuto(engine);
    engine.random().seed(options.seed);

    GameObject* carrier = engine.create(oggetti::Difficolta);
    carrier->add<Difficoltà>()->giri = options.giri;
    engine.keepAcrossLoads(carrier);

    Giocatore bot(engine, options.dt, out);
    int vinte = 0, perse = 0, bloccate = 0;
    for (int g = 1; g <= options.games; ++g) {
        const int esito = bot.gioca(g);
        if (esito == 1)
            ++vinte;
        else if (esito == 0)
            ++perse;
        else
            ++bloccate;
    }
    out << "games " << options.games << " won " << vinte << " lost " << perse << " violations "
        << bot.violazioni << " frames " << bot.frames << "\n";
    if (bloccate > 0) out << "stuck " << bloccate << "\n";
    return bot.violazioni == 0 && bloccate == 0 ? 0 : 1;
}

}  // namespace mz
