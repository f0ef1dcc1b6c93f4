/*
 * Treats only 1 as on: a stored 2 reads off and next switches to 1.
 */
#include "Opzioni.h"

namespace mz {

bool opzioneAttiva(KeyValueStore& store, const char* chiave) {
    return store.read(chiave) == 1;
}

std::int32_t opzioneCambiata(std::int32_t valore) {
    return valore == 1 ? 0 : 1;
}

}  // namespace mz
