#include "Bot.h"

#include <ostream>
#include <string>
#include <vector>

#include "content/Contenuto.h"
#include "platform/MemoryStore.h"
#include "platform/headless/HeadlessHost.h"
#include "table/Carta.h"
#include "table/Difficoltà.h"
#include "table/GestoreGioco.h"
#include "table/Mazzo.h"
#include "table/Riavvolgi.h"

namespace mz {

namespace {

constexpr int kCards = 40;
// A whole game, redeals included, takes a few minutes of game time; an hour means it is stuck.
constexpr double kMaxGameSeconds = 3600;
// After a move the gate must open again within this (a four takes about 2.2 s, a gather a few).
constexpr double kMaxClosedSeconds = 20;
// With nothing to do and the game not decided, this long means the table is stuck.
constexpr double kMaxIdleSeconds = 30;

// One game's view of the table, read fresh every frame (objects come and go).
struct Tavolo {
    GestoreGioco* gestore = nullptr;
    Mazzo* mazzo = nullptr;
    Riavvolgi* riavvolgi = nullptr;
    std::vector<GameObject*> pile[4];

    explicit Tavolo(Engine& e) {
        if (GameObject* g = e.find("GestoreGioco")) gestore = g->get<GestoreGioco>();
        if (GameObject* m = e.find("Mazzo")) mazzo = m->get<Mazzo>();
        if (GameObject* r = e.find("Riavvolgi")) riavvolgi = r->get<Riavvolgi>();
        for (int p = 0; p < 4; ++p) {
            GameObject* pila = e.find("Mazzetto" + std::to_string(p + 1));
            if (!pila) continue;
            for (int i = 0; i < pila->childCount(); ++i)
                if (GameObject* c = pila->child(i); !c->destroyed() && c->get<Carta>()) pile[p].push_back(c);
        }
    }
    bool completo() const { return gestore && mazzo && riavvolgi; }
    GameObject* cima(int p) const { return pile[p].empty() ? nullptr : pile[p].back(); }
    static int valore(const GameObject* c) { return c->get<Carta>()->valore; }
};

bool inQuiete(const Tavolo& t, Engine& e) {
    if (!t.gestore->comandi || t.gestore->animazione || !t.mazzo->finedistribuzione) return false;
    if (e.find("Retro(Clone)")) return false;
    for (const auto& pila : t.pile)
        for (const GameObject* c : pila) {
            const Carta* k = c->get<Carta>();
            if (!k->enabled || k->inizio) return false;
            if (k->riposiziona && glm::length(c->position() - k->posizione) > 1e-4f) return false;
        }
    return true;
}

Vec2 schermo(const Engine& e, Vec3 mondo) {
    const Vec3 s = e.camera().worldToScreen(mondo);
    return {s.x, s.y};
}

class Giocatore {
public:
    Giocatore(Engine& e, float dt, std::ostream& out) : e_(e), dt_(dt), out_(out) {}

    long long frames = 0;
    int violazioni = 0;

    // Plays one game from the table's opening; returns 1 won, 0 lost, -1 stuck.
    int gioca(int numero) {
        e_.loadSceneNow("Gioco");
        inizio_ = e_.gameTime();
        chiusoDa_ = -1;
        inattivoDa_ = e_.gameTime();
        mosse_ = 0;
        while (e_.gameTime() - inizio_ < kMaxGameSeconds) {
            passo();
            Tavolo t(e_);
            if (!t.completo()) {
                violazione(numero, "the table lost one of its objects");
                return -1;
            }
            controlla(numero, t);
            GameObject* perso = t.gestore->perso;
            GameObject* vinto = t.gestore->vittoria;
            if (vinto && vinto->activeSelf()) return fine(numero, "won", 1);
            if (perso && perso->activeSelf() && inQuiete(t, e_)) return fine(numero, "lost", 0);
            if (!inQuiete(t, e_)) continue;
            if (agisci(t)) {
                inattivoDa_ = e_.gameTime();
                ++mosse_;
            } else if (e_.gameTime() - inattivoDa_ > kMaxIdleSeconds) {
                out_ << "game " << numero << ": stuck with nothing to do after " << mosse_ << " moves\n";
                return -1;
            }
        }
        out_ << "game " << numero << ": stuck, not decided after " << kMaxGameSeconds << " s\n";
        return -1;
    }

private:
    void passo() {
        e_.step(dt_);
        ++frames;
    }

    int fine(int numero, const char* come, int esito) {
        out_ << "game " << numero << ": " << come << " in " << static_cast<int>(e_.gameTime() - inizio_)
             << " s, " << mosse_ << " moves\n";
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
            out_ << "game " << numero << ": violation at " << (e_.gameTime() - inizio_) << " s: " << cosa << "\n";
    }

    void controlla(int numero, const Tavolo& t) {
        // Every card is somewhere: in the deck, on a pile, or removed.
        int tolte = 0;
        std::vector<int> valoriTolti;
        if (GameObject* cestino = t.gestore->cestino) {
            tolte = cestino->childCount();
            for (int i = 0; i < tolte; ++i)
                if (const Carta* k = cestino->child(i)->get<Carta>()) valoriTolti.push_back(k->valore);
        }
        int sulTavolo = 0;
        for (const auto& pila : t.pile) sulTavolo += static_cast<int>(pila.size());
        if (t.mazzo->n + sulTavolo + tolte != kCards)
            violazione(numero, "cards unaccounted for: deck " + std::to_string(t.mazzo->n) + ", piles " +
                                   std::to_string(sulTavolo) + ", removed " + std::to_string(tolte));

        // The gate comes back after every move.
        if (t.gestore->comandi) {
            chiusoDa_ = -1;
        } else if (chiusoDa_ < 0) {
            chiusoDa_ = e_.gameTime();
        } else if (e_.gameTime() - chiusoDa_ > kMaxClosedSeconds) {
            violazione(numero, "input stayed blocked");
            chiusoDa_ = e_.gameTime();
        }

        if (!inQuiete(t, e_)) return;
        // Removed cards come in fours of one value.
        if (tolte % 4 != 0) violazione(numero, "removed cards not in fours: " + std::to_string(tolte));
        for (size_t i = 0; i + 3 < valoriTolti.size(); i += 4)
            if (valoriTolti[i] != valoriTolti[i + 1] || valoriTolti[i] != valoriTolti[i + 2] ||
                valoriTolti[i] != valoriTolti[i + 3])
                violazione(numero, "a removed four holds different values");
        // At rest only the top card of a pile takes presses, and at most the top two are drawn.
        for (int p = 0; p < 4; ++p) {
            const auto& pila = t.pile[p];
            const int n = static_cast<int>(pila.size());
            for (int i = 0; i < n; ++i) {
                const bool cima = i == n - 1;
                const bool disegnata = pila[static_cast<size_t>(i)]->get<Sprite>()->enabled;
                const bool premibile = pila[static_cast<size_t>(i)]->get<BoxCollider>()->enabled;
                if (premibile != cima)
                    violazione(numero, "pile " + std::to_string(p + 1) + " card " + std::to_string(i) +
                                           (cima ? " (top) takes no press" : " takes presses under the top"));
                if (disegnata && i < n - 2)
                    violazione(numero, "pile " + std::to_string(p + 1) + " draws a card below the top two");
            }
        }
    }

    // One action of a player at rest; false when there is none left.
    bool agisci(const Tavolo& t) {
        for (int i = 1; i < 4; ++i)
            for (int j = 0; j < i; ++j) {
                GameObject* da = t.cima(i);
                GameObject* su = t.cima(j);
                if (da && su && Tavolo::valore(da) == Tavolo::valore(su)) {
                    trascina(*da, t.gestore->mazzetti[static_cast<size_t>(j)]->position());
                    return true;
                }
            }
        if (t.mazzo->n > 0) {
            GameObject& deck = t.mazzo->object();
            if (const auto* c = deck.get<BoxCollider>(); c && c->enabled) {
                tocca(deck.position());
                return true;
            }
        }
        GameObject& bottone = t.riavvolgi->object();
        if (const auto* c = bottone.get<BoxCollider>(); c && c->enabled) {
            tocca(bottone.position());
            return true;
        }
        return false;
    }

    void tocca(Vec3 dove) {
        e_.pointerPressed(schermo(e_, dove));
        passo();
        e_.pointerReleased(schermo(e_, dove));
        passo();
    }

    void trascina(GameObject& carta, Vec3 verso) {
        const Vec3 da = carta.position();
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
    double chiusoDa_ = -1;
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

    GameObject* carrier = engine.create("Difficoltà");
    carrier->add<Difficoltà>()->giri = options.giri;
    engine.keepAcrossLoads(carrier);

    Giocatore bot(engine, options.dt, out);
    int vinte = 0, perse = 0, bloccate = 0;
    for (int g = 1; g <= options.games; ++g) {
        const int esito = bot.gioca(g);
        if (esito == 1) ++vinte;
        else if (esito == 0) ++perse;
        else ++bloccate;
    }
    out << "games " << options.games << " won " << vinte << " lost " << perse << " violations "
        << bot.violazioni << " frames " << bot.frames << "\n";
    if (bloccate > 0) out << "stuck " << bloccate << "\n";
    return bot.violazioni == 0 && bloccate == 0 ? 0 : 1;
}

}  // namespace mz
