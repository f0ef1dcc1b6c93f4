#include "Difficolta.h"

#include <limits>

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

void incrementa(KeyValueStore& store, const std::string& key) {
    const std::int32_t value = store.read(key);
    store.write(key, value == std::numeric_limits<std::int32_t>::max() ? value : value + 1);
}

}  // namespace mz
