/*
 * Looks up sound sources by object name and plays the button click through one.
 */
#include "Clic.h"

#include "NomiOggetti.h"
#include "settings/RegolaSuono.h"

namespace mz {

AudioSource* sorgente(Engine& e, const std::string& name) {
    GameObject* o = e.find(name);
    return o ? o->get<AudioSource>() : nullptr;
}

bool suonaClic(Engine& e) {
    // Muted effects count as success, so the caller's action still runs.
    if (!effettiAttivi(e.store())) return true;
    AudioSource* s = sorgente(e, oggetti::Bottoni);
    if (!s) return false;
    s->play();
    return true;
}

}  // namespace mz
