#pragma once

#include "platform/KeyValueStore.h"

namespace mz {

// Both read the store at the moment of asking, so a switch changed on the options screen counts
// from the very next sound; callers must not keep the answer.

// True only while "SwitchS" reads 0: sound effects may start.
bool effettiAttivi(KeyValueStore& store);
// True only while "SwitchM" reads 0: music may start.
bool musicaAttiva(KeyValueStore& store);

}  // namespace mz
