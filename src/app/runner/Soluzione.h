#pragma once
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <vector>

#include "table/Posizione.h"

namespace mz {

struct SolveOptions {
    int giri = 4;                      // redeals allowed: 2, 4 or 6
    std::vector<CartaDaGioco> deck;    // the 40 cards in dealing order
    std::optional<std::int32_t> deal;  // the game's deal number, when the deck was asked by it
    double limit = 60;                 // seconds before the answer is "unknown"
};

// mazzetti-headless --solve: whether the deal can be won with perfect play, from the table as it
// opens (its own first deal made). Prints a first line starting "winnable", "lost" or
// "unknown"; for a deal asked by its number, a line "deck: C1 ... C40", the cards in the order
// that game deals them; then, when winnable, the winning line, one action a line as
// regole::descrivi writes it. Returns the exit status, 0.
int runSolve(const SolveOptions& options, std::ostream& out);

}  // namespace mz
