#pragma once
#include <array>
#include <optional>
#include <vector>

#include "Posizione.h"
#include "platform/Engine.h"

namespace mz {

class Mazzo;
class Riavvolgi;

// The table scene read as a position of the model (Posizione.h), so that the behaviours put
// their rule questions to the rules (Regole.h) and the checks made from outside compare the
// scene with what the rules predict. A card is known by its copy's name ("7D(Clone)"). A card
// dealt but not revealed yet has no value at the table (its `valore` is 0 until its behaviour
// starts): it is still on its way, and the rules do not see it on its pile. Cards on their way
// always lie above those already revealed, since each pile's cards arrive in the order dealt.
namespace lettura {

// The card an object is, by its copy's name; nothing for an object that is no card's copy.
std::optional<CartaDaGioco> carta(const GameObject& o);
// How many cards on top of the pile are still on their way; 0 for a missing pile.
int inArrivo(const GameObject* pila);
// The pile's cards, bottom to top, below those still on their way.
std::vector<CartaDaGioco> pila(const GameObject* pila);
// Every card of the pile, bottom to top, on its way or not.
std::vector<CartaDaGioco> tuttaLaPila(const GameObject* pila);
// The four piles, as pila() reads each.
std::array<std::vector<CartaDaGioco>, 4> pile(const std::array<GameObject*, 4>& mazzetti);

// The whole table: the piles as pile() reads them, the deck in the order it will deal
// (Mazzo::prossime), the redeals left and the game's allowance, `concessi`. A missing deck or
// redeal button reads as an empty deck and no redeal left.
Posizione posizione(const std::array<GameObject*, 4>& mazzetti, const Mazzo* mazzo,
                    const Riavvolgi* riavvolgi, int concessi);

}  // namespace lettura
}  // namespace mz
