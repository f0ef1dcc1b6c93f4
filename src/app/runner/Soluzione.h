#pragma once
#include <iosfwd>
#include <vector>

#include "table/Posizione.h"

namespace mz {

struct SolveOptions {
    int giri = 4;                    // redeals allowed: 2, 4 or 6
    std::vector<CartaDaGioco> deck;  // the 40 cards in dealing order
    double limit = 60;               // seconds before the answer is "unknown"
};

// mazzetti-headless --solve: whether the deal can be won with perfect play, from the table as it
// opens (its own first deal made). Prints a first line starting "winnable", "lost" or
// "unknown", then, when winnable, the winning line, one action a line as regole::descrivi
// writes it. Returns the exit status, 0.
int runSolve(const SolveOptions& options, std::ostream& out);

}  // namespace mz
