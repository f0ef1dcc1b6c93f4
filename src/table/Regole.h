#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "table/Posizione.h"

namespace mz::regole {

// The rules of the table as pure functions of a position (Posizione.h): what may be done, and
// what follows. They compare values only. Piles are indexed 0 to 3, left to right, as in
// Posizione; a pile's number, as a player sees it, is its index plus one.
//
// Fours leave at once: the card that makes four equal cards on top of a pile, whether it came by
// a drop or by a deal, takes them off the table before anything else happens. (The table shows
// their going for a couple of seconds; nothing can be played meanwhile.)

inline constexpr int kQuattro = 4;

// How many cards of one value lie on top of the pile: 0 for an empty pile.
int uguali(const std::vector<CartaDaGioco>& pila);
// The pile has four equal cards on top.
bool quattro(const std::vector<CartaDaGioco>& pila);
// Takes four equal cards off the top of the pile, if they are there; says whether it did.
bool togliQuattro(std::vector<CartaDaGioco>& pila);

// The top card of pile `da` may be laid on pile `a`: a lies left of da, neither is empty, and
// their top cards have the same value. Indices outside 0..3 are never a drop.
bool puoSpostare(const Posizione& p, int da, int a);
// Some drop is possible.
bool spostamentoPossibile(const Posizione& p);
// The drop, then a four taken off pile `a` if it made one. A drop that is not allowed throws
// std::invalid_argument.
Posizione sposta(Posizione p, int da, int a);

// A deal: the next cards of the deck, one to each pile from pile 0 rightwards, as long as the
// deck lasts (with 3 cards left, pile 3 gets none); a four is taken off a pile as soon as its
// card arrives. An empty deck throws std::invalid_argument.
Posizione distribuisci(Posizione p);

// The deck a gather makes of the piles, in dealing order: pile 0 from its bottom card up, then
// piles 1, 2 and 3, each from the bottom up. (The table hands the cards back in the reverse
// order, and later deals take the deck's last card.)
std::vector<CartaDaGioco> ordineRaccolta(const std::array<std::vector<CartaDaGioco>, 4>& pile);
// A gather is allowed: the deck is empty and a redeal is left.
bool puoRaccogliere(const Posizione& p);
// The gather: one redeal fewer, the deck made of the piles (ordineRaccolta), the piles empty.
// The table deals at once afterwards (see Azione::Ridistribuisci). Not allowed: throws
// std::invalid_argument.
Posizione raccogli(Posizione p);

enum class Esito {
    InCorso,  // something can still be done
    Vinta,    // every pile and the deck empty
    Persa,    // the deck empty, no drop possible and no redeal left, with cards on the piles
};
Esito esito(const Posizione& p);

// What a player can do at a position.
struct Azione {
    enum class Tipo : std::uint8_t {
        Sposta,          // lay the top card of pile `da` on pile `a`
        Distribuisci,    // tap the deck: one deal
        Ridistribuisci,  // press the redeal button: the gather, then the deal it starts
    };
    Tipo tipo = Tipo::Distribuisci;
    int da = 0;  // for Sposta
    int a = 0;   // for Sposta

    static Azione spostamento(int da, int a) { return {Tipo::Sposta, da, a}; }
    static Azione distribuzione() { return {Tipo::Distribuisci, 0, 0}; }
    static Azione ridistribuzione() { return {Tipo::Ridistribuisci, 0, 0}; }
    bool operator==(const Azione&) const = default;
};

// Every action allowed at the position: the drops (the leftmost source pile first, and for each
// the nearest target first), then the deal while the deck has cards, or the redeal when it is
// empty and a redeal is left. Empty when the game is over.
std::vector<Azione> azioni(const Posizione& p);
bool lecita(const Posizione& p, const Azione& a);
// The position after the action; one that is not allowed throws std::invalid_argument.
Posizione applica(const Posizione& p, const Azione& a);
// The action as a player would follow it, from the position it is taken at:
//   "deal 3B 7D 10S 1C", "move 7D from pile 3 to pile 1", "redeal (1 left), deal 4C 5D 2B 9S"
std::string descrivi(const Posizione& prima, const Azione& a);

// A new game's table as it opens: the deck in dealing order with its first deal made (the table
// deals once by itself), and `giri` redeals of `giri`.
Posizione apertura(std::vector<CartaDaGioco> mazzo, int giri);

}  // namespace mz::regole
