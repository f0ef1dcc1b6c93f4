#include "app/runner/Monkey.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/runner/Invarianti.h"
#include "content/Contenuto.h"
#include "platform/MemoryStore.h"
#include "platform/headless/HeadlessHost.h"
#include "settings/Chiavi.h"
#include "table/GestoreGioco.h"
#include "table/Mazzo.h"
#include "table/NomiOggetti.h"
#include "table/NomiScene.h"
#include "table/Riavvolgi.h"

namespace mz {

namespace {

// A root object of no consequence that the monkey puts in every scene: a load frees it, which is
// how a reload of the same scene (the table's retry) shows.
constexpr const char* kSegno = "Scimmia";

// Limits, in seconds of game time.
constexpr double kMaxChiuso = 20;     // the table's gate closed with nothing moving
constexpr double kMaxMovimento = 60;  // the table moving with the finger up
constexpr double kMaxUscita = 2;      // from a leaving click to the new scene (or the quit)
constexpr double kMaxCongedo = 5;     // a sent-away panel off the screen, its backdrop gone
constexpr double kMaxApertura = 3;    // the opening cover of a scene gone
constexpr double kMaxSplash = 8;
constexpr double kMaxIndecisa = 5;   // a table with no move left, still not decided      // the
                                     // splash moved on (online) or quit (offline)
constexpr double kAttesaFuga = 2.5;  // the wait after each deliberate press when leaving
constexpr int kTentativiFuga = 8;
constexpr int kStampate = 30;
// The random hands can do several things between two rests of the table (drop a card while
// another glides home, tap the deck while the gather's deal deals): each rest must lie within
// this many actions of the rules from the one before.
constexpr int kPassiTraRiposi = 6;

// Buttons that leave their scene: the scene must change, or the game quit, soon after a click.
struct Uscita {
    const char* scena;
    const char* bottone;
    bool chiude;  // quits the game instead
};
constexpr Uscita kUscite[] = {
    {"GDPR", "Ok", false},
    {"Menu", "Gioca", false},
    {"Menu", "Opzioni", false},
    {"Menu", "Regole", false},
    {"Menu", "Esci", true},
    {"Difficoltà", "Gioca1", false},
    {"Difficoltà", "Gioca2", false},
    {"Difficoltà", "Gioca3", false},
    {"Difficoltà", "Indietro", false},
    {"Opzioni", "Indietro", false},
    {"Opzioni", "AltreOpzioni", false},
    {"AltreOpzioni", "Indietro", false},
    {"Regole", "Indietro", false},
    {"Gioco", "Menu", false},
    {"Gioco", "Riprova", false},
};

const Uscita* uscita(const std::string& scena, const std::string& bottone) {
    for (const Uscita& u : kUscite)
        if (scena == u.scena && bottone == u.bottone) return &u;
    return nullptr;
}

// Buttons that send a panel away: it must leave the screen, and the backdrop fade out.
struct Congedo {
    const char* scena;
    const char* bottone;
    const char* pannello;
};
constexpr Congedo kCongedi[] = {
    {"Menu", "No", "Vota"}, {"Menu", "Voto", "Vota"}, {"Menu", "chiudi", "Statistiche"}};

const Congedo* congedo(const std::string& scena, const std::string& bottone) {
    for (const Congedo& c : kCongedi)
        if (scena == c.scena && bottone == c.bottone) return &c;
    return nullptr;
}

}  // namespace

namespace {

// The monkey's own dice, apart from the engine's, so that its choices do not shift the game's.
class Caso {
  public:
    explicit Caso(std::uint32_t seed) : g_(seed) {}
    std::uint32_t intero() { return static_cast<std::uint32_t>(g_()); }
    int sotto(int n) { return static_cast<int>(intero() % static_cast<std::uint32_t>(n)); }
    double reale() { return intero() / 4294967296.0; }  // [0, 1)
    bool moneta(double p) { return reale() < p; }

  private:
    std::mt19937 g_;
};

struct Bersaglio {
    Vec2 centro, mezzo;   // screen pixels: centre and half size
    bool uscita = false;  // a button that leaves the scene
};

class Scimmia;

// Wraps a button's handler to see each click as the engine delivers it.
struct ClicOsservato {
    Scimmia* scimmia;
    std::string nome;
    std::function<void()> originale;
    void operator()() const;
};

class Scimmia {
  public:
    Scimmia(const MonkeyOptions& o, std::ostream& out) : opzioni_(o), out_(out), caso_(o.seed) {
        registraSuoni(suoni_);
    }

    MonkeyResult corri() {
        avvia();
        while (r_.events < opzioni_.events) {
            if (e_->gameTime() - scenaDa_ > limiteScena_)
                fuga();
            else
                azione();
        }
        e_.reset();
        out_ << "launches " << r_.launches << ", games decided " << r_.decidedGames
             << ", scenes reached:";
        for (const std::string& n : r_.sceneNames) out_ << ' ' << n;
        out_ << "\n";
        out_ << "events " << r_.events << " frames " << r_.frames << " scenes " << r_.scenes
             << " violations " << r_.violations << "\n";
        return r_;
    }

    void clic(const std::string& nome) {
        const std::string& scena = e_->activeScene();
        if (const Uscita* u = uscita(scena, nome); u && uscitaDa_ < 0) {
            uscitaDa_ = e_->gameTime();
            uscitaBottone_ = nome;
            uscitaChiude_ = u->chiude;
        }
        if (const Congedo* c = congedo(scena, nome)) {
            congedoDa_ = e_->gameTime();
            congedoBottone_ = nome;
            congedoPannello_ = c->pannello;
        }
        // The statistics panel comes back on purpose, with its backdrop.
        if (scena == "Menu" && nome == "Partite") congedoDa_ = -1;
    }

  private:
    // ---- launches and frames

    void avvia() {
        ++r_.launches;
        host_ = std::make_unique<HeadlessHost>();
        // Now and then the phone is offline at launch: the splash must then quit by itself.
        offline_ = caso_.moneta(0.05);
        host_->online = !offline_;
        host_->clock = {caso_.sotto(24), caso_.sotto(60)};
        audio_ = std::make_unique<HeadlessAudio>();
        e_ = std::make_unique<Engine>(*host_, *audio_, store_);
        // Synthesising the clips takes longer than thousands of frames, and the monkey launches
        // the game hundreds of times: they are made once, up front.
        registraContenuto(*e_, suoni_);
        e_->random().seed(caso_.intero());
        giu_ = false;
        piano_.clear();
        try {
            e_->loadSceneNow(scene::Splash);
        } catch (const std::exception& x) {
            violazione(std::string("exception while opening the splash: ") + x.what());
        }
        nuovaScena();
    }

    void riavvia() {
        e_.reset();
        audio_.reset();
        host_.reset();
        avvia();
    }

    // Players' frames lie between 1/60 s and the window's cap, and a phone that stalls steps the
    // cap itself, often several times over; the headless runner also takes none and longer ones.
    float durata() {
        constexpr double kMinimo = 1.0 / 60, kCap = kFotogrammaMassimoFinestra, kOltre = 0.5;
        const double r = caso_.reale();
        if (r < 0.1) return 0;
        if (r < 0.3) return static_cast<float>(kMinimo);
        if (r < 0.75) return static_cast<float>(kMinimo + (kCap - kMinimo) * caso_.reale());
        if (r < 0.9) return kFotogrammaMassimoFinestra;
        return static_cast<float>(kOltre - (kOltre - kCap) * caso_.reale());  // (cap, 0.5]
    }

    void passo(float dt) {
        try {
            e_->step(dt);
        } catch (const std::exception& x) {
            violazione(std::string("exception in a frame: ") + x.what());
            riavvia();
            return;
        }
        ++r_.frames;
        if (dt >= 1.0f / 60 && dt <= kFotogrammaMassimoFinestra) ++r_.windowFrames;
        if (dt == kFotogrammaMassimoFinestra) ++r_.cappedFrames;
        controlla();
        if (e_->quitRequested()) {
            const bool attesa = offline_ || (uscitaDa_ >= 0 && uscitaChiude_);
            if (!attesa) violazione("the game quit by itself");
            riavvia();
        }
    }

    // A few frames between two pointer events (none: several events in one frame).
    void attesa() {
        const double r = caso_.reale();
        int n = r < 0.25 ? 0 : r < 0.75 ? 1 : r < 0.9 ? 2 + caso_.sotto(4) : 6 + caso_.sotto(35);
        while (n-- > 0) passo(durata());
    }

    // ---- the finger

    void azione() {
        if (!piano_.empty()) {
            const Vec2 p = piano_.front();
            piano_.erase(piano_.begin());
            qui_ = p;
            if (piano_.empty()) {
                e_->pointerReleased(p);
                giu_ = false;
            } else {
                e_->pointerMoved(p);
                // The held card follows the finger only in a frame.
                passo(durata());
            }
        } else if (!giu_) {
            qui_ = punto(0.65);
            e_->pointerPressed(qui_);
            giu_ = true;
            // Now and then a whole drag, from the press to something else that takes the
            // pointer (a card onto another pile), in a few moves and a release there.
            if (caso_.moneta(0.3)) {
                const Vec2 verso = punto(0.9, 0.2);
                const int passi = 1 + caso_.sotto(6);
                for (int k = 1; k <= passi; ++k)
                    piano_.push_back(lerp(qui_, verso, float(k) / float(passi)));
                piano_.push_back(verso);
            }
        } else if (caso_.moneta(0.55)) {
            qui_ = caso_.moneta(0.5) ? vicino(qui_) : punto(0.5);
            e_->pointerMoved(qui_);
        } else {
            if (!caso_.moneta(0.6)) qui_ = punto(0.5);
            e_->pointerReleased(qui_);
            giu_ = false;
        }
        ++r_.events;
        attesa();
    }

    Vec2 schermo() const {
        return {static_cast<float>(e_->screenWidth()), static_cast<float>(e_->screenHeight())};
    }

    Vec2 ovunque() {
        const Vec2 s = schermo();
        return {static_cast<float>(caso_.reale()) * s.x, static_cast<float>(caso_.reale()) * s.y};
    }

    Vec2 vicino(Vec2 p) {
        const Vec2 s = schermo();
        const float dx = static_cast<float>(caso_.reale() * 60 - 30);
        const float dy = static_cast<float>(caso_.reale() * 60 - 30);
        return {std::clamp(p.x + dx, 0.0f, s.x), std::clamp(p.y + dy, 0.0f, s.y)};
    }

    // On something that takes the pointer with probability `mira`, else anywhere.
    Vec2 punto(double mira, double margine = 0.8) {
        Vec2 p = unPunto(mira, margine);
        // A patient finger seldom takes the way out, so that games get played to their end.
        for (int k = 0; k < 8 && paziente_ && vaVia(p) && !caso_.moneta(0.002); ++k)
            p = unPunto(mira, margine);
        return p;
    }

    // `margine`: how far from the centre, as a share of the half size.
    Vec2 unPunto(double mira, double margine) {
        if (!caso_.moneta(mira)) return ovunque();
        bersagli_.clear();
        raccogliBersagli(bersagli_);
        if (bersagli_.empty()) return ovunque();
        const Bersaglio& b =
            bersagli_[static_cast<size_t>(caso_.sotto(static_cast<int>(bersagli_.size())))];
        const float fx = static_cast<float>((caso_.reale() * 2 - 1) * margine);
        const float fy = static_cast<float>((caso_.reale() * 2 - 1) * margine);
        return {b.centro.x + fx * b.mezzo.x, b.centro.y + fy * b.mezzo.y};
    }

    bool vaVia(Vec2 p) const {
        const GameObject* o = e_->uiAt(p);
        return o && uscita(e_->activeScene(), o->name());
    }

    void osserva(GameObject& o, UiButton& b) {
        if (b.onClick.target<ClicOsservato>()) return;
        std::function<void()> originale = std::move(b.onClick);
        b.onClick = ClicOsservato{this, o.name(), std::move(originale)};
    }

    bool sulloSchermo(Vec2 p) const {
        const Vec2 s = schermo();
        return p.x >= 0 && p.y >= 0 && p.x <= s.x && p.y <= s.y;
    }

    // Every enabled button and collider of an active object whose centre is on the screen.
    void raccogliBersagli(std::vector<Bersaglio>& out) {
        e_->forEachObject([&](GameObject& o) {
            if (!o.activeInHierarchy()) return;
            const Vec3 s = o.lossyScale();
            if (auto* b = o.get<UiButton>(); b && b->enabled) {
                osserva(o, *b);
                const Vec3 p = o.position();
                const Bersaglio t{{p.x, p.y},
                                  {b->size.x * s.x / 2, b->size.y * s.y / 2},
                                  uscita(e_->activeScene(), o.name()) != nullptr};
                if (sulloSchermo(t.centro)) out.push_back(t);
            }
            if (auto* c = o.get<BoxCollider>(); c && c->enabled) {
                const Vec3 centro = o.position() + Vec3{c->offset.x * s.x, c->offset.y * s.y, 0};
                const Vec3 angolo = centro + Vec3{c->size.x * s.x / 2, c->size.y * s.y / 2, 0};
                const Vec3 a = e_->camera().worldToScreen(centro);
                const Vec3 b = e_->camera().worldToScreen(angolo);
                const Bersaglio t{{a.x, a.y}, {std::abs(b.x - a.x), std::abs(b.y - a.y)}, false};
                // The deck and the redeal button more often: games then reach their end.
                const int volte =
                    o.name() == oggetti::Mazzo || o.name() == oggetti::Riavvolgi ? 4 : 1;
                if (sulloSchermo(t.centro))
                    for (int k = 0; k < volte; ++k) out.push_back(t);
            }
        });
    }

    // ---- leaving on purpose

    bool lasciata(long long avvio, long long scene) const {
        return r_.launches != avvio || r_.scenes != scene;
    }

    // A player who wants out presses what can be pressed, the ways out first; some press must
    // lead out of the scene (or out of the game) within a few tries.
    void fuga() {
        const long long avvio = r_.launches, scene = r_.scenes;
        const std::string scena = e_->activeScene();
        piano_.clear();
        if (giu_) {
            e_->pointerReleased(qui_);
            giu_ = false;
            ++r_.events;
        }
        std::string premuti;
        for (int t = 0; t < kTentativiFuga && !lasciata(avvio, scene); ++t) {
            std::vector<std::pair<GameObject*, Vec2>> vie, altri;
            e_->forEachObject([&](GameObject& o) {
                auto* b = o.get<UiButton>();
                if (!b || !b->enabled || !o.activeInHierarchy()) return;
                osserva(o, *b);
                const Vec2 c{o.position().x, o.position().y};
                if (!sulloSchermo(c) || e_->uiAt(c) != &o) return;
                (uscita(scena, o.name()) ? vie : altri).emplace_back(&o, c);
            });
            const auto& scelta = !vie.empty() ? vie : altri;
            if (!scelta.empty()) {
                const auto& [o, c] =
                    scelta[static_cast<size_t>(caso_.sotto(static_cast<int>(scelta.size())))];
                premuti += (premuti.empty() ? "" : ", ") + o->name();
                e_->pointerPressed(c);
                passo(durata());
                if (lasciata(avvio, scene)) return;
                e_->pointerReleased(c);
                r_.events += 2;
            }
            const double fine = e_->gameTime() + kAttesaFuga;
            for (int f = 0; f < 2000 && e_->gameTime() < fine && !lasciata(avvio, scene); ++f)
                passo(durata());
        }
        if (!lasciata(avvio, scene)) {
            violazione(
                "cannot leave the scene " + scena +
                (premuti.empty() ? std::string(": nothing to press") : ": pressed " + premuti));
            limiteScena_ = e_->gameTime() - scenaDa_ + 60;
        }
    }

    // ---- checks after every frame

    void nuovaScena() {
        ++r_.scenes;
        r_.sceneNames.insert(e_->activeScene());
        e_->create(kSegno);
        scenaDa_ = e_->gameTime();
        // The monkey stays a while, then tries to leave on purpose; now and then it stays long.
        paziente_ = caso_.moneta(0.4);
        limiteScena_ = paziente_ ? 100 + caso_.reale() * 900 : 5 + caso_.reale() * 150;
        uscitaDa_ = -1;
        congedoDa_ = -1;
        aperturaVista_ = false;
        cancello_.azzera();
        mossoDa_ = -1;
        finitaDa_ = -1;
        decisa_ = false;
        viste_.clear();
        // A new table is followed from its opening.
        seguito_ = Seguito(kPassiTraRiposi);
        if (const Tavolo t(*e_); e_->activeScene() == scene::Gioco && t.completo())
            seguito_.nuovaPartita(t.mazzo->numero, t.concessi);
        e_->forEachObject([this](GameObject& o) {
            if (auto* b = o.get<UiButton>()) osserva(o, *b);
        });
    }

    void controlla() {
        if (!e_->find(kSegno)) nuovaScena();
        const double ora = e_->gameTime();
        const std::string& scena = e_->activeScene();
        if (uscitaDa_ >= 0 && ora - uscitaDa_ > kMaxUscita) {
            violazione("the button " + uscitaBottone_ +
                       (uscitaChiude_ ? " did not quit" : " did not change the scene") +
                       " within " + std::to_string(static_cast<int>(kMaxUscita)) + " s");
            uscitaDa_ = -1;
        }
        if (congedoDa_ >= 0) controllaCongedo(ora);
        if (!aperturaVista_ && ora - scenaDa_ > kMaxApertura) {
            aperturaVista_ = true;
            if (e_->find("TransizioneScompari")) violazione("the opening fade never ends");
        }
        if (scena == scene::Splash && ora - scenaDa_ > kMaxSplash) {
            violazione(offline_ ? "the offline splash does not quit"
                                : "the splash does not move on");
            scenaDa_ = ora;
        }
        controllaArchivio();
        if (scena == scene::Gioco) controllaGioco(ora);
    }

    void controllaCongedo(double ora) {
        GameObject* p = e_->find(congedoPannello_);
        bool via = true;
        if (p) {
            const auto* img = p->get<UiImage>();
            const float mezzo = img ? img->size.y * p->lossyScale().y / 2 : 0;
            const float y = p->position().y;
            via = y - mezzo >= static_cast<float>(e_->screenHeight()) || y + mezzo <= 0;
        }
        const bool fondo = e_->find("Scurisci") == nullptr;
        if (via && fondo) {
            congedoDa_ = -1;
        } else if (ora - congedoDa_ > kMaxCongedo) {
            violazione(std::string("after ") + congedoBottone_ + ", " +
                       (via ? "the backdrop stays"
                            : "the panel " + congedoPannello_ + " stays on the screen"));
            congedoDa_ = -1;
        }
    }

    // Statistics only grow, one-time flags never go back, and nobody wins more than they start.
    void controllaArchivio() {
        const auto& v = store_.entries();
        auto valore = [&v](const char* k) {
            auto it = v.find(k);
            return it == v.end() ? 0 : it->second;
        };
        for (const char* k : {chiavi::partite, chiavi::partitef, chiavi::partitem, chiavi::partited,
                              chiavi::vittorief, chiavi::vittoriem, chiavi::vittoried, chiavi::GDPR,
                              chiavi::vota}) {
            const std::int32_t ora = valore(k);
            std::int32_t& prima = archivio_[k];
            if (ora < prima)
                violazione(std::string("the stored ") + k + " went down from " +
                           std::to_string(prima) + " to " + std::to_string(ora));
            prima = ora;
        }
        const std::pair<const char*, const char*> coppie[] = {
            {chiavi::partitef, chiavi::vittorief},
            {chiavi::partitem, chiavi::vittoriem},
            {chiavi::partited, chiavi::vittoried}};
        for (const auto& [giocate, vinte] : coppie)
            if (valore(vinte) > valore(giocate))
                violazione(std::string("more wins than games: ") + vinte + " > " + giocate);
    }

    void controllaGioco(double ora) {
        const Tavolo t(*e_);
        if (!t.completo()) {
            violazione("the table lost one of its objects");
            return;
        }
        guasti_.clear();
        controllaTavolo(t, *e_, guasti_);
        if (inQuiete(t, *e_)) seguito_.aRiposo(t.posizione(), guasti_);
        for (const std::string& g : guasti_) violazione(g);
        if (t.gestore->decisa() && !decisa_) ++r_.decidedGames;
        decisa_ = t.gestore->decisa();
        const bool fermo = tavoloFermo(t, *e_);
        if (cancello_.bloccato(t.gestore->comandi, fermo, ora))
            violazione("input stayed blocked with nothing moving");
        // At rest with the deck spent, no redeal offered and no move, the game must be decided.
        if (inQuiete(t, *e_) && !t.gestore->decisa() && t.mazzo->n <= 0 && !senzaMosse(t)) {
            finitaDa_ = -1;
        } else if (inQuiete(t, *e_) && !t.gestore->decisa() && t.mazzo->n <= 0) {
            if (finitaDa_ < 0)
                finitaDa_ = ora;
            else if (ora - finitaDa_ > kMaxIndecisa)
                violazione("the game is over but neither lost nor won");
        } else {
            finitaDa_ = -1;
        }
        if (fermo || e_->pointerIsDown()) {
            mossoDa_ = -1;
        } else if (mossoDa_ < 0) {
            mossoDa_ = ora;
        } else if (ora - mossoDa_ > kMaxMovimento) {
            violazione("the table never comes to rest");
            mossoDa_ = ora;
        }
    }

    // No redeal offered and no drop the rules allow.
    static bool senzaMosse(const Tavolo& t) {
        const auto* c = t.riavvolgi->object().get<BoxCollider>();
        if (c && c->enabled) return false;
        return !regole::spostamentoPossibile(t.posizione());
    }

    // A lasting fault counts once per visit of a scene.
    void violazione(const std::string& cosa) {
        for (const auto& v : viste_)
            if (v == cosa) return;
        viste_.push_back(cosa);
        ++r_.violations;
        if (r_.violations <= kStampate)
            out_ << "violation: launch " << r_.launches << " event " << r_.events << " scene "
                 << (e_ ? e_->activeScene() : std::string("-")) << " at "
                 << (e_ ? e_->gameTime() - scenaDa_ : 0) << " s: " << cosa << "\n";
    }

    const MonkeyOptions opzioni_;
    std::ostream& out_;
    Caso caso_;
    MonkeyResult r_;
    MemoryStore store_;  // one phone's storage, over every launch
    AudioLibrary suoni_;
    std::map<std::string, std::int32_t> archivio_;

    std::unique_ptr<HeadlessHost> host_;
    std::unique_ptr<HeadlessAudio> audio_;
    std::unique_ptr<Engine> e_;
    bool offline_ = false;

    bool giu_ = false;
    Vec2 qui_{0, 0};
    std::vector<Bersaglio> bersagli_;
    std::vector<Vec2> piano_;  // the rest of a planned drag: moves, then the release
    bool paziente_ = false;

    double scenaDa_ = 0;
    double limiteScena_ = 0;
    double uscitaDa_ = -1;
    std::string uscitaBottone_;
    bool uscitaChiude_ = false;
    double congedoDa_ = -1;
    std::string congedoBottone_, congedoPannello_;
    bool aperturaVista_ = false;
    CancelloComandi cancello_{kMaxChiuso};
    double mossoDa_ = -1;
    double finitaDa_ = -1;
    bool decisa_ = false;
    std::vector<std::string> guasti_;
    Seguito seguito_{kPassiTraRiposi};
    std::vector<std::string> viste_;
};

void ClicOsservato::operator()() const {
    scimmia->clic(nome);
    if (originale) originale();
}

}  // namespace

MonkeyResult runMonkey(const MonkeyOptions& options, std::ostream& out) {
    Scimmia s(options, out);
    return s.corri();
}

}  // namespace mz
