#include "AnnullaMossa.h"

#include <algorithm>
#include <array>
#include <map>

#include "Carta.h"
#include "Clic.h"
#include "Disposizione.h"
#include "GestoreGioco.h"
#include "LetturaTavolo.h"
#include "Mazzo.h"
#include "Riavvolgi.h"
#include "Visibilita.h"

namespace mz {

namespace {

// How a dimmed button shows that there is nothing to take back.
constexpr float kAlfaSpento = 0.4f;
// Gliding cards are drawn over the cards at rest (whose orders are their places, 1 to 40) and
// stay in their layers: the one for a card in the hand is the player's alone.
constexpr int kSopra = 100;

void ordine(GameObject* carta, int o) {
    if (auto* s = carta->get<Sprite>()) s->order = o;
}

void alfa(GameObject* carta, float a) {
    if (auto* s = carta->get<Sprite>()) s->color.a = a;
    if (GameObject* o = carta->child(0))
        if (auto* s = o->get<Sprite>()) s->color.a = a;
}

Picture figura(const std::string& nome) {
    return Picture{nome};
}

}  // namespace

GestoreGioco* AnnullaMossa::gestore() const {
    return gestoregioco ? gestoregioco->get<GestoreGioco>() : nullptr;
}

bool AnnullaMossa::possibile() const {
    const GestoreGioco* g = gestore();
    if (!g || storia.empty()) return false;
    // A won game has been counted: it stays won.
    return !(g->decisa() && !(g->perso && g->perso->activeSelf()));
}

void AnnullaMossa::registra() {
    const GestoreGioco* g = gestore();
    // An action that starts while the one before is still under way (the player's deal beside the
    // one a gather started) is taken back with it.
    if (!g || animazione || !g->fermo()) return;
    Istantanea s = Istantanea::leggi(*g);
    if (!storia.empty() && storia.back() == s) return;
    storia.push_back(std::move(s));
}

void AnnullaMossa::onUpdate() {
    // A won game is over: the control goes, as the redeal button does.
    if (const GestoreGioco* g = gestore(); g && g->vittoria && g->vittoria->activeSelf()) {
        object().setActive(false);
        return;
    }
    const bool si = possibile();
    if (bottone) bottone->enabled = si;
    if (immagine) immagine->color.a = si ? 1 : kAlfaSpento;
    if (!animazione) return;

    tempo += ctx().deltaTime();
    const float f = std::min(1.0f, tempo / kDurata);
    const float t = f * f * (3 - 2 * f);
    for (const Volo& v : voli) {
        v.carta->setPosition(lerp(v.da, v.a, t));
        if (v.appare) alfa(v.carta, t);
    }
    if (f >= 1) concludi();
}

bool AnnullaMossa::still() const {
    if (animazione) return false;
    if (const GestoreGioco* g = gestore(); g && g->vittoria && g->vittoria->activeSelf())
        return false;
    const bool si = possibile();
    return (!bottone || bottone->enabled == si) &&
           (!immagine || immagine->color.a == (si ? 1 : kAlfaSpento));
}

void AnnullaMossa::Annulla() {
    GestoreGioco* g = gestore();
    // As a card is pressed: only while the table is still and input open, and never under a
    // finger or the keys holding a card.
    if (!g || animazione || !possibile() || !g->quieto() || ctx().pointerIsDown()) return;
    suonaClic(ctx());
    Istantanea s = std::move(storia.back());
    storia.pop_back();
    ripristina(s);
}

void AnnullaMossa::ripristina(const Istantanea& s) {
    Engine& e = ctx();
    GestoreGioco& g = *gestore();
    Mazzo& m = *g.mazzo->get<Mazzo>();
    const Vec3 mazzo = g.mazzo->position();

    // The card objects there are: on the piles, and taken away under the holder.
    std::map<int, GameObject*> vive;
    for (GameObject* pila : g.mazzetti)
        for (int i = 0; pila && i < pila->childCount(); ++i)
            if (const auto c = lettura::carta(*pila->child(i))) vive[c->codice()] = pila->child(i);
    for (int i = 0; g.cestino && i < g.cestino->childCount(); ++i)
        if (const auto c = lettura::carta(*g.cestino->child(i)))
            vive[c->codice()] = g.cestino->child(i);
    std::array<bool, CartaDaGioco::kCarte> nelMazzo{};
    for (std::int32_t i = 0; i < s.n && i < static_cast<std::int32_t>(s.carte.size()); ++i)
        if (const GameObject* t = s.carte[static_cast<std::size_t>(i)])
            if (const auto c = CartaDaGioco::leggi(t->name()))
                nelMazzo[static_cast<std::size_t>(c->codice())] = true;

    voli.clear();
    arrivi.clear();
    for (std::size_t p = 0; p < 4; ++p) {
        GameObject* pila = g.mazzetti[p];
        for (const Istantanea::CartaFerma& f : s.pile[p]) {
            GameObject* c = nullptr;
            bool appare = false;
            if (auto it = vive.find(f.carta.codice()); it != vive.end()) {
                c = it->second;
                vive.erase(it);
                if (!c->activeSelf()) {
                    c->setActive(true);
                    appare = true;
                    alfa(c, 0);
                }
            } else if (const GameObject* t = e.findTemplate(f.carta.nome())) {
                // Gone into the deck with a gather: it comes out of the deck again.
                c = e.instantiate(*t, mazzo, Quat{1, 0, 0, 0});
                if (auto* k = c->get<Carta>()) k->enabled = true;
            }
            if (!c) continue;
            c->setParent(pila, true);
            if (auto* k = c->get<Carta>()) {
                k->mazzetto = static_cast<std::int32_t>(p);
                k->posizione = f.posizione;
                // The glide is this control's own; the card's return motion waits for its end.
                k->riposiziona = false;
                k->inizio = false;
            }
            mostra(c, f.faccia);
            mostra(c->child(0), f.ombra);
            ordine(c, kSopra + f.ordine);
            collisore(c, false);
            voli.push_back({c, c->position(), f.posizione, appare, false});
            arrivi.push_back(f);
        }
    }
    // What is left went into the deck after that moment: back there, and gone on arrival. Cards
    // taken away before it stay where they are.
    for (auto& [codice, c] : vive) {
        const bool tolta = c->parent() == g.cestino;
        if (tolta && !nelMazzo[static_cast<std::size_t>(codice)]) continue;
        if (!c->activeSelf()) c->setActive(true);
        c->setParent(nullptr, true);
        mostraConOmbra(c, true);
        collisore(c, false);
        ordine(c, kSopra + CartaDaGioco::kCarte);
        voli.push_back({c, c->position(), mazzo, false, true});
    }

    // The cards flying back are the deck's from now on, and off the piles: nothing takes them.
    m.carte = s.carte;
    m.n = s.n;
    m.rimetti(s.estrazioni);
    {
        std::size_t i = 0;
        std::vector<GameObject*> dorsi{g.mazzo};
        while (!dorsi.empty()) {
            GameObject* o = dorsi.back();
            dorsi.pop_back();
            if (i < s.dorsi.size()) mostra(o, s.dorsi[i++]);
            for (int k = o->childCount() - 1; k >= 0; --k) dorsi.push_back(o->child(k));
        }
    }
    if (g.palla) {
        g.palla->setActive(s.palla);
        if (GameObject* numero = g.palla->child(0))
            if (auto* t = numero->get<UiText>()) t->text = s.contatore;
    }
    Sprite* indicatori[] = {g.uguali1, g.uguali2, g.uguali3, g.uguali4};
    for (std::size_t p = 0; p < 4; ++p)
        if (indicatori[p]) indicatori[p]->picture = figura(s.indicatori[p]);

    if (Riavvolgi* r = g.riavvolgi ? g.riavvolgi->get<Riavvolgi>() : nullptr) {
        r->giri = s.giri;
        if (r->Giri) r->Giri->picture = figura(s.figuraGiri);
        r->fineprimogiro = s.fineprimogiro;
        r->anima = s.anima;
        r->elimina = s.elimina;
        r->grande = s.grande;
        r->grande1 = s.grande1;
        g.riavvolgi->setLocalScale(s.scala);
        if (auto* sp = g.riavvolgi->get<Sprite>()) sp->color.a = s.alfa;
        collisore(g.riavvolgi, s.offerto);
    }
    if (!s.persa) g.riapri();

    // No input until the cards are back.
    g.comandi = false;
    g.tavoloCambiato();
    animazione = true;
    tempo = 0;
}

void AnnullaMossa::concludi() {
    animazione = false;
    std::size_t i = 0;
    for (const Volo& v : voli) {
        if (v.via) {
            ctx().destroy(v.carta);
            continue;
        }
        const Istantanea::CartaFerma& f = arrivi[i++];
        v.carta->setPosition(f.posizione);
        alfa(v.carta, 1);
        ordine(v.carta, f.ordine);
        collisore(v.carta, f.premibile);
        if (auto* k = v.carta->get<Carta>()) k->riposiziona = f.riposiziona;
    }
    voli.clear();
    arrivi.clear();
    if (GestoreGioco* g = gestore()) g->comandi = true;
}

void AnnullaMossa::describe(FieldWriter& w) const {
    w.field("annullabili", annullabili());
    w.field("animazione", animazione);
}

}  // namespace mz
