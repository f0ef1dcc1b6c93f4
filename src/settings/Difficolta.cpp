/*
 * Builds the counters' store keys from the redeal allowance: 4 gives "partitem" and "vittoriem", 6
 * falls through to "f".
 */
#include "Difficolta.h"

namespace mz {

const char* suffissoDifficolta(std::int32_t giri) {
    if (giri == 2) return "d";
    if (giri == 4) return "m";
    return "f";
}

std::string chiavePartite(std::int32_t giri) {
    return std::string("partite") + suffissoDifficolta(giri);
}

std::string chiaveVittorie(std::int32_t giri) {
    return std::string("vittorie") + suffissoDifficolta(giri);
}

}  // namespace mz
