/*
 * Plays the table's rules on position values, without touching any scene. The moves take their
 * position by copy or const reference and return the new one, so the caller's stays as it was; a
 * move that is not allowed throws. Cards reach a pile through daiCarta or sposta, and both call
 * togliQuattro at once, so a four never waits for a later step. The function azioni lists what
 * applica accepts, and esito decides when the list is empty.
 */
#include "Regole.h"

#include <algorithm>
#include <stdexcept>

namespace mz::regole {

namespace {
using Pila = std::vector<CartaDaGioco>;

// Needed before pila, which indexes the array without checking.
bool indice(int i) {
    return i >= 0 && i < Posizione::kPile;
}

Pila& pila(Posizione& p, int i) {
    return p.mazzetti[static_cast<std::size_t>(i)];
}
const Pila& pila(const Posizione& p, int i) {
    return p.mazzetti[static_cast<std::size_t>(i)];
}

// One card from the front of the deck onto pile i, and the four it may make taken off.
void daiCarta(Posizione& p, int i) {
    // The deck must hold a card here; distribuisci tests that before each call.
    Pila& m = pila(p, i);
    m.push_back(p.mazzo.front());
    p.mazzo.erase(p.mazzo.begin());
    togliQuattro(m);
}
}  // namespace

int uguali(const Pila& m) {
    int n = 0;
    // Counts down from the top and stops at the first other value: 3 7 7 gives 2. The end test
    // comes first, so back() is not called on an empty pile.
    for (auto c = m.rbegin(); c != m.rend() && c->valore() == m.back().valore(); ++c) ++n;
    return n;
}

bool quattro(const Pila& m) {
    return uguali(m) >= kQuattro;
}

bool togliQuattro(Pila& m) {
    if (!quattro(m)) return false;
    // Removes exactly four, even from a longer run of equal cards.
    m.resize(m.size() - kQuattro);
    return true;
}

bool puoSpostare(const Posizione& p, int da, int a) {
    // Asking for `a` strictly left of `da` also rules out dropping a pile on itself.
    if (!indice(da) || !indice(a) || a >= da) return false;
    const Pila &sorgente = pila(p, da), &meta = pila(p, a);
    return !sorgente.empty() && !meta.empty() && sorgente.back().valore() == meta.back().valore();
}

bool spostamentoPossibile(const Posizione& p) {
    for (int da = 1; da < Posizione::kPile; ++da)
        for (int a = 0; a < da; ++a)
            if (puoSpostare(p, da, a)) return true;
    return false;
}

Posizione sposta(Posizione p, int da, int a) {
    if (!puoSpostare(p, da, a))
        throw std::invalid_argument("no drop from pile " + std::to_string(da + 1) + " to pile " +
                                    std::to_string(a + 1));
    Pila& sorgente = pila(p, da);
    // Copied before the pop, since afterwards back() would be a different card. The piles are
    // distinct because puoSpostare refused equal indices.
    pila(p, a).push_back(sorgente.back());
    sorgente.pop_back();
    togliQuattro(pila(p, a));
    return p;
}

Posizione distribuisci(Posizione p) {
    if (p.mazzo.empty()) throw std::invalid_argument("no deal from an empty deck");
    // Fours go inside the loop, pile by pile, and do not change which pile the next card goes to.
    for (int i = 0; i < Posizione::kPile && !p.mazzo.empty(); ++i) daiCarta(p, i);
    return p;
}

std::vector<CartaDaGioco> ordineRaccolta(const std::array<Pila, 4>& pile) {
    std::vector<CartaDaGioco> mazzo;
    for (const Pila& m : pile) mazzo.insert(mazzo.end(), m.begin(), m.end());
    return mazzo;
}

bool puoRaccogliere(const Posizione& p) {
    return p.mazzo.empty() && p.giri > 0;
}

Posizione raccogli(Posizione p) {
    if (!puoRaccogliere(p))
        throw std::invalid_argument(p.mazzo.empty() ? "no redeal left" : "the deck is not empty");
    // The deck must be built before the piles are cleared, as they are its source. The check above
    // ensures `giri` is at least 1, so the count cannot go negative.
    p.mazzo = ordineRaccolta(p.mazzetti);
    for (Pila& m : p.mazzetti) m.clear();
    --p.giri;
    return p;
}

Esito esito(const Posizione& p) {
    // Cards in the deck keep the game open even when the piles are all empty. The win is tested
    // before the redeals, so a cleared table is won even with redeals left.
    if (!p.mazzo.empty()) return Esito::InCorso;
    bool vuote = true;
    for (const Pila& m : p.mazzetti) vuote = vuote && m.empty();
    if (vuote) return Esito::Vinta;
    if (spostamentoPossibile(p) || p.giri > 0) return Esito::InCorso;
    return Esito::Persa;
}

std::vector<Azione> azioni(const Posizione& p) {
    std::vector<Azione> out;
    // Without this a won table with redeals left would still offer the redeal, since
    // puoRaccogliere does not look at the piles.
    if (esito(p) != Esito::InCorso) return out;
    for (int da = 1; da < Posizione::kPile; ++da)
        for (int a = da - 1; a >= 0; --a)
            if (puoSpostare(p, da, a)) out.push_back(Azione::spostamento(da, a));
    if (!p.mazzo.empty())
        out.push_back(Azione::distribuzione());
    else if (puoRaccogliere(p))
        out.push_back(Azione::ridistribuzione());
    return out;
}

bool lecita(const Posizione& p, const Azione& a) {
    switch (a.tipo) {
        case Azione::Tipo::Sposta:
            return puoSpostare(p, a.da, a.a);
        case Azione::Tipo::Distribuisci:
            return !p.mazzo.empty();
        case Azione::Tipo::Ridistribuisci:
            // A table whose piles are all empty is won: the redeal button goes.
            return puoRaccogliere(p) && esito(p) == Esito::InCorso;
    }
    // Reached only if `tipo` holds none of the enum's values.
    return false;
}

Posizione applica(const Posizione& p, const Azione& a) {
    switch (a.tipo) {
        case Azione::Tipo::Sposta:
            return sposta(p, a.da, a.a);
        case Azione::Tipo::Distribuisci:
            return distribuisci(p);
        case Azione::Tipo::Ridistribuisci:
            if (!lecita(p, a)) throw std::invalid_argument("no redeal here");
            // Gather and deal form one action, so the gathered deck with nothing dealt is never a
            // result of applica.
            return distribuisci(raccogli(p));
    }
    throw std::invalid_argument("no such action");
}

std::string descrivi(const Posizione& prima, const Azione& a) {
    auto prossime = [](const std::vector<CartaDaGioco>& mazzo) {
        // The last deal may have fewer than four cards; the minimum keeps the range inside the
        // deck.
        const std::size_t n = std::min<std::size_t>(mazzo.size(), Posizione::kPile);
        return scriviCarte(
            std::vector<CartaDaGioco>(mazzo.begin(), mazzo.begin() + static_cast<long>(n)));
    };
    switch (a.tipo) {
        case Azione::Tipo::Sposta: {
            const Pila& m = pila(prima, a.da);
            // The legality of the move is not checked here: an empty source pile prints "?", but
            // `da` must still be a valid index.
            const std::string carta = m.empty() ? "?" : m.back().nome();
            return "move " + carta + " from pile " + std::to_string(a.da + 1) + " to pile " +
                   std::to_string(a.a + 1);
        }
        case Azione::Tipo::Distribuisci:
            return "deal " + prossime(prima.mazzo);
        case Azione::Tipo::Ridistribuisci: {
            // `prima` is the position before the redeal, so the count left afterwards is one less.
            const int restano = prima.giri - 1;
            return "redeal (" + std::to_string(restano) + " left), deal " +
                   prossime(ordineRaccolta(prima.mazzetti));
        }
    }
    return "?";
}

Posizione apertura(std::vector<CartaDaGioco> mazzo, int giri) {
    Posizione p;
    p.mazzo = std::move(mazzo);
    p.giri = p.concessi = giri;
    // distribuisci throws on an empty deck, so an empty one is returned undealt.
    return p.mazzo.empty() ? p : distribuisci(std::move(p));
}

}  // namespace mz::regole
