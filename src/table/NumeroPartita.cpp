/*
 * Draws deal numbers and derives a game's first pass from one.
 */
#include "NumeroPartita.h"

#include "NomiModelli.h"

namespace mz::partita {

std::int32_t nuovo(Random& flusso) {
    // The + 1 lets kUltimo itself be drawn.
    return kPrimo + flusso.below(kUltimo - kPrimo + 1);
}

Random generatore(std::int32_t numero) {
    return Random(static_cast<std::uint32_t>(numero));
}

std::vector<std::string> carte(std::int32_t numero) {
    return inOrdine(numero, modelli::carte());
}

}  // namespace mz::partita
