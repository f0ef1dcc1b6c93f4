#include "app/runner/Invarianti.h"

#include <bit>
#include <cmath>
#include <set>

#include "table/Carta.h"
#include "table/Difficolta.h"
#include "table/GestoreGioco.h"
#include "table/LetturaTavolo.h"
#include "table/Mazzo.h"
#include "table/NomiModelli.h"
#include "table/NomiOggetti.h"
#include "table/NumeroPartita.h"
#include "table/Riavvolgi.h"

namespace mz {

Tavolo::Tavolo(Engine& e) {
    if (GameObject* g = e.find(oggetti::GestoreGioco)) gestore = g->get<GestoreGioco>();
    if (GameObject* m = e.find(oggetti::Mazzo)) mazzo = m->get<Mazzo>();
    if (GameObject* r = e.find(oggetti::Riavvolgi)) riavvolgi = r->get<Riavvolgi>();
    const GameObject* d = e.find(oggetti::Difficolta);
    const Difficoltà* carrier = d ? d->get<Difficoltà>() : nullptr;
    concessi = carrier ? carrier->giri : riavvolgi ? Riavvolgi{}.giri : 0;
    for (int p = 0; p < 4; ++p) {
        GameObject* pila = e.find(oggetti::mazzetto(p));
        if (!pila) continue;
        for (int i = 0; i < pila->childCount(); ++i)
            if (GameObject* c = pila->child(i); !c->destroyed() && c->get<Carta>())
                pile[p].push_back(c);
    }
}

int Tavolo::valore(const GameObject* c) {
    return c->get<Carta>()->valore;
}

Posizione Tavolo::posizione() const {
    return lettura::posizione(gestore->mazzetti, mazzo, riavvolgi, concessi);
}

Mossa prossimaMossa(const Tavolo& t) {
    const Posizione p = t.posizione();
    for (int i = 1; i < 4; ++i)
        for (int j = 0; j < i; ++j)
            if (regole::puoSpostare(p, i, j))
                return {Mossa::Tipo::Trascina, t.cima(i)->position(),
                        t.gestore->mazzetti[static_cast<size_t>(j)]->position(),
                        regole::Azione::spostamento(i, j)};
    if (t.mazzo->n > 0) {
        GameObject& deck = t.mazzo->object();
        if (const auto* c = deck.get<BoxCollider>(); c && c->enabled)
            return {Mossa::Tipo::Tocca, deck.position(), {}, regole::Azione::distribuzione()};
    }
    GameObject& bottone = t.riavvolgi->object();
    if (const auto* c = bottone.get<BoxCollider>(); c && c->enabled)
        return {Mossa::Tipo::Tocca, bottone.position(), {}, regole::Azione::ridistribuzione()};
    return {};
}

void Seguito::nuovaPartita(std::int32_t numero, int giri) {
    std::vector<CartaDaGioco> mazzo;
    for (const std::string& nome : partita::carte(numero))
        if (const auto c = CartaDaGioco::leggi(nome)) mazzo.push_back(*c);
    ultimo_ = regole::apertura(std::move(mazzo), giri);
    atteso_ = passi_ == 0 ? ultimo_ : std::nullopt;
}

void Seguito::aRiposo(const Posizione& letta, std::vector<std::string>& guasti) {
    // Without an opening, the table is followed from the first rest seen.
    if (!ultimo_) {
        ultimo_ = letta;
        if (passi_ == 0) atteso_ = letta;
        return;
    }
    // The allowance is the game's, fixed at its start: the carrier that tells it goes at the
    // press of the menu button, a second before the table does.
    Posizione ora = letta;
    ora.concessi = ultimo_->concessi;
    const bool bene = atteso_ ? ora == *atteso_ : ora == *ultimo_ || raggiungibile(*ultimo_, ora);
    if (!bene)
        guasti.push_back("the table came to rest at \"" + ora.testo() + "\" where the rules put " +
                         (atteso_ ? "\"" + atteso_->testo() + "\""
                                  : "no position within " + std::to_string(passi_) +
                                        " actions of \"" + ultimo_->testo() + "\""));
    // From here on the table is followed from where it is.
    ultimo_ = ora;
    if (atteso_) atteso_ = ora;
}

void Seguito::azione(const regole::Azione& a, std::vector<std::string>& guasti) {
    if (!ultimo_ || passi_ != 0) return;
    if (!regole::lecita(*ultimo_, a)) {
        guasti.push_back("an action the rules do not allow at \"" + ultimo_->testo() +
                         "\": " + regole::descrivi(*ultimo_, a));
        return;
    }
    atteso_ = regole::applica(*ultimo_, a);
}

std::vector<Posizione> Seguito::successori(const Posizione& p) {
    std::vector<Posizione> out;
    for (const regole::Azione& a : regole::azioni(p)) {
        out.push_back(regole::applica(p, a));
        if (a.tipo != regole::Azione::Tipo::Ridistribuisci) continue;
        // The gather's deal starts first; the tapped one takes its turn at any later card. Each
        // deals piles 1 to 4 in order; a deck that runs out ends both.
        const Posizione raccolta = regole::raccogli(p);
        for (unsigned scelte = 0; scelte < (1u << 8); ++scelte) {
            if (std::popcount(scelte) != 4 || (scelte & 1u) == 0) continue;
            Posizione q = raccolta;
            int prossima[2] = {0, 0};
            for (int k = 0; k < 8 && !q.mazzo.empty(); ++k) {
                const int chi = (scelte >> k) & 1u ? 0 : 1;
                auto& pila = q.mazzetti[static_cast<std::size_t>(prossima[chi]++)];
                pila.push_back(q.mazzo.front());
                q.mazzo.erase(q.mazzo.begin());
                regole::togliQuattro(pila);
            }
            out.push_back(std::move(q));
        }
    }
    return out;
}

bool Seguito::raggiungibile(const Posizione& da, const Posizione& a) const {
    std::set<std::string> visti = {da.testo()};
    std::vector<Posizione> fronte = {da};
    for (int passo = 0; passo < passi_ && !fronte.empty(); ++passo) {
        std::vector<Posizione> prossimo;
        for (const Posizione& p : fronte)
            for (Posizione& q : successori(p)) {
                if (q == a) return true;
                if (visti.insert(q.testo()).second) prossimo.push_back(std::move(q));
            }
        fronte = std::move(prossimo);
    }
    return false;
}

bool tavoloFermo(const Tavolo& t, Engine& e) {
    if (t.gestore->animazione || !t.mazzo->finedistribuzione) return false;
    if (e.find(Engine::copyName(modelli::Retro))) return false;
    for (const auto& pila : t.pile)
        for (const GameObject* c : pila) {
            const Carta* k = c->get<Carta>();
            if (!k->enabled || k->inizio) return false;
            if (k->riposiziona && glm::length(c->position() - k->posizione) > 1e-4f) return false;
        }
    return true;
}

bool inQuiete(const Tavolo& t, Engine& e) {
    return t.gestore->comandi && tavoloFermo(t, e);
}

void controllaTavolo(const Tavolo& t, Engine& e, std::vector<std::string>& guasti) {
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
    if (t.mazzo->n + sulTavolo + tolte != kCarteDelMazzo)
        guasti.push_back("cards unaccounted for: deck " + std::to_string(t.mazzo->n) + ", piles " +
                         std::to_string(sulTavolo) + ", removed " + std::to_string(tolte));

    // A card takes presses only once revealed, and only a pile's top card is ever carried.
    // A pressed card is drawn over every pile; a dragged one is also larger.
    auto portata = [](const GameObject* c) {
        return c->localScale().x == 0.6f || c->get<Sprite>()->layer == "Effetto";
    };
    for (int p = 0; p < 4; ++p) {
        const auto& pila = t.pile[p];
        for (size_t i = 0; i < pila.size(); ++i) {
            const GameObject* c = pila[i];
            const std::string dove = "pile " + std::to_string(p + 1) + " card " + std::to_string(i);
            if (!c->get<Carta>()->enabled && c->get<BoxCollider>()->enabled)
                guasti.push_back(dove + " takes presses before it is revealed");
            if (portata(c) && i + 1 < pila.size())
                guasti.push_back(dove + " is carried under the top");
        }
    }

    if (!inQuiete(t, e)) return;
    // At rest every card lies on its pile's anchor, but for one in the player's hand.
    const auto ancore = Carta::ancore();
    for (int p = 0; p < 4; ++p)
        for (const GameObject* c : t.pile[p]) {
            const Vec3 a = ancore[static_cast<size_t>(p)];
            const Vec3 q = c->position();
            if (!portata(c) && (std::abs(q.x - a.x) > 1e-3f || std::abs(q.y - a.y) > 1e-3f))
                guasti.push_back("pile " + std::to_string(p + 1) + " has a card off its place");
        }
    // Removed cards come in fours of one value.
    if (tolte % 4 != 0) guasti.push_back("removed cards not in fours: " + std::to_string(tolte));
    // Two piles can lose a four at the same time, so their cards interleave under the holder:
    // at rest, each value has been removed four times or not at all.
    int perValore[11] = {};
    for (int v : valoriTolti)
        if (v >= 1 && v <= 10)
            ++perValore[v];
        else
            guasti.push_back("a removed card has no value");
    for (int v = 1; v <= 10; ++v)
        if (perValore[v] != 0 && perValore[v] != 4)
            guasti.push_back("value " + std::to_string(v) + " removed " +
                             std::to_string(perValore[v]) + " times");
    // A game shown lost or won is one the rules call so.
    const regole::Esito esito = regole::esito(t.posizione());
    const bool persa = t.gestore->perso && t.gestore->perso->activeSelf();
    const bool vinta = t.gestore->vittoria && t.gestore->vittoria->activeSelf();
    if (persa && esito != regole::Esito::Persa)
        guasti.push_back("the game is shown lost where the rules let it go on or call it won: \"" +
                         t.posizione().testo() + "\"");
    if (vinta && esito != regole::Esito::Vinta)
        guasti.push_back("the game is shown won where the rules do not: \"" +
                         t.posizione().testo() + "\"");
    // At rest only the top card of a pile takes presses, and at most the top two are drawn.
    for (int p = 0; p < 4; ++p) {
        const auto& pila = t.pile[p];
        const int n = static_cast<int>(pila.size());
        for (int i = 0; i < n; ++i) {
            const bool cima = i == n - 1;
            const bool disegnata = pila[static_cast<size_t>(i)]->get<Sprite>()->enabled;
            const bool premibile = pila[static_cast<size_t>(i)]->get<BoxCollider>()->enabled;
            if (premibile != cima)
                guasti.push_back("pile " + std::to_string(p + 1) + " card " + std::to_string(i) +
                                 (cima ? " (top) takes no press" : " takes presses under the top"));
            if (disegnata && i < n - 2)
                guasti.push_back("pile " + std::to_string(p + 1) +
                                 " draws a card below the top two");
        }
    }
}

}  // namespace mz
