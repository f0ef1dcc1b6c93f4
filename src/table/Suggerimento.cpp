/*
 * Answers a press of the hint button by reading the resting table into a position and finding a
 * winning action for it. The remembered line is tried first. Failing that, the solver runs either
 * on a background thread or in slices, and onUpdate collects the result. Both routes end in fine,
 * which marks the action or shows a text and sets stato_, the state that drives the later frames.
 * The table's version noted at the press ties an answer to its table: once it differs, onUpdate
 * drops the search or the marks.
 */
#include "Suggerimento.h"

#include <chrono>
#include <cmath>

#include "Clic.h"
#include "Disposizione.h"
#include "FettaDiRicerca.h"
#include "GestoreGioco.h"
#include "LetturaTavolo.h"
#include "Mazzo.h"
#include "Riavvolgi.h"

namespace mz {

namespace {

// How the button shows that it is searching.
constexpr float kAlfaCerca = 0.55f;

// Switches the sprite and not the object, so onUpdate can tell from `enabled` which marks are in
// use. Alpha is set as well, so a mark shown again does not start at the value its last glow
// stopped at.
void mostraSegno(GameObject* o, bool si, float alfa = 1) {
    if (!o) return;
    if (auto* s = o->get<Sprite>()) {
        s->enabled = si;
        s->color.a = alfa;
    }
}

}  // namespace

GestoreGioco* Suggerimento::gestore() const {
    return gestoregioco ? gestoregioco->get<GestoreGioco>() : nullptr;
}

// nascondi comes before the new answer because it resets stato_ and azione_; called after fine, it
// would wipe the hint just shown.
void Suggerimento::Suggerisci() {
    GestoreGioco* g = gestore();
    // Read as a player would act: only while the table is still, and not twice over.
    if (!g || stato_ == Stato::Cerca || !g->quieto() || ctx().pointerIsDown()) return;
    suonaClic(ctx());
    nascondi();
    const Posizione p = lettura::posizione(g->mazzetti, g->mazzo ? g->mazzo->get<Mazzo>() : nullptr,
                                           g->riavvolgi ? g->riavvolgi->get<Riavvolgi>() : nullptr,
                                           g->giriDifficolta());
    // Must be noted before any answer is shown: with an older number here, onUpdate would hide the
    // hint in the next frame.
    versione = g->versione();
    if (!p.valida()) {
        // Not a table a game can reach (one laid out by hand): nothing to say about it.
        fine(Risolutore::Risposta{});
        return;
    }
    // A remembered answer is shown within the press itself, with no search and without passing
    // through Cerca.
    if (const auto r = memoria.ricorda(p)) {
        // Where the last hint led: its line goes on.
        memoria.tieni(p, *r);
        fine(*r);
        return;
    }
    Risolutore& r = ricerca.risolutore(kVoci);
    // The flag reaches the solver as Limiti::ferma, so one left at true would stop the new search
    // with Ignoto.
    ricerca.ferma = false;
    stato_ = Stato::Cerca;
    if (fili) {
        // The position is captured by value because p ends with this call. The solver, the memory
        // and the flag are captured by pointer, so they must outlive the task.
        Risolutore* solutore = &r;
        Memoria* m = &memoria;
        const std::atomic<bool>* ferma = &ricerca.ferma;
        ricerca.futuro =
            inBackground([solutore, m, p, ferma] { return consiglio(*solutore, *m, p, ferma); });
    } else {
        r.inizia(p);
        // Kept for fettaDelFotogramma, which needs the searched position to store the answer some
        // frames later.
        chiesta = p;
        ricerca.aFette = true;
    }
}

// Returns a copy of the line, so a caller can pass the result straight to tieni, which clears the
// stored one.
std::optional<Risolutore::Risposta> Suggerimento::Memoria::ricorda(const Posizione& p) const {
    if (linea.empty() || !(p == dopo)) return std::nullopt;
    Risolutore::Risposta r;
    r.verdetto = Risolutore::Verdetto::Vinta;
    r.linea = linea;
    return r;
}

// With a winning line of 5 actions, dopo becomes the position after the first and linea keeps the
// other 4. After a line of one action linea is empty, and ricorda then finds nothing.
void Suggerimento::Memoria::tieni(const Posizione& p, const Risolutore::Risposta& r) {
    linea.clear();
    if (r.verdetto != Risolutore::Verdetto::Vinta || r.linea.empty()) return;
    // For a redeal, applica includes the deal that follows, so dopo is the table after both.
    dopo = regole::applica(p, r.linea.front());
    linea.assign(r.linea.begin() + 1, r.linea.end());
}

Risolutore::Risposta Suggerimento::consiglio(Risolutore& r, Memoria& m, const Posizione& p,
                                             const std::atomic<bool>* ferma) {
    if (auto ricordata = m.ricorda(p)) {
        m.tieni(p, *ricordata);
        return *ricordata;
    }
    Risolutore::Limiti limiti;
    limiti.passi = kPassi;
    limiti.ferma = ferma;
    Risolutore::Risposta risposta = r.risolvi(p, limiti);
    m.tieni(p, risposta);
    return risposta;
}

bool Suggerimento::fetta(Risolutore& r, double secondi) {
    return fettaDiRicerca(r, kPassi, secondi);
}

// Until fetta reports the end, the state stays Cerca and the next frame continues. aFette is
// cleared first so that onUpdate does not run another slice.
void Suggerimento::fettaDelFotogramma() {
    Risolutore& r = ricerca.risolutore(kVoci);
    if (!fetta(r)) return;
    ricerca.aFette = false;
    Risolutore::Risposta risposta;
    risposta.verdetto = r.verdetto();
    risposta.linea = r.linea();
    risposta.passi = r.passi();
    memoria.tieni(chiesta, risposta);
    fine(risposta);
}

// Only brings the search to its end; the answer is still collected by onUpdate, which also checks
// the table's version.
void Suggerimento::attendi() {
    if (ricerca.futuro.valid()) ricerca.futuro.wait();
    if (ricerca.aFette)
        while (!fetta(ricerca.risolutore(kVoci))) {
        }
}

void Suggerimento::fine(const Risolutore::Risposta& r) {
    tempo = 0;
    // A win with no action to mark, as for a position already won, goes on to the Ignoto branch.
    if (r.verdetto == Risolutore::Verdetto::Vinta && !r.linea.empty()) {
        stato_ = Stato::Segnato;
        azione_ = r.linea.front();
        segna(*azione_);
        return;
    }
    stato_ = r.verdetto == Risolutore::Verdetto::Persa ? Stato::Persa : Stato::Ignoto;
    if (avviso) {
        avviso->text = stato_ == Stato::Persa ? testoPersa : testoIgnoto;
        avviso->enabled = true;
    }
}

void Suggerimento::segna(const regole::Azione& a) {
    GestoreGioco* g = gestore();
    if (!g) return;
    // The top card of a pile is its last child.
    auto cima = [g](int p) -> GameObject* {
        GameObject* pila = g->mazzetti[static_cast<std::size_t>(p)];
        return pila ? pila->lastChild() : nullptr;
    };
    auto metti = [](GameObject* segno, const GameObject* dove) {
        if (!segno || !dove) return;
        const Vec3 p = dove->position();
        segno->setPosition({p.x, p.y, 0});
        mostraSegno(segno, true);
    };
    switch (a.tipo) {
        case regole::Azione::Tipo::Sposta:
            metti(segnoDa, cima(a.da));
            metti(segnoA, cima(a.a));
            if (freccia && g->mazzetti[static_cast<std::size_t>(a.da)] &&
                g->mazzetti[static_cast<std::size_t>(a.a)]) {
                const float da = g->mazzetti[static_cast<std::size_t>(a.da)]->position().x;
                const float verso = g->mazzetti[static_cast<std::size_t>(a.a)]->position().x;
                const Vec3 p = freccia->position();
                // The arrow is centred between the piles and keeps its own height. From a pile at
                // x = 3 to one at x = -1 it sits at x = 1 with width 4; the width is positive when
                // the target lies to the left.
                freccia->setPosition({(da + verso) / 2, p.y, 0});
                if (auto* s = freccia->get<Sprite>()) s->size.x = da - verso;
                mostraSegno(freccia, true);
            }
            break;
        case regole::Azione::Tipo::Distribuisci:
            metti(segnoDa, g->mazzo);
            break;
        case regole::Azione::Tipo::Ridistribuisci:
            metti(segnoTondo, g->riavvolgi);
            break;
    }
}

void Suggerimento::nascondi() {
    stato_ = Stato::Nessuno;
    azione_.reset();
    for (GameObject* s : {segnoDa, segnoA, segnoTondo, freccia}) mostraSegno(s, false);
    if (avviso) avviso->enabled = false;
}

void Suggerimento::onUpdate() {
    GestoreGioco* g = gestore();
    if (!g) return;
    // A won game needs no hint: the control goes, as the redeal button does.
    if (g->vittoria && g->vittoria->activeSelf()) {
        nascondi();
        object().setActive(false);
        return;
    }
    if (immagine) immagine->color.a = stato_ == Stato::Cerca ? kAlfaCerca : 1;

    if (stato_ == Stato::Nessuno) return;
    // What the hint was for has changed: it no longer holds.
    if (g->versione() != versione) {
        // This check precedes the collection of a result, so an answer found for the earlier table
        // is never shown on the changed one.
        if (stato_ == Stato::Cerca) ricerca.interrompi();
        nascondi();
        return;
    }
    if (stato_ == Stato::Cerca) {
        if (ctx().waitForBackground()) attendi();
        if (ricerca.aFette) {
            fettaDelFotogramma();
        } else if (ricerca.pronta(false)) {
            fine(ricerca.futuro.get());
        }
        return;
    }
    tempo += ctx().deltaTime();
    // The cosine has a period of one second and moves alpha between 1.0 and 0.7: full at tempo 0,
    // lowest at 0.5. A mark has no time limit, unlike the texts below.
    if (stato_ == Stato::Segnato) {
        // A slow glow, so that the eye finds it.
        const float alfa = 0.85f + 0.15f * std::cos(tempo * 2 * static_cast<float>(M_PI));
        for (GameObject* s : {segnoDa, segnoA, segnoTondo, freccia})
            if (s && s->get<Sprite>() && s->get<Sprite>()->enabled)
                s->get<Sprite>()->color.a = alfa;
    } else if (tempo >= kDurataAvviso) {
        nascondi();
    }
}

bool Suggerimento::still() const {
    const GestoreGioco* g = gestore();
    if (!g) return true;
    // onUpdate has yet to hide the control, so a frame is still needed.
    if (g->vittoria && g->vittoria->activeSelf()) return false;
    // The exact float comparison works because onUpdate assigns these same constants; a difference
    // means the picture still awaits its update.
    if (immagine && immagine->color.a != (stato_ == Stato::Cerca ? kAlfaCerca : 1)) return false;
    // A search under way, a mark that glows and words that wait to go all change with time.
    return stato_ == Stato::Nessuno;
}

void Suggerimento::onDestroy() {
    ricerca.interrompi();
}

void Suggerimento::describe(FieldWriter& w) const {
    w.field("stato", static_cast<std::int32_t>(stato_));
    std::string a;
    if (azione_) {
        switch (azione_->tipo) {
            case regole::Azione::Tipo::Sposta:
                // Piles count from 0 in the model and from 1 here: da 2 and a 0 give "move 3 1".
                // With no marked action the field is an empty string.
                a = "move " + std::to_string(azione_->da + 1) + " " +
                    std::to_string(azione_->a + 1);
                break;
            case regole::Azione::Tipo::Distribuisci:
                a = "deal";
                break;
            case regole::Azione::Tipo::Ridistribuisci:
                a = "redeal";
                break;
        }
    }
    w.field("azione", a);
}

}  // namespace mz
