#pragma once
#include <string>

#include "platform/Engine.h"

namespace mz {

// Small steps the table's behaviours all take on cards, backs and the deck. A card's or a back's
// shadow is its first child.

// Shows or hides the object's own sprite (nothing for a null object).
void mostra(GameObject* o, bool visibile);
// The same for the object and its shadow.
void mostraConOmbra(GameObject* o, bool visibile);
// Lets the object take presses, or not.
void collisore(GameObject* o, bool attivo);
// Plays a sound effect, only while effects are on.
void effetto(Engine& e, AudioSource* s);
// Plays the sound of the live object of that name, only while effects are on. The object is one
// the scene must contain: a miss is reported (Engine::findRequired).
void effetto(Engine& e, const std::string& oggetto);

}  // namespace mz
