/*
 * Turns card objects into cards of the model by parsing their names, bottom to top. inArrivo()
 * measures the unrevealed run on top of a pile, pila() reads what lies below it, and posizione()
 * joins the four piles to the deck's coming cards and the redeal numbers. Nothing is cached: every
 * call reads the scene afresh.
 */
#include "LetturaTavolo.h"

#include "Carta.h"
#include "Mazzo.h"
#include "Riavvolgi.h"

namespace mz::lettura {

namespace {
bool rivelata(const GameObject& o) {
    const Carta* c = o.get<Carta>();
    return c && c->valore != 0;
}

// Children that are no card's copy are skipped, so the result can be shorter than `fine`, which
// must not exceed the child count.
void leggiFino(const GameObject* pila, int fine, std::vector<CartaDaGioco>& out) {
    for (int i = 0; i < fine; ++i)
        if (const auto c = carta(*pila->child(i))) out.push_back(*c);
}
}  // namespace

std::optional<CartaDaGioco> carta(const GameObject& o) {
    const std::string& nome = o.name();
    if (!Engine::isCopyName(nome, Engine::originalName(nome))) return std::nullopt;
    return CartaDaGioco::leggi(Engine::originalName(nome));
}

int inArrivo(const GameObject* pila) {
    int n = 0;
    if (!pila) return 0;
    // Stops at the first revealed card from the top: values 7, 3, 0, 0 give 2, and pila() then
    // reads the lower two.
    for (int i = pila->childCount() - 1; i >= 0 && !rivelata(*pila->child(i)); --i) ++n;
    return n;
}

std::vector<CartaDaGioco> pila(const GameObject* pila) {
    std::vector<CartaDaGioco> out;
    if (pila) leggiFino(pila, pila->childCount() - inArrivo(pila), out);
    return out;
}

std::vector<CartaDaGioco> tuttaLaPila(const GameObject* pila) {
    std::vector<CartaDaGioco> out;
    if (pila) leggiFino(pila, pila->childCount(), out);
    return out;
}

std::array<std::vector<CartaDaGioco>, 4> pile(const std::array<GameObject*, 4>& mazzetti) {
    std::array<std::vector<CartaDaGioco>, 4> out;
    for (std::size_t p = 0; p < 4; ++p) out[p] = pila(mazzetti[p]);
    return out;
}

Posizione posizione(const std::array<GameObject*, 4>& mazzetti, const Mazzo* mazzo,
                    const Riavvolgi* riavvolgi, int concessi) {
    Posizione p;
    p.mazzetti = pile(mazzetti);
    if (mazzo)
        for (const GameObject* t : mazzo->prossime())
            if (const auto c = t ? CartaDaGioco::leggi(t->name()) : std::nullopt)
                p.mazzo.push_back(*c);
    p.giri = riavvolgi ? riavvolgi->giri : 0;
    p.concessi = concessi;
    return p;
}

}  // namespace mz::lettura
