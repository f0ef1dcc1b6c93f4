#include "GestoreGioco.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "Carta.h"
#include "Clic.h"
#include "Difficolta.h"
#include "Disposizione.h"
#include "LampeggiaScala.h"
#include "LetturaTavolo.h"
#include "Mazzo.h"
#include "NomiModelli.h"
#include "NomiOggetti.h"
#include "NomiScene.h"
#include "Regole.h"
#include "Riavvolgi.h"
#include "Visibilita.h"
#include "settings/ChiaviDifficolta.h"
#include "settings/RegolaSuono.h"

namespace mz {

namespace {

constexpr int kPila4 = 3, kPila3 = 2, kPila2 = 1, kPila1 = 0;

// Made at the table's start, so missing only on a table opened by hand.
AudioSource* musicaGioco(Engine& e) {
    return sorgente(e, oggetti::MusicaGioco);
}

}  // namespace

const SequenceTable<GestoreGioco>& GestoreGioco::sequences() {
    static const SequenceTable<GestoreGioco> table = {
        {"ora", &GestoreGioco::ora},
        {"aggiornauguali", &GestoreGioco::aggiornauguali},
        {aggiornaugualiDi(0), [](GestoreGioco& g) { return g.aggiornaugualiPila(0); }},
        {aggiornaugualiDi(1), [](GestoreGioco& g) { return g.aggiornaugualiPila(1); }},
        {aggiornaugualiDi(2), [](GestoreGioco& g) { return g.aggiornaugualiPila(2); }},
        {aggiornaugualiDi(3), [](GestoreGioco& g) { return g.aggiornaugualiPila(3); }},
        {"AspettaMenu", &GestoreGioco::AspettaMenu},
        {"AspettaRiprova", &GestoreGioco::AspettaRiprova},
    };
    return table;
}

std::string GestoreGioco::aggiornaugualiDi(int pila) {
    return "aggiornauguali" + std::to_string(pila + 1);
}

std::int32_t GestoreGioco::giriDifficolta() const {
    if (GameObject* d = ctx().find(oggetti::Difficolta))
        if (auto* diff = d->get<Difficoltà>()) return diff->giri;
    // A table opened without a carrier counts as the redeal control's own default allowance.
    return Riavvolgi{}.giri;
}

void GestoreGioco::onCreate() {
    startSequence("ora");
    ctx().store().increment(chiavePartite(giriDifficolta()));
    if (!ctx().find(oggetti::MusicaGioco))
        if (const GameObject* t = ctx().findTemplate(modelli::MusicaGioco)) ctx().instantiate(*t);
    if (musicaAttiva(ctx().store()))
        if (AudioSource* m = musicaGioco(ctx()); m && !m->isPlaying()) m->play();
}

std::string GestoreGioco::testoOrario(int ora, int minuto) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d", ora, minuto);
    return buf;
}

// Each run sets the clock once and starts its successor after 60 seconds. The wait is not aligned
// to the minute: started at 10:15:50, the text reads 10:15 until 10:16:50.
Sequence GestoreGioco::ora() {
    const LocalTime t = ctx().localTime();
    if (orario) orario->text = testoOrario(t.hour, t.minute);
    co_await wait(60);
    startSequence("ora");
}

Sprite* GestoreGioco::indicatore(int p) const {
    switch (p) {
        case 0:
            return uguali1;
        case 1:
            return uguali2;
        case 2:
            return uguali3;
        default:
            return uguali4;
    }
}

Sequence GestoreGioco::aggiornauguali() {
    return contauguali(-1);
}

Sequence GestoreGioco::aggiornaugualiPila(int p) {
    return contauguali(p);
}

// One run of an equal-run count: the whole table from the right (pila -1), or a single pile.
Sequence GestoreGioco::contauguali(int pila) {
    ++conteggiincorso;
    comandi = false;
    bool trovato = false;
    const std::vector<int> pile =
        pila < 0 ? std::vector<int>{kPila4, kPila3, kPila2, kPila1} : std::vector<int>{pila};
    auto immagine = [this](std::int32_t c) {
        return c >= 0 && c < static_cast<std::int32_t>(immagini.size())
                   ? immagini[static_cast<size_t>(c)]
                   : Picture{};
    };

    for (int p : pile) {
        GameObject* pilaObj = mazzetti[static_cast<size_t>(p)];
        Sprite* ind = indicatore(p);
        // The run on top, as the rules count it. Cards still on their way have no value yet:
        // the count sees them alone on top, alike in having none, and they make no four.
        const int inArrivo = lettura::inArrivo(pilaObj);
        const std::vector<CartaDaGioco> carte = lettura::pila(pilaObj);
        const std::int32_t uguali = inArrivo > 0 ? inArrivo : regole::uguali(carte);
        if (ind) ind->picture = immagine(uguali);
        if (inArrivo > 0 || !regole::quattro(carte)) continue;

        // A four: particles, sound, a second's pause, then the cards go one by one.
        if (GameObject* s = stelle[static_cast<size_t>(p)])
            if (auto* em = s->get<ParticleEmitter>()) em->play();
        trovato = true;
        effetto(ctx(), quattro);
        co_await wait(1);

        const int c = pilaObj->childCount();
        if (c >= 5) {
            GameObject* quinta = pilaObj->child(c - 5);
            mostraConOmbra(quinta, true);
            if (auto* b = quinta->get<BoxCollider>()) b->enabled = true;
        }
        if (c >= 6) mostraConOmbra(pilaObj->child(c - 6), true);

        for (std::int32_t i = 0; i < 4; ++i) {
            effetto(ctx(), distruggi);
            if (ind) ind->picture = immagine(uguali - 1 - i);
            if (const GameObject* t = ctx().findTemplate(modelli::Sparisci))
                ctx().instantiate(*t, pilaObj->position(), object().rotation());
            if (GameObject* cima = pilaObj->lastChild()) {
                cima->setActive(false);
                cima->setParent(cestino, true);
            }
            if (pilaObj->childCount() >= 2) mostra(pilaObj->child(pilaObj->childCount() - 2), true);
            co_await wait(0.3);
        }
    }

    if (trovato) {
        // This run hands over to a fresh one, which counts as under way from its first step.
        --conteggiincorso;
        startSequence(pila < 0 ? std::string("aggiornauguali") : aggiornaugualiDi(pila));
        co_return;
    }
    fineconteggio(pila < 0);
}

// Ends a run that removed nothing. Only a whole-table count asks for the end check, and only with
// the deck used up; a single-pile count ending last still carries out a check left pending by
// another run.
void GestoreGioco::fineconteggio(bool dellaMossa) {
    --conteggiincorso;
    const auto* m = mazzo ? mazzo->get<Mazzo>() : nullptr;
    const bool mazzoFinito = m && m->n <= 0;
    if (dellaMossa && mazzoFinito) verificasospesa = true;
    // Input comes back only when no other run is still removing a four.
    if (conteggiincorso > 0) return;
    comandi = true;
    if (verificasospesa) {
        // Cleared before the call, because verificafine sets it again when the table is still
        // busy.
        verificasospesa = false;
        if (mazzoFinito) verificafine();
    }
}

// A card counts as arriving while its Carta is disabled or its inizio is set; children without a
// Carta are passed over.
bool GestoreGioco::cartaInArrivo() const {
    for (const GameObject* pila : mazzetti) {
        if (!pila) continue;
        for (int i = 0; i < pila->childCount(); ++i) {
            const Carta* c = pila->child(i)->get<Carta>();
            if (c && (!c->enabled || c->inizio)) return true;
        }
    }
    return false;
}

void GestoreGioco::verificafine() {
    if (partitadecisa) return;
    // A four still being removed would count as four cards on its pile, and a dealt card that
    // has not settled yet has no value and no count of its own so far: judge once the last run
    // under way has ended (every dealt card starts one when it settles).
    if (tavoloOccupato()) {
        verificasospesa = true;
        return;
    }
    // A gather under way is a redeal being taken: play goes on.
    if (animazione) return;

    // The end of a game as the rules judge it, from the piles and the redeals left: the check
    // runs once the deck is spent.
    auto* r = riavvolgi ? riavvolgi->get<Riavvolgi>() : nullptr;
    Posizione tavolo;
    tavolo.mazzetti = lettura::pile(mazzetti);
    tavolo.giri = r ? r->giri : 0;
    const regole::Esito esito = regole::esito(tavolo);
    if (esito == regole::Esito::InCorso) return;
    if (esito == regole::Esito::Persa) {
        partitadecisa = true;
        if (perso) perso->setActive(true);
        if (auto* pulsa = riprova ? riprova->get<Lampeggia>() : nullptr) pulsa->enabled = true;
        if (musicaAttiva(ctx().store())) {
            if (AudioSource* m = musicaGioco(ctx())) m->stop();
            if (musicaperso) musicaperso->play();
        }
        return;
    }

    partitadecisa = true;
    ctx().store().increment(chiaveVittorie(giriDifficolta()));
    if (musicaAttiva(ctx().store())) {
        if (AudioSource* m = musicaGioco(ctx())) m->stop();
        if (musicavittoria) musicavittoria->play();
    }
    if (vittoria) vittoria->setActive(true);
    if (r) r->elimina = true;
    if (riavvolgi)
        if (auto* b = riavvolgi->get<BoxCollider>()) b->enabled = false;
}

void GestoreGioco::Menu() {
    if (GameObject* d = ctx().find(oggetti::Difficolta)) ctx().destroy(d);
    if (!suonaClic(ctx())) return;
    if (TransizioneAppari) TransizioneAppari->setActive(true);
    startSequence("AspettaMenu");
}

void GestoreGioco::Riprova() {
    if (!suonaClic(ctx())) return;
    if (TransizioneAppari) TransizioneAppari->setActive(true);
    startSequence("AspettaRiprova");
}

Sequence GestoreGioco::AspettaMenu() {
    co_await wait(1);
    if (GameObject* m = ctx().find(oggetti::MusicaGioco)) ctx().destroy(m);
    ctx().loadScene(scene::Menu);
}

Sequence GestoreGioco::AspettaRiprova() {
    co_await wait(1);
    ctx().loadScene(scene::Gioco);
}

// ---------------------------------------------------------------- the gather

void GestoreGioco::onUpdate() {
    if (animazione) passoraccolta();
}

void GestoreGioco::passoraccolta() {
    const float dt = ctx().deltaTime();
    const float passo = 10 * dt;
    auto pila = [this](int k) { return mazzetti[static_cast<size_t>(k - 1)]; };
    auto piena = [&](int k) { return pila(k) && pila(k)->childCount() > 0; };
    auto x = [&](int k) { return pila(k) ? pila(k)->position().x : 0.0f; };
    // Piles k..4 move together.
    auto scorri = [&](int k, Vec3 verso) {
        for (int j = k; j <= 4; ++j)
            if (pila(j)) pila(j)->setPosition(moveTowards(pila(j)->position(), verso, passo));
    };
    auto avvicina = [&](int k, Vec3 verso) {
        for (int j = k; j <= 4; ++j)
            if (pila(j)) pila(j)->setPosition(lerp(pila(j)->position(), verso, passo));
    };

    // With only pile 1 holding cards the gather enters at level 1 and pile 1 takes the level's
    // slide off the table plane at once, as the top level does when it is the entry.
    const int ingresso = piena(4) ? 4 : piena(3) ? 3 : piena(2) ? 2 : 1;

    struct Livello {
        int k;
        Vec3 primo;    // step 1: slide toward
        Vec3 secondo;  // step 2: ease toward
        bool* pos1;
        bool* pos2;
        const bool* sopra;  // step 2 of the level above done
    };
    const Livello livelli[] = {
        {4, {1.37f, 1, -1}, disposizione::kPile[2], &pos1m4, &pos2m4, nullptr},
        {3, {0, 1, -1}, disposizione::kPile[1], &pos1m3, &pos2m3, &pos2m4},
        {2, {-1.37f, 1, -1}, disposizione::kPile[0], &pos1m2, &pos2m2, &pos2m3},
    };
    for (const Livello& l : livelli) {
        if (l.k > ingresso) continue;
        const bool sopraFatto = l.sopra == nullptr || *l.sopra;
        if (std::abs(x(l.k) - l.primo.x) > 0.1f && !*l.pos1 && sopraFatto) {
            scorri(l.k, l.primo);
            return;
        }
        *l.pos1 = true;
        if (std::abs(x(l.k) - l.secondo.x) > 0.1f && !*l.pos2) {
            avvicina(l.k, l.secondo);
            return;
        }
        if (!*l.pos2) effetto(ctx(), mazzetto);
        *l.pos2 = true;
        if (piena(l.k - 1)) mostraConOmbra(pila(l.k - 1)->lastChild(), false);
    }

    const bool sopraFatto = ingresso == 1 || pos2m2;
    if (std::abs(x(1) + 2.39f) > 0.1f && !pos1m1 && sopraFatto) {
        scorri(1, {-2.39f, 1, -1});
        return;
    }
    pos1m1 = true;
    // Over the left edge, where the deck waits.
    const float fuori = disposizione::kMazzoFuori.x;
    if (std::abs(x(1) - fuori) > 0.1f && !pos2m1) {
        scorri(1, {fuori, 1, -1});
        return;
    }
    pos2m1 = true;

    if (mazzo && mazzo->position().x < 0) {
        mazzo->setPosition(moveTowards(mazzo->position(), disposizione::kMazzo, passo));
        return;
    }
    consegna();
}

void GestoreGioco::consegna() {
    auto* m = mazzo ? mazzo->get<Mazzo>() : nullptr;
    if (m) {
        std::array<std::vector<CartaDaGioco>, 4> pile;
        for (size_t k = 0; k < 4; ++k) pile[k] = lettura::tuttaLaPila(mazzetti[k]);
        // The order the rules deal a gathered deck in; the deck deals from its last entry, so
        // the cards go in the other way round.
        const std::vector<CartaDaGioco> ordine = regole::ordineRaccolta(pile);
        for (auto c = ordine.rbegin(); c != ordine.rend(); ++c) {
            const GameObject* t = ctx().findTemplate(c->nome());
            if (static_cast<size_t>(m->n) < m->carte.size())
                m->carte[static_cast<size_t>(m->n)] = t;
            else
                m->carte.push_back(t);
            ++m->n;
        }
    }
    for (GameObject* p : mazzetti) {
        if (!p) continue;
        while (GameObject* c = p->lastChild()) {
            c->setParent(nullptr, true);
            ctx().destroy(c);
        }
    }
    pos1m4 = pos2m4 = pos1m3 = pos2m3 = pos1m2 = pos2m2 = pos1m1 = pos2m1 = false;
    if (palla) {
        palla->setActive(true);
        if (GameObject* testo = palla->child(0))
            if (auto* t = testo->get<UiText>()) t->text = std::to_string(m ? m->n : 0);
    }
    animazione = false;
    for (size_t i = 0; i < 4; ++i)
        if (mazzetti[i]) mazzetti[i]->setPosition(disposizione::kPile[i]);
    if (m) m->distribuisciDopoRaccolta();
}

void GestoreGioco::describe(FieldWriter& w) const {
    w.field("comandi", comandi);
    w.field("animazione", animazione);
}

}  // namespace mz
