#pragma once
#include <string>

#include "platform/Engine.h"

namespace mz {

// The button click from "Bottoni(Clone)", only while sound effects are on. Every button that
// clicks calls it first and goes no further when it returns false: the click was due and its
// object is missing. A lookup that finds nothing ends the action there, and the game goes on.
bool suonaClic(Engine& e);

// The sound source of the live object `name`; nullptr when it or its source is missing.
AudioSource* sorgente(Engine& e, const std::string& name);

}  // namespace mz
