/*
 * Switches single components on or off, leaving the object and its place among its parent's
 * children alone; an object without the component is passed over.
 */
#include "Visibilita.h"

#include "settings/RegolaSuono.h"

namespace mz {

void mostra(GameObject* o, bool visibile) {
    if (!o) return;
    if (auto* s = o->get<Sprite>()) s->enabled = visibile;
}

void mostraConOmbra(GameObject* o, bool visibile) {
    if (!o) return;
    mostra(o, visibile);
    mostra(o->child(0), visibile);
}

void collisore(GameObject* o, bool attivo) {
    if (!o) return;
    if (auto* c = o->get<BoxCollider>()) c->enabled = attivo;
}

void effetto(Engine& e, AudioSource* s) {
    if (s && effettiAttivi(e.store())) s->play();
}

void effetto(Engine& e, const std::string& oggetto) {
    // Checked before the lookup, so a missing object goes unreported while effects are off.
    if (!effettiAttivi(e.store())) return;
    if (GameObject* o = e.findRequired(oggetto))
        if (auto* s = o->get<AudioSource>()) s->play();
}

}  // namespace mz
