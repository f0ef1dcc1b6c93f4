/*
 * Answers from the stored switches; a key never written reads 0, so on.
 */
#include "RegolaSuono.h"

#include "Chiavi.h"

namespace mz {

bool effettiAttivi(KeyValueStore& store) {
    return store.read(chiavi::SwitchS) == 0;
}

bool musicaAttiva(KeyValueStore& store) {
    return store.read(chiavi::SwitchM) == 0;
}

}  // namespace mz
