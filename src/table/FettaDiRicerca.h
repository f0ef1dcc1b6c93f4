#pragma once
#include <cstdint>

#include "table/Risolutore.h"

namespace mz {

// One frame's slice of a search begun with Risolutore::inizia, for where the search runs between
// frames (the page has one thread): steps in short runs until `secondi` of wall-clock time are
// up, the search is decided or `budget` steps are spent. Returns whether the search is over;
// an answer still Ignoto then means the budget ran out.
bool fettaDiRicerca(Risolutore& r, std::uint64_t budget, double secondi);

}  // namespace mz
