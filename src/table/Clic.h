#pragma once
#include "platform/Engine.h"

namespace mz {

// Names of the objects that outlive scene loads.
inline constexpr const char* kBottoni = "Bottoni(Clone)";
inline constexpr const char* kMusicaMenu = "MusicaMenu(Clone)";

// The button click from "Bottoni(Clone)", only while sound effects are on. Returns false when
// the click was due and the object is missing: screens assume it exists, and the action that
// wanted it stops there.
bool suonaClic(Engine& e);

// The sound source of the live object `name`; nullptr when it or its source is missing.
AudioSource* sorgente(Engine& e, const char* name);

}  // namespace mz
