#include "app/runner/Invarianti.h"

#include <cmath>

#include "table/Carta.h"
#include "table/GestoreGioco.h"
#include "table/Mazzo.h"
#include "table/Riavvolgi.h"

namespace mz {

Tavolo::Tavolo(Engine& e) {
    if (GameObject* g = e.find("GestoreGioco")) gestore = g->get<GestoreGioco>();
    if (GameObject* m = e.find("Mazzo")) mazzo = m->get<Mazzo>();
    if (GameObject* r = e.find("Riavvolgi")) riavvolgi = r->get<Riavvolgi>();
    for (int p = 0; p < 4; ++p) {
        GameObject* pila = e.find("Mazzetto" + std::to_string(p + 1));
        if (!pila) continue;
        for (int i = 0; i < pila->childCount(); ++i)
            if (GameObject* c = pila->child(i); !c->destroyed() && c->get<Carta>())
                pile[p].push_back(c);
    }
}

int Tavolo::valore(const GameObject* c) {
    return c->get<Carta>()->valore;
}

Mossa prossimaMossa(const Tavolo& t) {
    for (int i = 1; i < 4; ++i)
        for (int j = 0; j < i; ++j) {
            GameObject* da = t.cima(i);
            GameObject* su = t.cima(j);
            if (da && su && Tavolo::valore(da) == Tavolo::valore(su))
                return {Mossa::Tipo::Trascina, da->position(),
                        t.gestore->mazzetti[static_cast<size_t>(j)]->position()};
        }
    if (t.mazzo->n > 0) {
        GameObject& deck = t.mazzo->object();
        if (const auto* c = deck.get<BoxCollider>(); c && c->enabled)
            return {Mossa::Tipo::Tocca, deck.position(), {}};
    }
    GameObject& bottone = t.riavvolgi->object();
    if (const auto* c = bottone.get<BoxCollider>(); c && c->enabled)
        return {Mossa::Tipo::Tocca, bottone.position(), {}};
    return {};
}

bool tavoloFermo(const Tavolo& t, Engine& e) {
    if (t.gestore->animazione || !t.mazzo->finedistribuzione) return false;
    if (e.find("Retro(Clone)")) return false;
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
    // A game is lost only when no move is left: no redeal, and no two pile tops alike.
    if (t.gestore->decisa() && t.gestore->perso && t.gestore->perso->activeSelf()) {
        if (t.riavvolgi->giri > 0) guasti.push_back("the game is lost with a redeal left");
        for (int i = 1; i < 4; ++i)
            for (int j = 0; j < i; ++j)
                if (t.cima(i) && t.cima(j) &&
                    Tavolo::valore(t.cima(i)) == Tavolo::valore(t.cima(j)))
                    guasti.push_back("the game is lost with a move left: pile " +
                                     std::to_string(i + 1) + " onto pile " + std::to_string(j + 1));
    }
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
