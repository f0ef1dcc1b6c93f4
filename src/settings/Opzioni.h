#pragma once

#include <cstdint>

#include "platform/KeyValueStore.h"

namespace mz {

// Whether one of the game's own options (chiavi::Suggerimento, SoloVincibili, Annulla,
// ToccaPerSpostare) is on: only while its key reads 1, so a fresh install has them all off. Read at
// the moment of asking, as the sound switches are: the options screen may have changed it.
bool opzioneAttiva(KeyValueStore& store, const char* chiave);

// The switch's next value: 1 from anything but 1, 0 from 1.
std::int32_t opzioneCambiata(std::int32_t valore);

}  // namespace mz
