/*
 * Shows a stored option as a switch: a press only writes the new value, and later updates slide
 * the knob and change the picture.
 */
#include "Interruttore.h"

#include "settings/Opzioni.h"
#include "table/Clic.h"
#include "table/NomiFigure.h"

namespace mz {

void Interruttore::mostraStato(UiImage* binario, bool acceso) {
    if (!binario) return;
    const char* figura = acceso ? figure::interruttoreAcceso : figure::interruttore;
    if (binario->picture.name != figura) binario->picture = Picture{figura};
}

void Interruttore::onCreate() {
    valore = ctx().store().read(chiave);
    if (manopola) manopola->setPosition(attivo() ? acceso : spento);
    mostraStato(binario, attivo());
}

void Interruttore::onUpdate() {
    // Each frame covers a tenth of the distance left: from 0 towards 100, first 10, then 19.
    if (manopola)
        manopola->setPosition(lerp(manopola->position(), attivo() ? acceso : spento, 0.1f));
    mostraStato(binario, attivo());
}

void Interruttore::Cambia() {
    if (!suonaClic(ctx())) return;
    KeyValueStore& store = ctx().store();
    // Starts from the store, since valore may be older than what it holds now.
    valore = opzioneCambiata(store.read(chiave));
    store.write(chiave, valore);
}

void Interruttore::describe(FieldWriter& w) const {
    w.field("chiave", chiave);
    w.field("valore", valore);
}

}  // namespace mz
